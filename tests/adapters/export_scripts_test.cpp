#include "adapters/export_scripts.h"

#include <cmath>

#include <gtest/gtest.h>

#include "shared/process.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Temp_Dir;

TEST(Export_Cell_Pixels, products_in_single_precision_truncated_then_gutter) {
    struct Case {
        Layout_Cell cell;
        std::int64_t w, h;
        Cell_Pixels want;
    };
    const Case cases[] = {
        // A4 quarter: 0.5 x 2480 = 1240, 0.5 x 3508 = 1754.
        {{0.0f, 0.0f, 0.5f, 0.5f}, 2480, 3508, {4, 4, 1232, 1746}},
        // Grid cell: 0.02f x 2480 = 49.6 -> 49; 0.47f x 2480 = 1165.6 -> 1165.
        {{0.02f, 0.02f, 0.47f, 0.47f}, 2480, 3508, {53, 74, 1157, 1640}},
        {{0.51f, 0.51f, 0.47f, 0.47f}, 2480, 3508, {1268, 1793, 1157, 1640}},
        // Splash on a square page: 0.96f x 1080 = 1036.8 -> 1036.
        {{0.02f, 0.02f, 0.96f, 0.96f}, 1080, 1080, {25, 25, 1028, 1028}},
        // Eight pixels or less: nothing left to draw.
        {{0.0f, 0.0f, 0.01f, 0.5f}, 800, 1280, {4, 4, 0, 632}},
        {{0.0f, 0.0f, 0.5f, 0.001f}, 800, 1280, {4, 4, 392, -7}},
        // Cells from a damaged project file: NaN counts as 0, anything
        // beyond 2^62 pixels stops there, so the gutter never overflows.
        {{NAN, 0.0f, NAN, 0.5f}, 800, 1280, {4, 4, -8, 632}},
        {{-INFINITY, 1e30f, INFINITY, -1e30f}, 800, 1280,
         {-(std::int64_t{1} << 62) + 4, (std::int64_t{1} << 62) + 4, (std::int64_t{1} << 62) - 8,
          -(std::int64_t{1} << 62) - 8}},
    };
    for (const Case& c : cases) {
        const Cell_Pixels got = cell_in_pixels(c.cell, c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y << "," << c.cell.w << "," << c.cell.h);
        EXPECT_EQ(got.px, c.want.px);
        EXPECT_EQ(got.py, c.want.py);
        EXPECT_EQ(got.pw, c.want.pw);
        EXPECT_EQ(got.ph, c.want.ph);
    }
}

TEST(Export_File_Names, numbered_with_at_least_three_digits) {
    EXPECT_EQ(numbered_name("page_", 1, ".png"), "page_001.png");
    EXPECT_EQ(numbered_name("composite_", 0, ".sh"), "composite_000.sh");
    EXPECT_EQ(numbered_name("page_", 1234, ".jpg"), "page_1234.jpg");
}

TEST(Export_File_Ext, last_element_extension_or_png) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example/p/a.webp?sig=1", ".webp"},
        {"https://cdn.example/x/img", ".png"},
        {"https://cdn.example/x.dir/img", ".png"},
        {"https://cdn.example/x/img.JPEG", ".JPEG"},
        {"https://cdn.example/x/img.tar.gz", ".gz"},
        {"https://cdn.example/x/img.", ".png"},
        {"https://cdn.example/x/img.toolong", ".png"},
        {"https://cdn.example/x/img.p$g", ".png"},
        {"https://cdn.example/x/img.png;rm", ".png"},
        {"https://cdn.example/x/img.a\"b", ".png"},
        {"https://cdn.example/x/img?x=a.jpg", ".png"},
        {"", ".png"},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(file_ext_from_url(url), want) << url;
}

// sh must read each quoted word back as exactly the original bytes, and no
// text may run a command.
TEST(Export_Sh_Quote, sh_reads_every_word_back_unchanged_and_runs_nothing) {
    Temp_Dir dir;
    const std::string marker = dir.file("ran");
    const std::string words[] = {
        "plain",
        "with blank",
        "a\"$(touch " + marker + ")\"",
        "`touch " + marker + "`",
        "$HOME ${HOME} $$",
        "back\\slash\\\" and \\$",
        "trailing backslash\\",
        "new\nline 'single' !bang *glob?",
        "",
    };
    for (const std::string& word : words) {
        const Process_Result run = run_process({"sh", "-c", "printf '%s' " + sh_double_quote(word)});
        ASSERT_TRUE(run.succeeded()) << run.err;
        EXPECT_EQ(run.out, word);
    }
    EXPECT_FALSE(test::file_exists(marker));
    EXPECT_EQ(sh_double_quote("a\"b$c`d\\e"), "\"a\\\"b\\$c\\`d\\\\e\"");
}

TEST(Export_Scripts, resize_script_text) {
    EXPECT_EQ(resize_script_text("magick", "/t/panel_p1.png", 1232, 1746, "/t/panel_p1_resized.png"),
              "#!/bin/sh\nset -e\nmagick \"/t/panel_p1.png\" -resize \"1232x1746!\" \"/t/panel_p1_resized.png\"\n");
    // A relative source is never read as an option or a coder prefix.
    EXPECT_EQ(resize_script_text("convert", "png:-x $y.png", 10, 20, "/t/r.png"),
              "#!/bin/sh\nset -e\nconvert \"./png:-x \\$y.png\" -resize \"10x20!\" \"/t/r.png\"\n");
}

TEST(Export_Scripts, compose_words_and_script_text) {
    const std::vector<Panel_Render_Entry> entries{{"/t/panel_a_resized.png", 4, 4, 100, 50},
                                                  {"/t/panel_b_resized.png", 110, 4, 20, 30}};
    const std::vector<std::string> words = compose_words("magick", 800, 1280, entries, "PNG24:/t/page_001.png");
    const std::vector<std::string> want{"magick", "-size", "800x1280", "xc:white",
                                        "/t/panel_a_resized.png", "-geometry", "+4+4", "-composite",
                                        "/t/panel_b_resized.png", "-geometry", "+110+4", "-composite",
                                        "PNG24:/t/page_001.png"};
    EXPECT_EQ(words, want);
    EXPECT_EQ(compose_script_text({"magick", "-size", "1x2", "a$b"}),
              "#!/bin/sh\nset -e\n\"magick\" \"-size\" \"1x2\" \"a\\$b\"\n");
}

}  // namespace
}  // namespace inkloom
