/*
 * Routes raylib's trace log through a callback that formats each message into a fixed buffer,
 * filters it by the level and font-notice rule chosen at install time, and writes it to the chosen
 * stream as one flushed line. install_raylib_log sets the file-scope setting and stream before it
 * registers the callback; while installed_out is null, write_message drops every message.
 */
#include "gui/runtime/raylib_log.h"

#include <array>
#include <cstdarg>
#include <string>

#include "raylib.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

struct Level_Name {
    std::string_view name;
    int level;
};

// Names are compared after lowering, so "Info" or "WARNING" match as well.
constexpr std::array<Level_Name, 7> LEVEL_NAMES{{{"trace", LOG_TRACE},
                                                  {"debug", LOG_DEBUG},
                                                  {"info", LOG_INFO},
                                                  {"warning", LOG_WARNING},
                                                  {"error", LOG_ERROR},
                                                  {"fatal", LOG_FATAL},
                                                  {"none", LOG_NONE}}};

// Notices raylib gives while loading the interface fonts on every start.
constexpr std::array<std::string_view, 2> FONT_NOTICES{"Glyph height is bigger than requested font size",
                                                        "Requested codepoints glyphs found"};

// Lowers ASCII letters only; other bytes are copied unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view level_name(int level) {
    switch (level) {
        case LOG_TRACE: return "TRACE";
        case LOG_DEBUG: return "DEBUG";
        case LOG_INFO: return "INFO";
        case LOG_WARNING: return "WARNING";
        case LOG_ERROR: return "ERROR";
        case LOG_FATAL: return "FATAL";
        default: return "LOG";
    }
}

// File-scope, because raylib's callback receives only level, format and arguments and has no user
// pointer through which to pass them.
Raylib_Log_Setting installed_setting;
std::FILE* installed_out = nullptr;

void write_message(int level, const char* format, va_list args) {
    // A message longer than 1023 characters is cut by vsnprintf, and both the filter and the
    // written line see the cut text.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (installed_out == nullptr || !raylib_log_shows(installed_setting, level, text)) return;
    const std::string line = raylib_log_line(level, text);
    std::fwrite(line.data(), 1, line.size(), installed_out);
    std::fflush(installed_out);
}

}  // namespace

Raylib_Log_Setting raylib_log_setting(const char* value) {
    const std::string name = lower(value == nullptr ? "" : value);
    for (const Level_Name& l : LEVEL_NAMES) {
        // Any named level, even "warning", turns the font notices on.
        if (name == l.name) return {l.level, true};
    }
    // An empty, unknown or null value gives warnings and above without the font notices.
    return {LOG_WARNING, false};
}

bool raylib_log_shows(const Raylib_Log_Setting& setting, int level, std::string_view text) {
    // raylib's levels ascend from trace to none, so the setting "none" drops every message.
    if (level < setting.level) return false;
    // Only text that starts with "FONT: " is matched, by substring, against the notices.
    if (setting.font_notices || !text.starts_with("FONT: ")) return true;
    for (const std::string_view notice : FONT_NOTICES) {
        if (text.find(notice) != std::string_view::npos) return false;
    }
    return true;
}

std::string raylib_log_line(int level, std::string_view text) {
    // raylib's messages quote file names, which may come from a project.
    return "raylib: " + std::string(level_name(level)) + ": " + visible_controls(text) + "\n";
}

void install_raylib_log(const char* value, std::FILE* out) {
    installed_setting = raylib_log_setting(value);
    installed_out = out;
    // raylib's own level is set too, so messages below it never reach the callback.
    SetTraceLogLevel(installed_setting.level);
    SetTraceLogCallback(write_message);
}

}  // namespace inkloom
