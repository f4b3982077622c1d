// A layout cell as a project file holds it, from the open to the Layout
// screen's validation badges, the exported page (real ImageMagick) and a
// save that opens again.

#include <bit>
#include <filesystem>

#include <gtest/gtest.h>

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/storage.h"
#include "gui/view_helpers/layout_validation.h"
#include "shared/process.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Env;
using test::Temp_Dir;
namespace fs = std::filesystem;

// The image tool the export itself would start.
std::string image_command() { return resolve_image_command().value; }

// The colour of one pixel as "RRGGBB".
std::string pixel(const std::string& image, int x, int y) {
    const Process_Result run = run_process({image_command(), image, "-depth", "8", "-format",
                                            "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
    EXPECT_TRUE(run.succeeded()) << run.err;
    return run.out;
}

// A project of one square page (1080 x 1080) whose one panel, with a red
// image, has the given layout_cell member text ("" for none).
std::string project_text(const std::string& red_png, const std::string& cell_member) {
    return R"({"schemaVersion": 1, "state": {"page_size": 4,
        "panel_images": {"p1": {"url": "file://)" +
           red_png + R"("}},
        "page_layouts": [{"page_number": 1, "pattern_id": "custom", "width": 1080, "height": 1080,
                          "panels": [{"panel_id": "p1", "panel_number": 1)" +
           (cell_member.empty() ? "" : ", \"layout_cell\": " + cell_member) + "}]}]}}";
}

struct Cell_Row {
    const char* name;
    std::string cell;              // the layout_cell member's text
    std::string refusal;           // why the open fails to decode it, or empty when it opens
    std::int64_t bounds_violations = 0;
    int red_from = 0, red_to = -1;  // the red columns of the exported page's middle row (none when to < from)
};

// Missing and zero cells open and draw nothing; cells off the page open,
// count on the Layout screen by its rule (x < 0, y < 0, or an end past
// 1.001) and are drawn as a whole cell that the page's edges cut (no
// gutter at an edge that cuts them); a number that is not finite is
// refused. Whatever opens saves to a file that opens again with what the
// first open held, to the bit, badges included.
TEST(LayoutCellRows, OpenValidateExportAndSaveAgain) {
    const Cell_Row rows[] = {
        {"missing", "", "", 0, 0, -1},
        {"zero", R"({"x": 0.25, "y": 0.25, "w": 0, "h": 0})", "", 0, 0, -1},
        {"negative x", R"({"x": -0.25, "y": 0, "w": 0.5, "h": 1})", "", 1, 0, 265},
        {"x just below 0", R"({"x": -1e-9, "y": 0, "w": 0.5, "h": 1})", "", 1, 4, 535},
        {"w 4", R"({"x": 0, "y": 0, "w": 4, "h": 3})", "", 1, 4, 1079},
        {"end at 1.0009", R"({"x": 0, "y": 0, "w": 1.0009, "h": 1})", "", 0, 4, 1075},
        {"end at 1.0011", R"({"x": 0, "y": 0, "w": 1.0011, "h": 1})", "", 1, 4, 1076},
        {"tiny", R"({"x": 0, "y": 0, "w": 1e-30, "h": 1})", "", 0, 0, -1},
        {"NaN", R"({"x": NaN, "y": 0, "w": 0.5, "h": 0.5})",
         "page_layouts[0].panels[0].layout_cell.x: expected a finite number"},
    };
    Temp_Dir work;
    Temp_Dir tmp;
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    const std::string red = work.file("red.png");
    ASSERT_TRUE(run_process({image_command(), "-size", "16x12", "xc:red", red}).succeeded());
    for (const Cell_Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = work.file("cells.comic.json");
        test::write_file(path, project_text(red, row.cell));
        const Result<Comic_State> opened = load_project(path);
        if (!row.refusal.empty()) {
            EXPECT_EQ(opened.error.message, "failed to decode project payload: " + path + ": " + row.refusal);
            continue;
        }
        ASSERT_TRUE(opened.is_ok()) << opened.error.message;
        ASSERT_EQ(opened.value.page_layouts.size(), 1u);
        const Page_Layout& page = opened.value.page_layouts[0];
        const Layout_Validation_Result checked = validate_layout_page(page, opened.value.panel_images);
        EXPECT_EQ(checked.bounds_violations, row.bounds_violations);
        EXPECT_EQ(checked.total_panels, 1);
        EXPECT_EQ(checked.missing_bindings, 0);

        Temp_Dir render;
        const Result<std::string> drawn = render_page_to_image(page, opened.value.panel_images, render.path(), 0,
                                                               Page_Size_Name::Square, image_command());
        ASSERT_TRUE(drawn.is_ok()) << drawn.error.message;
        const bool red_drawn = row.red_to >= row.red_from;
        EXPECT_EQ(pixel(drawn.value, 540, 2), "FFFFFF");
        EXPECT_EQ(pixel(drawn.value, red_drawn ? row.red_from : 540, 540), red_drawn ? "FF0000" : "FFFFFF");
        if (red_drawn) {
            EXPECT_EQ(pixel(drawn.value, row.red_to, 540), "FF0000");
            if (row.red_from > 0) {
                EXPECT_EQ(pixel(drawn.value, row.red_from - 1, 540), "FFFFFF");
            }
            if (row.red_to < 1079) {
                EXPECT_EQ(pixel(drawn.value, row.red_to + 1, 540), "FFFFFF");
            }
        }

        // Saved and opened again: the same page, the same badges.
        const std::string again = work.file("again.comic.json");
        ASSERT_EQ(save_project(again, opened.value), ok());
        const Result<Comic_State> reopened = load_project(again);
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        ASSERT_EQ(reopened.value.page_layouts.size(), 1u);
        ASSERT_EQ(reopened.value.page_layouts[0].panels.size(), 1u);
        const Layout_Cell& was = page.panels[0].layout_cell;
        const Layout_Cell& now = reopened.value.page_layouts[0].panels[0].layout_cell;
        for (const auto& [a, b] : {std::pair{now.x, was.x}, {now.y, was.y}, {now.w, was.w}, {now.h, was.h}}) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)) << a << " " << b;
        }
        EXPECT_EQ(reopened.value, opened.value);
        const Layout_Validation_Result rechecked =
            validate_layout_page(reopened.value.page_layouts[0], reopened.value.panel_images);
        EXPECT_EQ(rechecked.bounds_violations, checked.bounds_violations);
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// How many pixels of two images of one size differ by more than 2% in some
// channel.
long differing_pixels(const std::string& a, const std::string& b) {
    const Process_Result run =
        run_process({"compare", "-metric", "AE", "-fuzz", "2%", a, b, "null:"});
    EXPECT_TRUE(run.started) << run.start_error;
    try {
        return std::stol(run.err);
    } catch (const std::exception&) {
        ADD_FAILURE() << run.err;
        return -1;
    }
}

// A cell at x 0.5, w 1 whose picture is red on its left half and blue on
// its right: the page shows the picture stretched to the whole cell and
// cut by the page's right edge, red from the middle to the edge, exactly
// as the page made by stretching the picture to the cell's pixels and
// composing it at its corner on a white page (pixel by pixel within the
// resampling's rounding), in a PNG archive and in a PDF.
TEST(LayoutCellRows, ACellPastThePageShowsItsPictureCutByThePage) {
    Temp_Dir work;
    Temp_Dir tmp;
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    const std::string picture = work.file("red-blue.png");
    ASSERT_TRUE(run_process({image_command(), "-size", "100x100", "xc:red", "-size", "100x100", "xc:blue", "+append",
                             picture})
                    .succeeded());
    // The square page is 1080 x 1080: the cell is 1072 x 1072 at +544+4.
    const std::string expected = work.file("expected.png");
    ASSERT_TRUE(run_process({image_command(), "-size", "1080x1080", "xc:white", "(", picture, "-resize", "1072x1072!",
                             ")", "-geometry", "+544+4", "-composite", "PNG24:" + expected})
                    .succeeded());
    test::write_file(work.file("cut.comic.json"), project_text(picture, R"({"x": 0.5, "y": 0, "w": 1.0, "h": 1})"));
    const Result<Comic_State> opened = load_project(work.file("cut.comic.json"));
    ASSERT_TRUE(opened.is_ok()) << opened.error.message;

    const std::string zip = work.file("pages.zip");
    ASSERT_EQ(export_comic(zip, opened.value.page_layouts, opened.value.panel_images,
                           {Export_Format::PNG, Page_Size_Name::Square, 300, 90}),
              ok());
    ASSERT_TRUE(run_process({"unzip", "-q", zip, "page_001.png", "-d", work.file("png")}).succeeded());
    const std::string png_page = work.file("png/page_001.png");

    const std::string pdf = work.file("pages.pdf");
    ASSERT_EQ(export_comic(pdf, opened.value.page_layouts, opened.value.panel_images,
                           {Export_Format::PDF, Page_Size_Name::Square, 300, 90}),
              ok());
    // The PDF's page is its one image, taken out as it is stored.
    ASSERT_TRUE(run_process({"pdfimages", "-png", pdf, work.file("pdf_page")}).succeeded());
    const std::string pdf_page = work.file("pdf_page-000.png");

    for (const std::string& page : {png_page, pdf_page}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(differing_pixels(page, expected), 0);
        EXPECT_EQ(pixel(page, 540, 540), "FFFFFF");  // the gutter before the cell
        EXPECT_EQ(pixel(page, 560, 540), "FF0000");
        EXPECT_EQ(pixel(page, 1050, 540), "FF0000");  // red up to the page's edge
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// A cell four pages wide and three high on an A4 page is drawn as its
// part on the page: its PDF comes out, and ImageMagick leaves nothing in
// TMPDIR.
TEST(LayoutCellRows, AHugeCellExportsAsAFullPageCell) {
    Temp_Dir work;
    Temp_Dir tmp;
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    const std::string red = work.file("red.png");
    ASSERT_TRUE(run_process({image_command(), "-size", "16x12", "xc:red", red}).succeeded());
    const std::string path = work.file("huge.comic.json");
    std::string text = project_text(red, R"({"x": 0, "y": 0, "w": 4, "h": 3})");
    test::write_file(path, text);
    const Result<Comic_State> opened = load_project(path);
    ASSERT_TRUE(opened.is_ok()) << opened.error.message;
    const std::string pdf = work.file("huge.pdf");
    const App_Error exported = export_comic(pdf, opened.value.page_layouts, opened.value.panel_images,
                                            {Export_Format::PDF, Page_Size_Name::A4, 300, 90});
    ASSERT_EQ(exported, ok()) << exported.message;
    EXPECT_TRUE(test::file_exists(pdf));
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
}  // namespace inkloom
