// raylib's log: the level INKLOOM_RAYLIB_LOG asks for, the start-up font
// notices left out by default, and every shown message on the given stream.

#include "gui/runtime/raylib_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "raylib.h"

namespace inkloom {
namespace {

// Two font warnings the default setting hides and one it still shows; the cases below tell them
// apart by their text, since all three come at the warning level.
constexpr const char* GLYPH_NOTICE = "FONT: [0x007c] Glyph height is bigger than requested font size: 33 > 32";
constexpr const char* CODEPOINT_NOTICE = "FONT: Requested codepoints glyphs found: [196/198]";
constexpr const char* FONT_FAILURE = "FONT: [a.ttf] Failed to load font texture -> Using default font";

TEST(Raylib_Log_Setting, LevelNamesAndTheDefault) {
    struct Case {
        const char* value;
        int level;
        bool font_notices;
    };
    // An unset, empty or unknown value falls back to the warning level with font notices off,
    // while any known name, in any letter case, turns font notices on, even "warning", which keeps
    // the default level.
    for (const Case& c : std::vector<Case>{{nullptr, LOG_WARNING, false},
                                           {"", LOG_WARNING, false},
                                           {"loud", LOG_WARNING, false},
                                           {"trace", LOG_TRACE, true},
                                           {"Debug", LOG_DEBUG, true},
                                           {"INFO", LOG_INFO, true},
                                           {"warning", LOG_WARNING, true},
                                           {"error", LOG_ERROR, true},
                                           {"fatal", LOG_FATAL, true},
                                           {"none", LOG_NONE, true}}) {
        const Raylib_Log_Setting s = raylib_log_setting(c.value);
        EXPECT_EQ(s.level, c.level) << (c.value ? c.value : "unset");
        EXPECT_EQ(s.font_notices, c.font_notices) << (c.value ? c.value : "unset");
    }
}

TEST(Raylib_Log_Shows, WarningsThatMatterByDefaultEverythingFromTheAskedLevel) {
    struct Case {
        const char* setting;
        int level;
        const char* text;
        bool shown;
    };
    // By default info is hidden and warnings and errors show, except the two font notices; a named
    // level shows everything from that level up, font notices included, and "none" hides even
    // fatal messages.
    for (const Case& c : std::vector<Case>{{nullptr, LOG_INFO, "INIT: Initializing raylib 6.0", false},
                                           {nullptr, LOG_WARNING, GLYPH_NOTICE, false},
                                           {nullptr, LOG_WARNING, CODEPOINT_NOTICE, false},
                                           {nullptr, LOG_WARNING, FONT_FAILURE, true},
                                           {nullptr, LOG_WARNING, "SDL: Failed to initialize SDL", true},
                                           {nullptr, LOG_ERROR, "GL: shader failed", true},
                                           {"warning", LOG_WARNING, CODEPOINT_NOTICE, true},
                                           {"info", LOG_INFO, "INIT: Initializing raylib 6.0", true},
                                           {"error", LOG_WARNING, FONT_FAILURE, false},
                                           {"none", LOG_FATAL, "PLATFORM: Failed", false}}) {
        EXPECT_EQ(raylib_log_shows(raylib_log_setting(c.setting), c.level, c.text), c.shown)
            << (c.setting ? c.setting : "unset") << " " << c.text;
    }
}

// Messages raylib itself logs reach the stream as whole lines, formatted.
TEST(Raylib_Log_Install, RaylibsMessagesReachTheStream) {
    // A temporary stream stands in for stderr so that everything the log writes can be read back
    // and compared whole.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // With no setting, the info line and the codepoints notice below are dropped, so only the
    // texture and file lines reach the stream.
    install_raylib_log(nullptr, out);
    TraceLog(LOG_INFO, "INIT: Initializing raylib %s", "6.0");
    TraceLog(LOG_WARNING, "FONT: Requested codepoints glyphs found: [%i/%i]", 196, 198);
    TraceLog(LOG_WARNING, "TEXTURE: [ID %i] Failed to load", 7);
    // A file name from a project reaches the log with its controls made visible.
    TraceLog(LOG_WARNING, "FILE: [%s] Failed to open file", "a\x1b]0;title\x07\nb.png");
    // Installing again with "info" replaces the setting on the same stream, so the same info line
    // that was dropped before now shows.
    install_raylib_log("info", out);
    TraceLog(LOG_INFO, "INIT: Initializing raylib %s", "6.0");

    // Writing left the position at the end, so the stream is rewound before reading.
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    std::fclose(out);
    // The default log goes back to stderr before the stream is closed, so later tests do not write
    // to a closed file.
    install_raylib_log(nullptr, stderr);
    // Control bytes, the newline included, appear as \x and two hex digits, which keeps each
    // message on one line.
    EXPECT_EQ(text,
              "raylib: WARNING: TEXTURE: [ID 7] Failed to load\n"
              "raylib: WARNING: FILE: [a\\x1b]0;title\\x07\\x0ab.png] Failed to open file\n"
              "raylib: INFO: INIT: Initializing raylib 6.0\n");
}

}  // namespace
}  // namespace inkloom
