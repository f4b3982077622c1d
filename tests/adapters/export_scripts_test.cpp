#include "adapters/export_scripts.h"

#include <algorithm>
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
        // A cell that reaches past its page is taken as a whole (the page's
        // edges cut its picture later): four pages wide and three high, half
        // off the page's left edge, or larger than any page (held at 2^60).
        {{0.0f, 0.0f, 4.0f, 3.0f}, 2480, 3508, {4, 4, 9912, 10516}},
        {{-0.25f, 0.0f, 0.5f, 1.0f}, 1080, 1080, {-266, 4, 532, 1072}},
        {{0.0f, 0.0f, 1e30f, 1e30f}, 800, 1280, {4, 4, (std::int64_t{1} << 60) - 8, (std::int64_t{1} << 60) - 8}},
        // Cells from a damaged project file have nothing to draw.
        {{NAN, 0.0f, NAN, 0.5f}, 800, 1280, {4, 4, -8, 632}},
        {{-INFINITY, 1e30f, INFINITY, -1e30f}, 800, 1280,
         {-(std::int64_t{1} << 60) + 4, (std::int64_t{1} << 60) + 4, (std::int64_t{1} << 60) - 8,
          -(std::int64_t{1} << 60) - 8}},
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

// A cell's picture is stretched to the whole cell and cut by the page's
// edges; only the part on the page is made, from a crop of the source
// stretched at the cell's own scale (its ends on whole multiples of a step
// that lines the crop up with the whole stretch, when that step is narrow).
TEST(Export_Cell_Pixels, a_cell_past_the_page_draws_its_picture_cut_by_the_page) {
    struct Case {
        const char* name;
        Cell_Pixels cell;
        std::int64_t page_w, page_h, source_w, source_h;
        std::int64_t px, py, pw, ph;
        Source_Cut cut;
    };
    const Case cases[] = {
        {"on the page: the whole source", {4, 4, 1232, 1746}, 2480, 3508, 200, 100, 4, 4, 1232, 1746, {}},
        // x 0.5, w 1 on a square page: 1072 wide from 544, 536 on the
        // page, the left half of the source (a 25-pixel step is 134 pixels
        // on the page, so the crop ends at 125, past the 4-pixel margin).
        {"right edge", {544, 4, 1072, 1072}, 1080, 1080, 200, 100, 544, 4, 536, 1072,
         {true, {0, 125, 670, 0}, {0, 100, 1072, 0}}},
        // x -0.25, w 0.5: 532 wide from -266, its right half on the page.
        {"left edge", {-266, 4, 532, 1072}, 1080, 1080, 16, 12, 0, 4, 266, 1072,
         {true, {4, 12, 399, 133}, {0, 12, 1072, 0}}},
        // 1071 and 337 share no step: the side (under four pages) is
        // stretched whole, and the part on the page taken from 266 on.
        {"no small step", {-266, 4, 1071, 1072}, 1080, 1080, 337, 211, 0, 4, 805, 1072,
         {true, {0, 337, 1071, 266}, {0, 211, 1072, 0}}},
        // Past four pages such a side is cropped, its ends on whole pixels.
        {"no small step, five pages wide", {-4000, 4, 5399, 1072}, 1080, 1080, 337, 211, 0, 4, 1080, 1072,
         {true, {245, 77, 1234, 75}, {0, 211, 1072, 0}}},
        // A million pages wide and high: one source pixel is wider than the
        // page, so that pixel alone is stretched to the page.
        {"a million pages", {4, 4, 799999992, 1279999992}, 800, 1280, 16, 16, 4, 4, 796, 1276,
         {true, {0, 1, 796, 0}, {0, 1, 1276, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Panel_Render_Entry e = placed_panel("/p.png", c.cell, c.page_w, c.page_h, c.source_w, c.source_h);
        EXPECT_EQ(e.path, "/p.png");
        EXPECT_EQ(e.px, c.px);
        EXPECT_EQ(e.py, c.py);
        EXPECT_EQ(e.pw, c.pw);
        EXPECT_EQ(e.ph, c.ph);
        EXPECT_EQ(e.cut, c.cut);
    }
    // Wholly off the page: nothing to draw.
    const Panel_Render_Entry off = placed_panel("/p.png", {1624, 4, 1072, 1072}, 1080, 1080, 16, 16);
    EXPECT_LE(off.pw, 0);

    // The page's call crops, stretches and takes the part on the page.
    Panel_Render_Entry right = placed_panel("/p.png", {544, 4, 1072, 1072}, 1080, 1080, 200, 100);
    const std::vector<std::string> want{"magick", "-size", "1080x1080", "xc:white", "(", "/p.png", "+repage",
                                        "-crop", "125x100+0+0", "+repage", "-resize", "670x1072!", "-crop",
                                        "536x1072+0+0", "+repage", ")", "-geometry", "+544+4", "-composite",
                                        "-define", "png:compression-level=1", "PNG24:/t/page_001.png"};
    EXPECT_EQ(compose_words("magick", 1080, 1080, {right}, "/t/page_001.png", Page_Encoding{}), want);
    EXPECT_EQ(canvas_probe_words("convert", 1080, 1080, {2}),
              (std::vector<std::string>{"convert", "-limit", "thread", "2", "-size", "1080x1080", "xc:white",
                                        "null:/dev/null"}));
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
    const Panel_Source_Handling png{false, false, false}, jpeg{true, false, false};
    const std::vector<Panel_Render_Entry> opaque{
        {"/t/a.png", 4, 4, 100, 50, png},
        // A relative source is never read as an option or a coder prefix.
        {"rel/b.jpg", 110, 4, 20, 30, jpeg},
    };
    const std::vector<std::string> want_opaque{
        "magick", "-size", "800x1280", "xc:white",
        "(", "/t/a.png", "-resize", "100x50!", ")", "-geometry", "+4+4", "-composite",
        "(", "./rel/b.jpg", "-resize", "20x30!", "-colorspace", "sRGB", ")", "-geometry", "+110+4", "-composite",
        "-define", "png:compression-level=1", "PNG24:/t/page_001.png"};
    EXPECT_EQ(compose_words("magick", 800, 1280, opaque, "/t/page_001.png", Page_Encoding{}), want_opaque);

    // With a panel that may be transparent on the page, every panel but a
    // 16-bit PNG is rounded to 8 bits.
    std::vector<Panel_Render_Entry> blended = opaque;
    blended.push_back({"/t/c.webp", 4, 60, 7, 9, {true, false, true}});
    blended.push_back({"/t/d.png", 50, 60, 8, 8, {false, true, true}});
    const std::vector<std::string> want_blended{
        "magick", "-size", "800x1280", "xc:white",
        "(", "/t/a.png", "-resize", "100x50!", "-depth", "8", ")", "-geometry", "+4+4", "-composite",
        "(", "./rel/b.jpg", "-resize", "20x30!", "-colorspace", "sRGB", "-depth", "8", ")", "-geometry", "+110+4",
        "-composite",
        "(", "/t/c.webp", "-resize", "7x9!", "-colorspace", "sRGB", "-depth", "8", ")", "-geometry", "+4+60",
        "-composite",
        "(", "/t/d.png", "-resize", "8x8!", ")", "-geometry", "+50+60", "-composite",
        "-define", "png:compression-level=1", "PNG24:/t/page_001.png"};
    EXPECT_EQ(compose_words("magick", 800, 1280, blended, "/t/page_001.png", Page_Encoding{}), want_blended);

    // A blank page, written as JPEG, with ImageMagick's threads capped.
    const std::vector<std::string> jpeg_page =
        compose_words("convert", 1080, 1080, {}, "/a/page_002.jpg", Page_Encoding{true, 77}, {2});
    const std::vector<std::string> want_jpeg{"convert", "-limit", "thread", "2", "-size", "1080x1080", "xc:white",
                                             "-depth", "8", "-quality", "77", "-define",
                                             "jpeg:optimize-coding=false", "JPEG:/a/page_002.jpg"};
    EXPECT_EQ(jpeg_page, want_jpeg);
}

// An image that several cells show is read once into a register, and its
// copy at a size that several cells share is made once: the call names
// each file once however many cells use it.
TEST(Export_Compose, a_repeated_image_is_read_once_and_a_repeated_size_made_once) {
    const Panel_Source_Handling png{false, false, false};
    const std::vector<Panel_Render_Entry> entries{
        {"/t/a.png", 4, 4, 100, 50, png},
        {"/t/a.png", 110, 4, 100, 50, png},
        {"/t/a.png", 4, 60, 20, 30, png},
        {"/t/b.png", 50, 60, 8, 8, png},
        {"/t/a.png", 220, 4, 100, 50, png},
    };
    const std::vector<std::string> want{
        "magick", "-size", "800x1280", "xc:white",
        "(", "/t/a.png", "-write", "mpr:s0", "-resize", "100x50!", "-write", "mpr:c0", ")", "-geometry", "+4+4",
        "-composite",
        "mpr:c0", "-geometry", "+110+4", "-composite",
        "(", "mpr:s0", "-resize", "20x30!", ")", "-geometry", "+4+60", "-composite",
        "(", "/t/b.png", "-resize", "8x8!", ")", "-geometry", "+50+60", "-composite",
        "mpr:c0", "-geometry", "+220+4", "-composite",
        "-define", "png:compression-level=1", "PNG24:/t/page_001.png"};
    EXPECT_EQ(compose_words("magick", 800, 1280, entries, "/t/page_001.png", Page_Encoding{}), want);
}

// Every call names the export's bounds as "-limit" options after the
// command's name, which ImageMagick takes together with its own policy's.
TEST(Export_Compose, calls_carry_the_bounds_as_limit_options) {
    const Image_Command_Limits limits{3, 128'000'000, 5'000'000};
    const std::vector<std::string> start{"convert", "-limit", "thread", "3", "-limit", "width", "128000000",
                                         "-limit", "height", "128000000", "-limit", "area", "128000000",
                                         "-limit", "disk", "5000000"};
    const auto starts_with_limits = [&](const std::vector<std::string>& words) {
        return words.size() > start.size() && std::equal(start.begin(), start.end(), words.begin());
    };
    Panel_Render_Entry entry{"/t/a.png", 4, 4, 100, 50, {}};
    EXPECT_TRUE(starts_with_limits(compose_words("convert", 800, 1280, {entry}, "/t/p.png", Page_Encoding{}, limits)));
    EXPECT_TRUE(starts_with_limits(probe_words("convert", entry, limits)));
    EXPECT_TRUE(starts_with_limits(canvas_probe_words("convert", 800, 1280, limits)));
    EXPECT_EQ(canvas_probe_words("magick", 8, 9, {0, 0, 7}),
              (std::vector<std::string>{"magick", "-limit", "disk", "7", "-size", "8x9", "xc:white", "null:/dev/null"}));
}

// A JPEG is decoded near the largest size its cells draw it at: the
// request stands before that file alone, and is made only where the
// decoder can halve the source at least (it never scales one up).
TEST(Export_Compose, a_large_jpeg_is_decoded_near_the_size_its_cells_need) {
    struct Case {
        std::int64_t sw, sh, nw, nh;
        std::optional<Decode_Size> want;
    };
    const Case cases[] = {
        {11000, 11000, 1232, 1746, Decode_Size{1232, 1746}},
        {2000, 2000, 1000, 1000, Decode_Size{1000, 1000}},
        {1999, 2000, 1000, 1000, std::nullopt},  // not twice as wide
        {1024, 1024, 1232, 1746, std::nullopt},  // smaller than the cell
        {8000, 100, 100, 100, std::nullopt},     // as high as the cell
        {8000, 8000, 0, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jpeg_decode_request(c.sw, c.sh, c.nw, c.nh), c.want) << c.sw << "x" << c.sh << " " << c.nw << "x" << c.nh;
    }

    const Panel_Source_Handling jpeg{true, false, false, true};
    Panel_Render_Entry big{"/t/big.jpg", 4, 4, 100, 50, jpeg};
    big.source_width = 8000;
    big.source_height = 6000;
    Panel_Render_Entry big_small = big;
    big_small.px = 110;
    big_small.pw = 20;
    big_small.ph = 400;
    Panel_Render_Entry png{"/t/a.png", 4, 60, 20, 30, {}};
    png.source_width = 8000;
    png.source_height = 6000;
    const std::vector<std::string> want{
        "magick", "-size", "800x1280", "xc:white",
        "(", "-define", "jpeg:size=100x400", "/t/big.jpg", "+define", "jpeg:size", "-write", "mpr:s0",
        "-resize", "100x50!", "-colorspace", "sRGB", ")", "-geometry", "+4+4", "-composite",
        "(", "mpr:s0", "-resize", "20x400!", "-colorspace", "sRGB", ")", "-geometry", "+110+4", "-composite",
        "(", "/t/a.png", "-resize", "20x30!", ")", "-geometry", "+4+60", "-composite",
        "-define", "png:compression-level=1", "PNG24:/t/page_001.png"};
    EXPECT_EQ(compose_words("magick", 800, 1280, {big, big_small, png}, "/t/page_001.png", Page_Encoding{}), want);
    EXPECT_EQ(probe_words("magick", big),
              (std::vector<std::string>{"magick", "-define", "jpeg:size=100x50", "/t/big.jpg", "+define", "jpeg:size",
                                        "-resize", "100x50!", "-colorspace", "sRGB", "null:/dev/null"}));
    // A cut cell crops whole source pixels: that file is read whole.
    Panel_Render_Entry cut = placed_panel("/t/big.jpg", {-266, 4, 532, 1072}, 1080, 1080, 8000, 6000);
    cut.handling = jpeg;
    const std::vector<std::string> words = compose_words("magick", 1080, 1080, {big, cut}, "/t/p.png", Page_Encoding{});
    EXPECT_EQ(std::count(words.begin(), words.end(), "-define"), 1) << testing::PrintToString(words);
    EXPECT_EQ(std::count(words.begin(), words.end(), "/t/big.jpg"), 1);
}

// The most a page's call may hold in pixel caches: the page twice, the
// images kept in registers, and the largest panel's own steps, at
// CACHE_BYTES_PER_PIXEL; a decoded JPEG counts at the size it is decoded at.
TEST(Export_Compose, a_pages_cache_need_counts_its_largest_panel_and_what_it_keeps) {
    const std::uint64_t b = CACHE_BYTES_PER_PIXEL;
    const std::uint64_t canvas = 2 * 800 * 1280 * b;
    EXPECT_EQ(page_cache_need(800, 1280, {}).bytes, canvas);
    EXPECT_FALSE(page_cache_need(800, 1280, {}).largest_entry);

    Panel_Render_Entry small{"/t/a.png", 4, 4, 100, 50, {}};
    small.source_width = 200;
    small.source_height = 100;
    Panel_Render_Entry large{"/t/b.png", 4, 60, 400, 300, {}};
    large.source_width = 4000;
    large.source_height = 3000;
    // The source, the intermediate (resized on one side, the larger way) and the copy.
    const std::uint64_t large_steps = (4000 * 3000 + 4000 * 300 + 400 * 300) * b;
    const Page_Cache_Need need = page_cache_need(800, 1280, {small, large});
    EXPECT_EQ(need.largest_entry, std::optional<std::size_t>(1));
    EXPECT_EQ(need.largest_entry_bytes, large_steps);
    EXPECT_EQ(need.canvas_bytes, canvas);
    EXPECT_EQ(need.bytes, canvas + large_steps);

    // As a JPEG it is decoded at 1/8: 500 x 375 at most.
    Panel_Render_Entry jpeg = large;
    jpeg.handling.jpeg = true;
    EXPECT_EQ(page_cache_need(800, 1280, {jpeg}).bytes, canvas + (500 * 375 + 500 * 300 + 400 * 300) * b);
    // Drawn at two sizes, its source is kept in a register as well.
    Panel_Render_Entry again = large;
    again.pw = 40;
    EXPECT_GT(page_cache_need(800, 1280, {large, again}).bytes, canvas + large_steps);
    // Sizes past 2^64 are held there.
    Panel_Render_Entry huge = large;
    huge.source_width = huge.source_height = std::int64_t{1} << 40;
    EXPECT_EQ(page_cache_need(800, 1280, {huge}).bytes, UINT64_MAX);
}

TEST(Export_Compose, handling_from_the_files_first_bytes) {
    Temp_Dir dir;
    const auto png = [](char depth, char colour_type, const std::string& chunks) {
        const std::string ihdr = std::string("\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 16) + depth + colour_type +
                                 std::string("\0\0\0", 3) + "CRC!";
        return std::string("\x89PNG\r\n\x1a\n", 8) + ihdr + chunks + std::string("\0\0\0\0IDAT", 8) + "CRC!";
    };
    const std::string plte = std::string("\0\0\0\x03PLTE\xff\0\0", 11) + "CRC!";
    const std::string trns = std::string("\0\0\0\x01tRNS\0", 9) + "CRC!";
    struct Case {
        const char* name;
        std::string bytes;
        Panel_Source_Handling want;
    };
    const Case cases[] = {
        {"rgb.png", png(8, 2, ""), {false, false, false}},
        {"palette.png", png(4, 3, plte), {false, false, false}},
        {"rgba.png", png(8, 6, ""), {false, false, true}},
        {"grey-alpha.png", png(8, 4, ""), {false, false, true}},
        {"palette-transparent.png", png(8, 3, plte + trns), {false, false, true}},
        {"rgb16.png", png(16, 2, ""), {false, true, false}},
        {"rgba16.png", png(16, 6, ""), {false, true, true}},
        // The name does not matter, the content does.
        {"photo.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), {true, false, false, true}},
        {"image.webp", "RIFF\x10\0\0\0WEBPVP8 ", {true, false, true}},
        {"short.png", std::string("\x89PNG\r\n\x1a\n", 8), {true, false, true}},
    };
    for (const Case& c : cases) {
        test::write_file(dir.file(c.name), c.bytes);
        EXPECT_TRUE(panel_source_handling(dir.file(c.name)) == c.want) << c.name;
    }
    EXPECT_TRUE(panel_source_handling(dir.file("missing.png")) == (Panel_Source_Handling{true, false, true}));
}

}  // namespace
}  // namespace inkloom
