// The export with the real ImageMagick, img2pdf and python3 of this
// machine on small pages; the outputs are checked with independent tools.

#include <filesystem>

#include <gtest/gtest.h>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/export_disk_budget.h"
#include "adapters/export_scripts.h"
#include "adapters/image_command_folder.h"
#include "adapters/storage.h"
#include "core/state.h"
#include "shared/process.h"
#include "shared/url_scheme.h"
#include "support/fake_programs.h"
#include "support/png_streams.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;
namespace fs = std::filesystem;

// The image tool the export itself would start.
std::string image_command() { return resolve_image_command().value; }

// Makes a w x h image of one colour (an ImageMagick colour text).
void make_image(const std::string& path, const std::string& colour, const std::string& prefix = "") {
    const Process_Result run = run_process({image_command(), "-size", "16x12", "xc:" + colour, prefix + path});
    ASSERT_TRUE(run.succeeded()) << run.err;
}

// The colour of one pixel as "RRGGBB".
std::string pixel(const std::string& image, int x, int y) {
    const Process_Result run = run_process(
        {image_command(), image, "-depth", "8", "-format", "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
         "info:"});
    EXPECT_TRUE(run.succeeded()) << run.err;
    return run.out;
}

std::string tool_output(const std::vector<std::string>& argv) {
    const Process_Result run = run_process(argv);
    EXPECT_TRUE(run.succeeded()) << argv[0] << ": " << run.err;
    return run.out;
}

std::vector<std::string> temp_folders(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("comic-")) names.push_back(name);
    }
    return names;
}

// Bit depth and colour type from a PNG's header: 8 and 2 for opaque RGB.
std::pair<int, int> png_depth_and_colour_type(const std::string& path) {
    const std::string bytes = test::read_file(path);
    if (bytes.size() < 26 || bytes.substr(1, 3) != "PNG") return {-1, -1};
    return {static_cast<unsigned char>(bytes[24]), static_cast<unsigned char>(bytes[25])};
}

// The compression level zlib noted in a PNG's first image data: 0 for the
// fastest levels, 2 for its default, 3 for the slowest; -1 when not found.
int png_zlib_level(const std::string& path) {
    const std::string bytes = test::read_file(path);
    const std::size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos || idat + 6 > bytes.size()) return -1;
    return static_cast<unsigned char>(bytes[idat + 5]) >> 6;
}

class Export_Real_Tools : public testing::Test {
protected:
    Export_Real_Tools() {
        make_image(red, "red");
        // Opaque but stored with an alpha channel: the page must still come out RGB.
        make_image(blue, "rgba(0,0,255,1)", "PNG32:");
        images["red"] = Panel_Image{"file://" + red, 16, 12, 1, ""};
        images["blue"] = Panel_Image{"file://" + blue, 16, 12, 2, ""};
    }

    std::vector<Page_Layout> two_pages() const {
        return {Page_Layout{1, "grid-2x2", {{"red", 1, {0.0f, 0.0f, 0.5f, 1.0f}}, {"blue", 2, {0.5f, 0.0f, 0.5f, 1.0f}}},
                            1080, 1080},
                Page_Layout{2, "splash-page", {{"blue", 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 1080, 1080}};
    }

    Temp_Dir work;
    const std::string red = work.file("red.png");
    const std::string blue = work.file("blue.png");
    Temp_Dir tmp;
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    Panel_Map<Panel_Image> images;
};

// The files an export makes stay within the bounds its disk budget counts
// them at, even when nothing compresses: noise pages as the export writes
// them (PNG and JPEG), the PDF img2pdf makes of such pages, and a zip of
// the pages, ComicInfo.xml and random bytes that zipfile deflates.
TEST_F(Export_Real_Tools, the_files_made_stay_within_the_bounds_they_count_at) {
    const std::string pages = work.file("pages");
    fs::create_directory(pages);
    std::vector<std::string> pngs;
    std::vector<std::uint64_t> png_sizes;
    for (const std::string name : {"page_001", "page_002"}) {
        const std::string png = work.file(name + std::string(".png"));
        const std::string jpeg = pages + "/" + name + ".jpg";
        const Process_Result drawn =
            run_process({image_command(), "-size", "1080x1080", "xc:", "+noise", "Random", "(", "+clone", "-depth",
                         "8", "-quality", "90", "-define", JPEG_CODING_DEFINE, "-write", "JPEG:" + jpeg, "+delete",
                         ")", "-define", PNG_COMPRESSION_DEFINE, "PNG24:" + png});
        ASSERT_TRUE(drawn.succeeded()) << drawn.err;
        EXPECT_LE(fs::file_size(png), page_file_bound(1080, 1080, false));
        EXPECT_LE(fs::file_size(jpeg), page_file_bound(1080, 1080, true));
        pngs.push_back(png);
        png_sizes.push_back(fs::file_size(png));
    }
    const std::string pdf = work.file("comic.pdf");
    std::vector<std::string> args{"img2pdf", "--imgsize", "300dpix300dpi", "-o", pdf, "--rotation=none", "--"};
    args.insert(args.end(), pngs.begin(), pngs.end());
    const Process_Result made = run_process(args);
    ASSERT_TRUE(made.succeeded()) << made.err;
    EXPECT_LE(fs::file_size(pdf), pdf_size_bound(png_sizes));

    ASSERT_TRUE(is_ok(write_comic_info_xml(pages, 2)));
    const Process_Result noise = run_process({"head", "-c", "1048576", "/dev/urandom"});
    ASSERT_TRUE(noise.succeeded());
    test::write_file(pages + "/noise.webp", noise.out);
    const std::string zip = work.file("comic.cbz");
    ASSERT_TRUE(is_ok(zip_directory_with_python(zip, pages, true)));
    const std::vector<std::uint64_t> entries = archive_entry_sizes(pages, true);
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_LE(fs::file_size(zip), zip_size_bound(entries));
}

// The real ImageMagick under the export's folder puts a pixel cache on disk
// into the folder, nowhere else.
TEST_F(Export_Real_Tools, image_tool_keeps_its_temporary_files_in_the_export_folder) {
    const std::string folder = work.file("magick");
    ASSERT_TRUE(is_ok(prepare_image_command_folder(folder)));
    const std::vector<Env_Setting> env = image_command_folder_environment(folder);
    // No memory for pixels: the cache goes to a file, which the debug log names.
    const Process_Result cached = run_process(
        {image_command(), "-limit", "memory", "0", "-limit", "map", "0", "-size", "64x64", "xc:white", "-debug",
         "cache", "null:/dev/null"},
        std::nullopt, env);
    ASSERT_TRUE(cached.succeeded()) << cached.err;
    EXPECT_NE(cached.err.find("(" + folder + "/magick-"), std::string::npos) << cached.err;
    EXPECT_EQ(cached.err.find("(/tmp/magick-"), std::string::npos) << cached.err;
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// The export holds every limit ImageMagick itself takes, from whichever of
// its policy files and in whatever form: a panel draws exactly when
// ImageMagick alone, under the same files, reads it. The files are the
// test's own, in its own MAGICK_CONFIGURE_PATH, HOME and XDG_CONFIG_HOME
// (read after the system's policy, whose limits come first). A width
// limit here stays above the page's 1080 pixels, below a panel's 3200;
// the system's own limits hold too (a panel wider than the system allows).
TEST_F(Export_Real_Tools, the_export_holds_every_limit_imagemagick_takes) {
    const std::string wide = work.file("wide.png");
    const std::string webp = work.file("panel.webp");
    ASSERT_TRUE(run_process({image_command(), "-size", "3200x10", "xc:green", wide}).succeeded());
    ASSERT_TRUE(run_process({image_command(), "-size", "16x12", "xc:green", webp}).succeeded());
    images["wide"] = Panel_Image{"file://" + wide, 3200, 10, 3, ""};
    images["webp"] = Panel_Image{"file://" + webp, 16, 12, 4, ""};
    // Wider than the system's own width limit, where it names one (Debian: 16,000).
    const std::string wider = work.file("wider.png");
    test::write_file(wider, test::png_with_data(20000, 1, 8, 0, false, test::zlib_stored('\0' + std::string(20000, '\x80'))));
    images["wider"] = Panel_Image{"file://" + wider, 20000, 1, 5, ""};

    const auto rule = [](const std::string& attributes) {
        return "<policymap>\n  <policy domain=\"resource\" " + attributes + "/>\n</policymap>\n";
    };
    struct Case {
        const char* name;
        const char* place;  // "configure", "home", "xdg" or "" (none of the test's)
        std::string policy;
        const char* panel;
        // As ImageMagick alone reads it; none where the system's policy decides.
        std::optional<bool> drawn;
    };
    const Case cases[] = {
        {"a width rule", "configure", rule("name=\"width\" value=\"3000\""), "wide", false},
        {"a rule inside a processing instruction", "configure",
         "<policymap><?pi <policy domain=\"resource\" name=\"width\" value=\"3000\"/> ?></policymap>", "wide", false},
        {"a prefixed attribute name", "configure", rule("x:name=\"width\" value=\"3000\""), "wide", false},
        {"a hex value with an exponent", "configure", rule("name=\"width\" value=\"0xBB8p4\""), "wide", false},
        {"backtick quotes", "configure", rule("name=`width` value=`3000`"), "wide", true},
        {"a higher width", "configure", rule("name=\"width\" value=\"1TP\""), "wide", true},
        {"a coder turned off", "configure",
         "<policymap><policy domain=\"coder\" rights=\"none\" pattern=\"WEBP\"/></policymap>\n", "webp", false},
        // Read after the system's policy: it holds where that names no width.
        {"a width in HOME", "home", rule("name=\"width\" value=\"3000\""), "wide", std::nullopt},
        {"a width in XDG_CONFIG_HOME", "xdg", rule("name=\"width\" value=\"3000\""), "wide", std::nullopt},
        {"the system's own limits", "", "", "wider", std::nullopt},
        {"the system's own limits, a small panel", "", "", "red", true},
    };
    Export_Options opts;
    opts.format = Export_Format::PNG;
    opts.page_size = Page_Size_Name::Square;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir places;
        const std::string place = c.place;
        const std::string folder = place == "configure" ? places.file("configure")
                                   : place == "home"    ? places.file("home/.config/ImageMagick")
                                   : place == "xdg"     ? places.file("xdg/ImageMagick")
                                                        : "";
        if (!folder.empty()) {
            fs::create_directories(folder);
            test::write_file(folder + "/policy.xml", c.policy);
        }
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", place == "configure" ? std::optional<std::string>(folder)
                                                                                : std::nullopt);
        const Scoped_Env home("HOME", places.file("home"));
        const Scoped_Env xdg("XDG_CONFIG_HOME", places.file("xdg"));
        const std::string panel(file_url_path(images[c.panel].url));
        const bool alone = run_process({image_command(), panel, "null:/dev/null"}).succeeded();
        if (c.drawn) {
            EXPECT_EQ(alone, *c.drawn);
        }
        const std::vector<Page_Layout> one_page{
            Page_Layout{1, "splash-page", {{c.panel, 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 1080, 1080}};
        const App_Error err = export_comic(work.file("pages.zip"), one_page, images, opts);
        EXPECT_EQ(is_ok(err), alone) << err.message;
        if (!alone) {
            EXPECT_TRUE(err.message.starts_with("failed to render page 1, panel " + std::string(c.panel) + " (" + panel +
                                                "): "))
                << err.message;
        }
    }
}

// A cell that reaches past the page is drawn exactly as its picture
// stretched to the whole cell and cut by the page's edges: the page's call
// (which makes only the part on the page) gives the same pixels as the
// whole stretch composed at the cell's corner, whether or not the cell's
// size and the source's share a small step, for cells up to a few pages wide.
TEST_F(Export_Real_Tools, a_cell_past_the_page_equals_its_whole_stretch_cut_by_the_page) {
    const std::string im = image_command();
    const std::string plasma = work.file("plasma.png");
    ASSERT_TRUE(run_process({im, "-seed", "5", "-size", "337x211", "plasma:fractal", "-blur", "0x2", plasma}).succeeded());
    struct Case {
        const char* name;
        Cell_Pixels cell;
    };
    // On a 400 x 400 page.
    const Case cases[] = {
        {"past the right edge, a small step", {200, 4, 674, 422}},  // 2 x 337, 2 x 211
        {"past the left edge, no small step", {-100, 4, 401, 399}},
        {"past the bottom, no small step", {4, 300, 390, 413}},
        {"two pages wide, both sides off", {-500, -100, 801, 799}},
        {"four pages wide", {-700, 4, 1599, 380}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel_Render_Entry entry = placed_panel(plasma, c.cell, 400, 400, 337, 211);
        ASSERT_TRUE(entry.cut.cut);
        const std::string page = work.file("cut.png");
        ASSERT_TRUE(run_process(compose_words(im, 400, 400, {entry}, page, Page_Encoding{})).succeeded());
        const std::string whole = work.file("whole.png");
        const auto signed_text = [](std::int64_t v) { return (v < 0 ? "-" : "+") + std::to_string(v < 0 ? -v : v); };
        ASSERT_TRUE(run_process({im, "-size", "400x400", "xc:white", "(", plasma, "-resize",
                                 std::to_string(c.cell.pw) + "x" + std::to_string(c.cell.ph) + "!", ")", "-geometry",
                                 signed_text(c.cell.px) + signed_text(c.cell.py), "-composite", "PNG24:" + whole})
                        .succeeded());
        const Process_Result compared = run_process({"compare", "-metric", "AE", page, whole, "null:"});
        EXPECT_EQ(compared.err, "0") << c.name;
    }
}

// The probe that looks for the image behind a failed page reads each image
// alone and writes nothing, whatever files the working folder holds: a file
// named "null:" there once made every probe fail.
TEST_F(Export_Real_Tools, a_probe_reads_its_image_whatever_the_working_folder_holds) {
    Temp_Dir cwd;
    test::write_file(cwd.file("null:"), "image");
    Panel_Render_Entry entry;
    entry.pw = 8;
    entry.ph = 6;
    for (const auto& [path, reads] : {std::pair{red, true}, std::pair{work.file("missing.png"), false}}) {
        entry.path = path;
        std::vector<std::string> argv{"sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", cwd.path()};
        for (const std::string& w : probe_words(image_command(), entry)) argv.push_back(w);
        EXPECT_EQ(run_process(argv).succeeded(), reads) << path;
    }
    EXPECT_EQ(test::read_file(cwd.file("null:")), "image");
}

TEST_F(Export_Real_Tools, two_panel_page_has_the_known_colours_in_their_cells) {
    Temp_Dir render;
    const Result<std::string> page =
        render_page_to_image(two_pages()[0], images, render.path(), 0, Page_Size_Name::Square, image_command());
    ASSERT_TRUE(page.is_ok()) << page.error.message;
    EXPECT_EQ(page.value, render.file("page_001.png"));
    EXPECT_EQ(png_depth_and_colour_type(page.value), std::make_pair(8, 2));
    EXPECT_EQ(tool_output({image_command(), page.value, "-format", "%wx%h", "info:"}), "1080x1080");
    struct Sample {
        int x, y;
        const char* colour;
    };
    // Red fills 4..535 across, blue 544..1075, both 4..1075 down.
    const Sample samples[] = {{2, 2, "FFFFFF"},     {4, 4, "FF0000"},     {270, 540, "FF0000"}, {535, 1075, "FF0000"},
                              {536, 540, "FFFFFF"}, {540, 540, "FFFFFF"}, {544, 4, "0000FF"},   {810, 540, "0000FF"},
                              {1075, 1075, "0000FF"}, {1077, 540, "FFFFFF"}, {540, 1078, "FFFFFF"}};
    for (const Sample& s : samples) EXPECT_EQ(pixel(page.value, s.x, s.y), s.colour) << s.x << "," << s.y;
}

// A page that lists one panel 20,000 times in one place draws it once: the
// page comes out with the panel in its cell, in one short call.
TEST_F(Export_Real_Tools, a_panel_listed_twenty_thousand_times_in_one_place_is_drawn_once) {
    Page_Layout layout{1, "custom", {}, 1080, 1080};
    for (int i = 0; i < 20000; ++i) layout.panels.push_back({"red", 1, {0.0f, 0.0f, 0.5f, 1.0f}});
    Temp_Dir render;
    const Result<std::string> page =
        render_page_to_image(layout, images, render.path(), 0, Page_Size_Name::Square, image_command());
    ASSERT_TRUE(page.is_ok()) << page.error.message;
    EXPECT_EQ(pixel(page.value, 270, 540), "FF0000");
    EXPECT_EQ(pixel(page.value, 810, 540), "FFFFFF");
}

// Each page is drawn in one ImageMagick call now. It must give exactly the
// pages of the former two steps: every panel resized into a PNG file of its
// own, then those files composed on the page (and, for CBZ, that PNG page
// converted to JPEG). The page mixes the kinds of panel images there are: a
// photo shown in two cells, partly transparent 8- and 16-bit PNGs, a CMYK
// JPEG, a grey PNG and a white placeholder, with overlapping cells.
TEST_F(Export_Real_Tools, one_call_pages_equal_the_former_two_step_pages_pixel_for_pixel) {
    const std::string im = image_command();
    const auto make = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{im};
        argv.insert(argv.end(), args.begin(), args.end());
        const Process_Result run = run_process(argv);
        ASSERT_TRUE(run.succeeded()) << run.err;
    };
    const std::string photo = work.file("photo.jpg"), alpha8 = work.file("alpha8.png"),
                      alpha16 = work.file("alpha16.png"), cmyk = work.file("cmyk.jpg"), grey = work.file("grey.png"),
                      white = work.file("white.png");
    make({"-seed", "7", "-size", "320x240", "plasma:fractal", "-quality", "92", photo});
    make({"-size", "200x150", "gradient:orange-navy", "(", "-size", "200x150", "gradient:white-black", ")", "-alpha",
          "off", "-compose", "copy_opacity", "-composite", "-depth", "8", "PNG32:" + alpha8});
    make({"-size", "150x200", "gradient:lime-purple", "(", "-size", "150x200", "radial-gradient:white-black", ")",
          "-alpha", "off", "-compose", "copy_opacity", "-composite", "-depth", "16", "PNG64:" + alpha16});
    make({photo, "-colorspace", "CMYK", cmyk});
    make({"-size", "90x90", "gradient:white-gray20", "-colorspace", "Gray", grey});
    make({"-size", "64x64", "xc:white", white});

    Panel_Map<Panel_Image> these;
    const std::pair<const char*, std::string> sources[] = {{"photo", photo}, {"alpha8", alpha8}, {"alpha16", alpha16},
                                                         {"cmyk", cmyk},   {"grey", grey},     {"white", white}};
    for (const auto& [id, path] : sources) these[id] = Panel_Image{"file://" + path, 1, 1, 1, ""};
    const Page_Layout layout{1, "custom",
                             {{"photo", 1, {0.02f, 0.02f, 0.47f, 0.3f}},
                              {"alpha8", 2, {0.4f, 0.1f, 0.55f, 0.3f}},
                              {"alpha16", 3, {0.05f, 0.35f, 0.6f, 0.25f}},
                              {"cmyk", 4, {0.5f, 0.45f, 0.45f, 0.3f}},
                              {"grey", 5, {0.02f, 0.7f, 0.3f, 0.28f}},
                              {"photo", 6, {0.35f, 0.78f, 0.3f, 0.2f}},
                              {"white", 7, {0.7f, 0.8f, 0.25f, 0.15f}}},
                             800, 1280};

    // The same page without transparent panels (most pages are like this).
    Page_Layout opaque = layout;
    std::erase_if(opaque.panels, [](const Page_Layout_Panel& p) { return p.panel_id.starts_with("alpha"); });

    // The former two steps, for one page: its PNG and its JPEG.
    const Page_Dimensions page = get_page_dimensions(Page_Size_Name::Webtoon);
    int n = 0;
    const auto former = [&](const Page_Layout& l, const std::string& name) {
        std::vector<std::string> compose{"-size", std::to_string(page.width) + "x" + std::to_string(page.height),
                                         "xc:white"};
        for (const Page_Layout_Panel& panel : l.panels) {
            const Cell_Pixels cell = cell_in_pixels(panel.layout_cell, page.width, page.height);
            const std::string resized = work.file("resized_" + std::to_string(++n) + ".png");
            make({these[panel.panel_id].url.substr(7), "-resize",
                  std::to_string(cell.pw) + "x" + std::to_string(cell.ph) + "!", resized});
            compose.insert(compose.end(), {resized, "-geometry",
                                           "+" + std::to_string(cell.px) + "+" + std::to_string(cell.py),
                                           "-composite"});
        }
        compose.push_back("PNG24:" + work.file(name + ".png"));
        make(compose);
        // CBZ pages at quality 90, with ImageMagick's own chroma sampling,
        // with tables fitted to the page (ImageMagick's default) and with the
        // standard ones.
        make({work.file(name + ".png"), "-quality", "90", work.file(name + ".jpg")});
        make({work.file(name + ".png"), "-quality", "90", "-define", "jpeg:optimize-coding=false",
              work.file(name + "_standard.jpg")});
    };
    former(layout, "former_1");
    former(opaque, "former_2");

    // The export, both ways that keep the page images.
    const std::vector<Page_Layout> layouts{layout, opaque};
    const std::string pages_zip = work.file("pages.zip"), cbz = work.file("comic.cbz");
    ASSERT_EQ(export_comic(pages_zip, layouts, these, {Export_Format::PNG, Page_Size_Name::Webtoon, 300, 90}), ok());
    ASSERT_EQ(export_comic(cbz, layouts, these, {Export_Format::CBZ, Page_Size_Name::Webtoon, 300, 90}), ok());
    ASSERT_TRUE(run_process({"unzip", "-q", pages_zip, "-d", work.file("png")}).succeeded());
    ASSERT_TRUE(run_process({"unzip", "-q", cbz, "-d", work.file("cbz")}).succeeded());

    for (const char* number : {"1", "2"}) {
        const std::string now = work.file(std::string("png/page_00") + number + ".png");
        const std::string was = work.file(std::string("former_") + number);
        EXPECT_EQ(png_depth_and_colour_type(now), std::make_pair(8, 2));
        // Written at zlib's fastest level, with the pixels of the default level.
        EXPECT_EQ(png_zlib_level(now), 0) << "page " << number;
        const Process_Result differ = run_process({"compare", "-metric", "AE", was + ".png", now, "null:"});
        EXPECT_EQ(differ.err, "0") << "page " << number;
        EXPECT_EQ(tool_output({"identify", "-format", "%[jpeg:sampling-factor]",
                               work.file(std::string("cbz/page_00") + number + ".jpg")}),
                  "1x1,1x1,1x1");
        const std::string jpeg = work.file(std::string("cbz/page_00") + number + ".jpg");
        EXPECT_TRUE(test::read_file(jpeg) == test::read_file(was + "_standard.jpg")) << "page " << number;
        // The pixels of the default coding's page.
        const Process_Result same = run_process({"compare", "-metric", "AE", was + ".jpg", jpeg, "null:"});
        EXPECT_EQ(same.err, "0") << "page " << number;
    }
    EXPECT_TRUE(temp_folders(tmp.path()).empty());
}

TEST_F(Export_Real_Tools, pdf_cbz_and_png_archive_pass_independent_checks) {
    const std::vector<Page_Layout> layouts = two_pages();
    const std::string pdf = work.file("out/comic.pdf");
    ASSERT_EQ(export_comic(pdf, layouts, images, {Export_Format::PDF, Page_Size_Name::Square, 300, 90}), ok());
    const std::string info = tool_output({"pdfinfo", pdf});
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    // Square pages are 1080 pixels at 72 dpi: 1080 points.
    EXPECT_NE(info.find("Page size:       1080 x 1080 pts"), std::string::npos) << info;
    EXPECT_TRUE(run_process({"qpdf", "--check", pdf}).succeeded());

    const std::string list_program =
        "import sys,zipfile,xml.etree.ElementTree as E\n"
        "z=zipfile.ZipFile(sys.argv[1]); print(z.namelist())\n"
        "for n in z.namelist():\n"
        "  d=z.read(n)\n"
        "  if n.endswith('.xml'): r=E.fromstring(d); print(r.find('Title').text, r.find('PageCount').text)\n"
        "  else: print(n, d[:4].hex())";
    const std::string cbz = work.file("out/comic.cbz");
    ASSERT_EQ(export_comic(cbz, layouts, images, {Export_Format::CBZ, Page_Size_Name::Square, 300, 90}), ok());
    EXPECT_TRUE(run_process({"unzip", "-tq", cbz}).succeeded());
    EXPECT_EQ(tool_output({"python3", "-c", list_program, cbz}),
              "['ComicInfo.xml', 'page_001.jpg', 'page_002.jpg']\nGenerated Comic 2\n"
              "page_001.jpg ffd8ffe0\npage_002.jpg ffd8ffe0\n");

    const std::string zip = work.file("out/pages.zip");
    ASSERT_EQ(export_comic(zip, layouts, images, {Export_Format::PNG, Page_Size_Name::Square, 300, 90}), ok());
    EXPECT_TRUE(run_process({"unzip", "-tq", zip}).succeeded());
    EXPECT_EQ(tool_output({"python3", "-c", list_program, zip}),
              "['page_001.png', 'page_002.png']\npage_001.png 89504e47\npage_002.png 89504e47\n");
    EXPECT_TRUE(run_process({"unzip", "-q", zip, "page_002.png", "-d", work.file("unzipped")}).succeeded());
    EXPECT_EQ(pixel(work.file("unzipped/page_002.png"), 540, 540), "0000FF");

    EXPECT_TRUE(temp_folders(tmp.path()).empty());
}

// A TMPDIR whose name ImageMagick would read as its own syntax (a "%d" it
// writes as a scene number, "%s", a "[1]" frame, a leading "-" of an
// option) holds the export's work like any other: every format succeeds,
// its pages are those drawn in the private folder, and nothing is written
// beside TMPDIR (where "pct%d" would put the pages into "pct0").
TEST_F(Export_Real_Tools, a_tmpdir_named_with_imagemagick_syntax_holds_the_export) {
    const std::string place = work.file("place");
    fs::create_directories(place + "/pct0");  // where "%d" would lead
    const Scoped_Cwd cwd(place);
    struct Case {
        std::string tmpdir;  // the variable's value, from the working folder when not absolute
        std::string folder;  // the folder it names, in place
        std::vector<Export_Format> formats;
    };
    const Case cases[] = {
        {place + "/pct%d", "pct%d", {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}},
        {place + "/s%s%%x%[w]", "s%s%%x%[w]", {Export_Format::CBZ}},
        {place + "/b[1]", "b[1]", {Export_Format::PNG}},
        {"-u%d[0]", "-u%d[0]", {Export_Format::PDF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        fs::create_directories(place + "/" + c.folder);
        const Scoped_Env tmpdir("TMPDIR", c.tmpdir);
        for (const Export_Format format : c.formats) {
            SCOPED_TRACE(static_cast<int>(format));
            const std::string out = work.file("out/comic" + std::to_string(static_cast<int>(format)));
            const App_Error err = export_comic(out, two_pages(), images, {format, Page_Size_Name::Square, 300, 90});
            ASSERT_EQ(err, ok()) << err.message;
            if (format == Export_Format::PNG) {
                const std::string unzipped = work.file("unzipped");
                ASSERT_TRUE(run_process({"unzip", "-oq", out, "-d", unzipped}).succeeded());
                EXPECT_EQ(pixel(unzipped + "/page_001.png", 270, 540), "FF0000");
                EXPECT_EQ(pixel(unzipped + "/page_002.png", 540, 540), "0000FF");
                fs::remove_all(unzipped);
            } else if (format == Export_Format::CBZ) {
                EXPECT_TRUE(run_process({"unzip", "-tq", out}).succeeded());
            } else {
                const std::string info = tool_output({"pdfinfo", out});
                EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
            }
            fs::remove(out);
        }
        // Nothing stays in TMPDIR, and nothing was made beside it.
        for (const auto& entry : fs::directory_iterator(place)) {
            EXPECT_TRUE(fs::is_empty(entry.path())) << entry.path();
        }
    }
}

// A panel whose picture's file name is no UTF-8 keeps it through a save and
// a reopen (the project file holds those bytes as percent escapes), and the
// export of the reopened project draws it.
TEST_F(Export_Real_Tools, a_picture_whose_name_is_no_utf8_exports_after_save_and_reopen) {
    const std::string odd = work.file("pic\xff%d.png");
    fs::copy_file(red, odd);
    Comic_State state = new_initial_state();
    state.panel_images["p1"] = Panel_Image{"file://" + odd, 16, 12, 1, ""};
    state.page_layouts = {Page_Layout{1, "splash-page", {{"p1", 1, {0.0f, 0.0f, 1.0f, 1.0f}}}, 1080, 1080}};
    const std::string project = work.file("p.comic.json");
    ASSERT_EQ(save_project(project, state), ok());
    const Result<Comic_State> reopened = load_project(project);
    ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
    EXPECT_EQ(reopened.value.panel_images.at("p1").url, "file://" + odd);
    const std::string zip = work.file("pages.zip");
    const App_Error err = export_comic(zip, reopened.value.page_layouts, reopened.value.panel_images,
                                       {Export_Format::PNG, Page_Size_Name::Square, 300, 90});
    ASSERT_EQ(err, ok()) << err.message;
    ASSERT_TRUE(run_process({"unzip", "-q", zip, "-d", work.file("unzipped")}).succeeded());
    EXPECT_EQ(pixel(work.file("unzipped/page_001.png"), 540, 540), "FF0000");
}

TEST_F(Export_Real_Tools, an_a4_comic_prints_as_a4) {
    const std::vector<Page_Layout> layouts{
        Page_Layout{1, "splash-page", {{"red", 1, {0.02f, 0.02f, 0.96f, 0.96f}}}, 2480, 3508}};
    const std::string pdf = work.file("a4.pdf");
    ASSERT_EQ(export_comic(pdf, layouts, images, {Export_Format::PDF, Page_Size_Name::A4, 300, 90}), ok());
    const std::string info = tool_output({"pdfinfo", pdf});
    EXPECT_NE(info.find("Page size:       595.2 x 841.92 pts (A4)"), std::string::npos) << info;
}

// Text from a project file or the environment reaches the generated
// scripts only as data: the panel ids, the image paths and the temp folder
// all carry shell syntax here, and nothing of it runs.
TEST_F(Export_Real_Tools, shell_syntax_in_ids_paths_and_temp_folder_runs_nothing) {
    Scoped_Cwd cwd(work.path());
    const std::string hostile_dir = work.file("t $(touch X1) `touch X2` \"q\" \\ end");
    fs::create_directories(hostile_dir);
    Scoped_Env hostile_tmp("TMPDIR", hostile_dir);
    const std::string hostile_image = work.file("a\"$(touch X3)\"`touch X4`.png");
    fs::copy_file(red, hostile_image);
    Panel_Map<Panel_Image> these{
        {"a\"$(touch X5)\"", Panel_Image{"file://" + hostile_image, 1, 1, 1, ""}},
        {"../../up/../x", Panel_Image{"file://blue.png", 1, 1, 1, ""}},  // relative to the working folder
    };
    const std::vector<Page_Layout> layouts{
        Page_Layout{1, "grid-2x2", {{"a\"$(touch X5)\"", 1, {0.0f, 0.0f, 0.5f, 1.0f}},
                                    {"../../up/../x", 2, {0.5f, 0.0f, 0.5f, 1.0f}}}, 1080, 1080}};
    ASSERT_EQ(export_comic("pages.zip", layouts, these, {Export_Format::PNG, Page_Size_Name::Square, 300, 90}), ok());
    for (const char* marker : {"X1", "X2", "X3", "X4", "X5"}) EXPECT_FALSE(test::file_exists(marker)) << marker;
    EXPECT_FALSE(test::file_exists(fs::path(work.path()).parent_path() / "up"));
    EXPECT_TRUE(temp_folders(hostile_dir).empty());
    ASSERT_TRUE(run_process({"unzip", "-q", "pages.zip", "-d", "unzipped"}).succeeded());
    EXPECT_EQ(pixel("unzipped/page_001.png", 270, 540), "FF0000");
    EXPECT_EQ(pixel("unzipped/page_001.png", 810, 540), "0000FF");
}

// A panel image's name is only a name: ImageMagick reads a copy of the
// checked bytes under a name of the export's own, with their format given,
// so names it would read as its own syntax (a "[1]" frame, a "*" pattern)
// export as any other, each drawn from its own file.
TEST_F(Export_Real_Tools, panel_names_that_imagemagick_reads_as_syntax_export) {
    Scoped_Cwd cwd(work.path());
    fs::copy_file(red, work.file("panel [1].png"));
    fs::copy_file(blue, work.file("panel*.png"));
    make_image(work.file("panel1.png"), "lime");  // what "[1]" or "*" would pick instead
    Panel_Map<Panel_Image> these{
        {"bracket", Panel_Image{"file://" + work.file("panel [1].png"), 16, 12, 1, ""}},
        {"star", Panel_Image{"file://panel*.png", 16, 12, 2, ""}},  // relative to the working folder
    };
    const std::vector<Page_Layout> layouts{
        Page_Layout{1, "grid-2x2", {{"bracket", 1, {0.0f, 0.0f, 0.5f, 1.0f}}, {"star", 2, {0.5f, 0.0f, 0.5f, 1.0f}}},
                    1080, 1080}};
    const App_Error err =
        export_comic("pages.zip", layouts, these, {Export_Format::PNG, Page_Size_Name::Square, 300, 90});
    ASSERT_EQ(err, ok()) << err.message;
    ASSERT_TRUE(run_process({"unzip", "-q", "pages.zip", "-d", "unzipped"}).succeeded());
    EXPECT_EQ(pixel("unzipped/page_001.png", 270, 540), "FF0000");
    EXPECT_EQ(pixel("unzipped/page_001.png", 810, 540), "0000FF");
}

// What ImageMagick draws is what was checked: panel images swapped once
// the first ImageMagick call starts (after every check), one for a FIFO and
// one for a PNG of another colour whose zTXt inflates to 8 MB (which
// ImageMagick inflates whole; the check refuses it), change nothing: the
// export ends as with the originals. A call that read the FIFO would wait
// for ever: each call is bounded, so such a fault fails the test in time.
TEST_F(Export_Real_Tools, panel_images_swapped_after_their_check_change_nothing) {
    const std::optional<std::string> real = find_on_path(image_command());
    ASSERT_TRUE(real.has_value());
    std::string lime = work.file("lime.png");
    make_image(lime, "lime");
    EXPECT_EQ(pixel(lime, 1, 1), "00FF00");
    std::string bytes = test::read_file(lime);
    const std::size_t iend = bytes.find("IEND") - 4;
    bytes.insert(iend, test::png_chunk("zTXt", std::string("Comment\0\0", 9) + test::zlib_zeros(8 << 20)));
    const std::string inflating = work.file("inflating.png");
    test::write_file(inflating, bytes);
    EXPECT_EQ(pixel(inflating, 1, 1), "00FF00");

    const std::vector<Page_Layout> layouts{
        Page_Layout{1, "grid-2x2", {{"red", 1, {0.0f, 0.0f, 0.5f, 1.0f}}, {"blue", 2, {0.5f, 0.0f, 0.5f, 1.0f}}}, 1080, 1080},
        Page_Layout{2, "grid-2x2", {{"blue", 1, {0.0f, 0.0f, 0.5f, 1.0f}}, {"red", 2, {0.5f, 0.0f, 0.5f, 1.0f}}}, 1080, 1080}};
    test::Fake_Programs fakes(true);
    fakes.add(image_command(), "if [ \"$n\" = 0 ]; then\n"
                               "  rm -f \"$SWAP_FIFO\" \"$SWAP_PNG\" && mkfifo \"$SWAP_FIFO\" && cp \"$SWAPPED_IN\" \"$SWAP_PNG\"\n"
                               "fi\nexec timeout 20 " + *real + " \"$@\"");
    const Scoped_Env fifo("SWAP_FIFO", red);
    const Scoped_Env png("SWAP_PNG", blue);
    const Scoped_Env swapped_in("SWAPPED_IN", inflating);
    const App_Error err =
        export_comic(work.file("pages.zip"), layouts, images, {Export_Format::PNG, Page_Size_Name::Square, 300, 90});
    ASSERT_EQ(err, ok()) << err.message;
    ASSERT_EQ(test::file_kind(red), "fifo");  // the swap took place
    ASSERT_TRUE(run_process({"unzip", "-q", work.file("pages.zip"), "-d", work.file("unzipped")}).succeeded());
    EXPECT_EQ(pixel(work.file("unzipped/page_001.png"), 270, 540), "FF0000");
    EXPECT_EQ(pixel(work.file("unzipped/page_001.png"), 810, 540), "0000FF");
    EXPECT_EQ(pixel(work.file("unzipped/page_002.png"), 270, 540), "0000FF");
    EXPECT_EQ(pixel(work.file("unzipped/page_002.png"), 810, 540), "FF0000");
    EXPECT_TRUE(temp_folders(tmp.path()).empty());
}

// ImageMagick runs in the export's own folder, yet a MAGICK_CONFIGURE_PATH
// that names folders from the working folder holds for the export as for
// ImageMagick run in the working folder: a policy that forbids PNG in a
// relative folder, or in the working folder named by an empty entry, makes
// both refuse; a list that does not name where the policy is lets both draw.
TEST_F(Export_Real_Tools, a_relative_configure_path_holds_for_the_export_as_for_imagemagick) {
    Scoped_Cwd cwd(work.path());
    fs::create_directories("imconf");
    const std::string forbid_png = "<policymap><policy domain=\"coder\" rights=\"none\" pattern=\"PNG\"/></policymap>\n";
    struct Case {
        const char* given;
        const char* policy_folder;  // where the policy is, relative to the working folder
        bool drawn;
    };
    const Case cases[] = {
        {"imconf", "imconf", false},
        {"./imconf/", "imconf", false},
        {"", ".", false},
        {"/nowhere::elsewhere", ".", false},
        {"imconf", ".", true},
        {"/nowhere", "imconf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " with the policy in " + c.policy_folder);
        const std::string policy = std::string(c.policy_folder) + "/policy.xml";
        test::write_file(policy, forbid_png);
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", std::string(c.given));
        const bool alone = run_process({image_command(), red, "null:/dev/null"}).succeeded();
        EXPECT_EQ(alone, c.drawn);
        const App_Error err =
            export_comic(work.file("pages.zip"), two_pages(), images, {Export_Format::PNG, Page_Size_Name::Square, 300, 90});
        EXPECT_EQ(is_ok(err), alone) << err.message;
        fs::remove(policy);
    }
}

}  // namespace
}  // namespace inkloom
