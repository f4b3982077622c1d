// Text measurement against a font's glyph advances, UTF-8 decoding, the
// input feed and the error reports of the bridge.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "gui/bridge/clay_bridge.h"
#include "gui/bridge/fonts.h"
#include "gui/bridge/text_measure.h"
#include "layout_engine/engine_fixture.h"

namespace inkloom::gui {
namespace {

// A font of base size 20: blank 8, "a" 10, "?" 12, "✓" 20, and "i" with no
// advance (its atlas rectangle 7 wide, offset 1).
class Measure_Test : public ::testing::Test {
protected:
    void SetUp() override {
        glyphs_ = {GlyphInfo{.value = ' ', .advanceX = 8}, GlyphInfo{.value = 'a', .advanceX = 10},
                   GlyphInfo{.value = '?', .advanceX = 12}, GlyphInfo{.value = 0x2713, .advanceX = 20},
                   GlyphInfo{.value = 'i', .offsetX = 1, .advanceX = 0}};
        recs_ = {Rectangle{0, 0, 8, 20}, Rectangle{0, 0, 10, 20}, Rectangle{0, 0, 12, 20}, Rectangle{0, 0, 20, 20},
                 Rectangle{0, 0, 7, 20}};
        Font font{};
        font.baseSize = 20;
        font.glyphCount = static_cast<int>(glyphs_.size());
        font.glyphs = glyphs_.data();
        font.recs = recs_.data();
        raylib_fonts = {{CLAY_FONT_BODY, font}};
    }
    void TearDown() override { raylib_fonts.clear(); }

    static clay::Dimensions measure(std::string_view text, std::uint16_t size = 20, std::uint16_t spacing = 0,
                                    std::uint16_t font = CLAY_FONT_BODY) {
        clay::Text_Config config{.font_id = font, .font_size = size, .letter_spacing = spacing};
        return clay_measure_text(text, config, nullptr);
    }

    std::vector<GlyphInfo> glyphs_;
    std::vector<Rectangle> recs_;
};

TEST_F(Measure_Test, SumsAdvancesScaledToTheFontSize) {
    EXPECT_EQ(measure(""), (clay::Dimensions{0, 20}));
    EXPECT_EQ(measure("a a"), (clay::Dimensions{28, 20}));
    EXPECT_EQ(measure("aa", 40), (clay::Dimensions{40, 40}));
    EXPECT_EQ(measure("i").width, 8) << "no advance: atlas width plus offset";
    EXPECT_EQ(measure("z").width, 12) << "a missing character measures as the font's '?'";
}

TEST_F(Measure_Test, LetterSpacingOncePerCharacterAndMarksAreOneGlyph) {
    EXPECT_EQ(measure("aaa", 20, 1).width - measure("aaa").width, 3);
    EXPECT_EQ(measure("\xE2\x9C\x93").width, 20) << "three bytes, one glyph as drawn";
    EXPECT_EQ(measure("\xE2\x9C\x93", 20, 2).width, 22);
}

TEST_F(Measure_Test, UnknownFontIdMeasuresSixTenthsOfTheSizePerCharacter) {
    EXPECT_EQ(measure("abcd", 10, 0, 3), (clay::Dimensions{24, 10}));
}

TEST(Codepoint_Test, DecodesUtf8AndTakesBadBytesAlone) {
    struct Case {
        std::string_view text;
        int codepoint;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x80\xA2", 0x2022, 3},
        {"\xF0\x9F\x99\x82", 0x1F642, 4},
        {"\xE2\x9C", invalid_codepoint, 1},
        {"\xFF", invalid_codepoint, 1},
        {"\xC3(", invalid_codepoint, 1},
    };
    for (const Case& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(next_codepoint(c.text, 0, length), c.codepoint) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

// The pointer and the held button reach the layout through the bridge; the
// wheel's notches do not (each is applied at its own place, as an event of
// the frame): a snapshot whose events hold notches moves no container here,
// so no notch counts twice.
TEST(Bridge_Input_Test, NotchesAreNoPartOfThePointersInput) {
    clay::testing::Engine engine;
    Frame_Input input{.mouse_x = 50, .mouse_y = 50, .dt = 1.0f / 60};
    auto frame = [&] {
        clay_update_dimensions(800, 600);
        clay_update_input(input);
        clay::begin_layout();
        {
            clay::Element list(clay::make_id("List"));
            list.configure({.layout = {.sizing = {clay::fixed(100), clay::fixed(100)},
                                       .direction = clay::Layout_Direction::Top_To_Bottom},
                            .clip = {.vertical = true, .child_offset = clay::get_scroll_offset()}});
            clay::Element content({.layout = {.sizing = {clay::grow(), clay::fixed(1000)}}});
        }
        clay::end_layout();
    };
    frame();
    input.add_event(wheel_event(0.0f, -2.0f, 50, 50));
    frame();
    frame();
    EXPECT_EQ(clay::get_scroll_container_data(clay::make_id("List")).scroll_position, (clay::Vector2{0, 0}));
    EXPECT_EQ(WHEEL_STEP_PIXELS, 40.0f);
}

TEST(Bridge_Error_Test, DuplicateIdsAndPercentagesAreSilentOtherErrorsPrinted) {
    ::testing::internal::CaptureStderr();
    clay_error_handler({clay::Error_Type::Duplicate_Id, "dup", nullptr});
    clay_error_handler({clay::Error_Type::Percentage_Over_1, "pct", nullptr});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    clay_error_handler({clay::Error_Type::Elements_Capacity_Exceeded, "too many", nullptr});
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("CLAY ERROR: ", 0), 0u);
    EXPECT_NE(out.find("Elements_Capacity_Exceeded"), std::string::npos);
    EXPECT_NE(out.find("too many"), std::string::npos);
    EXPECT_EQ(out.back(), '\n');
}

TEST(Bridge_Font_Test, FontPathsTakeTheFirstFileFoundAdwaitaBeforeDejaVu) {
    // Tests run without an assets folder of their own.
    ASSERT_FALSE(std::filesystem::exists("assets/fonts"));
    const char* adwaita_sans = "/usr/share/fonts/Adwaita/AdwaitaSans-Regular.ttf";
    const char* dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* adwaita_mono = "/usr/share/fonts/Adwaita/AdwaitaMono-Regular.ttf";
    const char* dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    auto first = [](const char* a, const char* b) {
        return std::string(std::filesystem::exists(a) ? a : std::filesystem::exists(b) ? b : "");
    };
    EXPECT_EQ(font_path_sans(), first(adwaita_sans, dejavu_sans));
    EXPECT_EQ(font_path_mono(), first(adwaita_mono, dejavu_mono));
}

// Every mark the desktop's texts use gets a glyph of its own, from the
// interface face or, where the face lacks it (⏱ is in neither Adwaita nor
// DejaVu), from the symbol font that the set-up installs. Without a face
// file nothing is loaded.
TEST(Bridge_Font_Test, EveryDesktopCharacterHasAGlyphFromTheFaceOrTheSymbolFont) {
    ASSERT_STRNE(font_path_symbols(), "");
    for (const char* path : {font_path_sans(), font_path_mono()}) {
        const Desktop_Glyphs loaded = load_desktop_glyphs(path, 32);
        std::vector<int> values;
        for (int i = 0; i < loaded.count; ++i) {
            values.push_back(loaded.glyphs[i].value);
            if (loaded.glyphs[i].value != ' ' && loaded.glyphs[i].value != 0xA0) {
                EXPECT_GT(loaded.glyphs[i].image.width, 0) << path << " U+" << std::hex << loaded.glyphs[i].value;
            }
        }
        std::sort(values.begin(), values.end());
        std::vector<int> want(desktop_codepoints().begin(), desktop_codepoints().end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(values, want) << path;
        UnloadFontData(loaded.glyphs, loaded.count);
    }
    const Desktop_Glyphs none = load_desktop_glyphs("/nonexistent/font.ttf", 32);
    EXPECT_EQ(none.glyphs, nullptr);
    EXPECT_EQ(none.count, 0);
}

}  // namespace
}  // namespace inkloom::gui
