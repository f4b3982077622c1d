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

TEST(Export_Compose, one_call_resizes_and_composes_every_panel_in_order) {
    const std::vector<Panel_Render_Entry> entries{
        {"/t/a.png", 4, 4, 100, 50, Panel_Source_Kind::Png_8_Bit},
        {"rel/b.jpg", 110, 4, 20, 30, Panel_Source_Kind::Other},
        {"/t/c.png", 4, 60, 7, 9, Panel_Source_Kind::Png_16_Bit},
    };
    const std::vector<std::string> png =
        compose_words("magick", 800, 1280, entries, "/t/page_001.png", Page_Encoding{}, 0);
    const std::vector<std::string> want_png{
        "magick", "-size", "800x1280", "xc:white",
        "(", "/t/a.png", "-resize", "100x50!", "-depth", "8", ")", "-geometry", "+4+4", "-composite",
        // A relative source is never read as an option or a coder prefix.
        "(", "./rel/b.jpg", "-resize", "20x30!", "-colorspace", "sRGB", "-depth", "8", ")", "-geometry", "+110+4",
        "-composite",
        "(", "/t/c.png", "-resize", "7x9!", ")", "-geometry", "+4+60", "-composite",
        "-depth", "8", "PNG24:/t/page_001.png"};
    EXPECT_EQ(png, want_png);

    // A blank page, written as JPEG, with ImageMagick's threads capped.
    const std::vector<std::string> jpeg =
        compose_words("convert", 1080, 1080, {}, "/a/page_002.jpg", Page_Encoding{true, 77}, 2);
    const std::vector<std::string> want_jpeg{"convert", "-limit", "thread", "2", "-size", "1080x1080", "xc:white",
                                             "-depth", "8", "-quality", "77", "JPEG:/a/page_002.jpg"};
    EXPECT_EQ(jpeg, want_jpeg);
}

TEST(Export_Compose, source_kind_from_the_files_first_bytes) {
    Temp_Dir dir;
    const std::string png_head = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    struct Case {
        const char* name;
        std::string bytes;
        Panel_Source_Kind want;
    };
    const Case cases[] = {
        {"eight.png", png_head + std::string("\x08\x02\0\0\0", 5), Panel_Source_Kind::Png_8_Bit},
        {"palette.png", png_head + std::string("\x04\x03\0\0\0", 5), Panel_Source_Kind::Png_8_Bit},
        {"sixteen.png", png_head + std::string("\x10\x06\0\0\0", 5), Panel_Source_Kind::Png_16_Bit},
        // The name does not matter, the content does.
        {"photo.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xff\xdb\0\x43\0", 25),
         Panel_Source_Kind::Other},
        {"short.png", png_head.substr(0, 10), Panel_Source_Kind::Other},
    };
    for (const Case& c : cases) {
        test::write_file(dir.file(c.name), c.bytes);
        EXPECT_EQ(panel_source_kind(dir.file(c.name)), c.want) << c.name;
    }
    EXPECT_EQ(panel_source_kind(dir.file("missing.png")), Panel_Source_Kind::Other);
}

}  // namespace
}  // namespace inkloom
