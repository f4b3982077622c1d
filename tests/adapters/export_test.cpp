// The export's argument checks, argument vectors, tails and failure
// messages, with fake curl, magick, img2pdf and python3 first (and alone,
// with sh) on PATH.

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/export_page.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "adapters/export_disk_budget.h"
#include "adapters/image_command_folder.h"
#include "adapters/storage.h"
#include "shared/resource_limits.h"
#include "shared/file_names.h"
#include "shared/termination.h"
#include "support/fake_programs.h"
#include "support/hang_guard.h"
#include "support/hostile_services.h"
#include "support/jpeg_streams.h"
#include "support/png_streams.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Env;
using test::Temp_Dir;
namespace fs = std::filesystem;

// Every fake records its call; a call whose "name:arguments" text matches
// the sh pattern in EXPORT_FAIL fails with "<name> failed here".
std::string fail_check(const std::string& name) {
    return "case \"" + name + ":$*\" in $EXPORT_FAIL) echo '" + name + " failed here' >&2; exit 1;; esac\n";
}

std::string output_after_o(const std::string& content) {
    return "out=\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then out=$2; fi; shift; done\n"
           "printf '" + content + "' > \"$out\"\n";
}

const std::string REMOTE_URL = "https://cdn.example/x/img.webp?sig=1";

// The fakes' images hold the header of a 1 x 1 lossless WebP image (so the
// export takes them) and are otherwise nothing ImageMagick could read.
const std::string FAKE_WEBP("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\0", 25);

// The header of a PNG image of width x height pixels (and nothing after it).
std::string png_header(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return bytes + std::string("\x08\x02\0\0\0", 5);
}

Layout_Cell left_half() { return {0.0f, 0.0f, 0.5f, 1.0f}; }
Layout_Cell right_half() { return {0.5f, 0.0f, 0.5f, 1.0f}; }

Page_Layout page(std::int64_t number, std::vector<Page_Layout_Panel> panels) {
    return Page_Layout{number, "grid-2x2", std::move(panels), 1080, 1080};
}

// A call with its "-limit" options after the command's name taken out:
// ImageMagick's thread cap (whose value follows from this machine's
// cores), the pixel limit for width, height and area, and the page's disk.
std::vector<std::string> without_limits(std::vector<std::string> call) {
    const std::string pixels = std::to_string(resource_limits().max_image_pixels);
    std::set<std::string> named;
    while (call.size() > 4 && call[1] == "-limit") {
        const std::string& what = call[2];
        const std::string& value = call[3];
        if (what == "thread") {
            EXPECT_GE(std::stoi(value), 1);
        } else if (what == "width" || what == "height" || what == "area") {
            EXPECT_EQ(value, pixels) << what;
        } else {
            EXPECT_EQ(what, "disk");
            EXPECT_GT(std::stoull(value), 0u);
        }
        named.insert(what);
        call.erase(call.begin() + 1, call.begin() + 4);
    }
    EXPECT_TRUE(named.contains("width") && named.contains("height") && named.contains("area") &&
                named.contains("disk"))
        << testing::PrintToString(call);
    return call;
}

// The page file a magick call writes (its last word without the format prefix).
std::string written_page(const std::vector<std::string>& call) {
    const std::string& last = call.back();
    return last.substr(last.find(':') + 1);
}

class Export_With_Fakes : public testing::Test {
protected:
    Export_With_Fakes() {
        fakes.add("sh", "exec /bin/sh \"$@\"");
        fakes.add("magick", fail_check("magick") + "for a in \"$@\"; do last=$a; done\n"
                                "case \"$last\" in null:*) exit 0 ;; esac\n"  // a call that writes nothing
                                "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
        // A URL naming "no-image" gets a text, one naming "cut-image" a PNG
        // signature alone; any other the fake WebP bytes.
        fakes.add("curl", fail_check("curl") +
                              "case \"$*\" in *no-image*) printf 'not an image'; exit 0;; esac\n"
                              "case \"$*\" in *cut-image*) printf '\\211PNG\\r\\n\\032\\n'; exit 0;; esac\n"
                              "printf 'RIFF\\032\\000\\000\\000WEBPVP8L\\015\\000\\000\\000\\057\\000\\000\\000\\000downloaded'\n");
        fakes.add("img2pdf", fail_check("img2pdf") + output_after_o("%%PDF-fake"));
        // The archiver keeps its process id (pid.<call number>) and reads
        // its arguments from standard input (kept as input.<call number>);
        // without them it writes nothing.
        fakes.add("python3", "echo $$ > \"$d/pid.$n\"\n/bin/cat > \"$d/input.$n\"\n" + fail_check("python3") +
                                 "[ -s \"$d/input.$n\" ] || exit 1\n"
                                 "IFS='\n'; set -- $(/bin/tr '\\000' '\\n' < \"$d/input.$n\")\n"
                                 "for f in \"$2\"/*; do printf '%s\\n' \"${f##*/}\"; done > \"$d/archived\"\n"
                                 "printf zip > \"$1\"");
        test::write_file(local_image, FAKE_WEBP + "local image");
        test::write_file(private_file, test::PRIVATE_TEXT);
        images["p1"] = Panel_Image{REMOTE_URL, 1024, 1024, 1, "a"};
        images["p2"] = Panel_Image{"file://" + local_image, 1024, 1024, 2, "b"};
        images["p3"] = Panel_Image{"", 0, 0, 0, ""};
    }

    Export_Options options(Export_Format format) const {
        return Export_Options{format, Page_Size_Name::Square, 300, 90};
    }

    // The export's temporary folders left in this test's own TMPDIR.
    std::vector<std::string> leftover_temp_folders() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("comic-")) names.push_back(name);
        }
        return names;
    }

    std::vector<std::string> output_folder_entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_dir.path())) names.push_back(e.path().filename().string());
        return names;
    }

    // The magick calls, limits taken out, sorted by the page they write
    // (pages are drawn in parallel, so the calls come in any order).
    std::vector<std::vector<std::string>> page_calls() const {
        std::vector<std::vector<std::string>> calls;
        for (const auto& call : fakes.calls_of("magick")) calls.push_back(without_limits(call));
        std::sort(calls.begin(), calls.end(),
                  [](const auto& a, const auto& b) { return written_page(a) < written_page(b); });
        return calls;
    }

    // The rendering folder: where the first page was written.
    std::string render_folder() const {
        const auto calls = page_calls();
        return calls.empty() ? "" : fs::path(written_page(calls.front())).parent_path().string();
    }

    // What each archiver call read on its standard input, in call order.
    std::vector<std::string> archiver_inputs() const {
        std::vector<std::string> inputs;
        const auto calls = fakes.calls();
        for (std::size_t n = 0; n < calls.size(); ++n) {
            if (!calls[n].empty() && calls[n][0] == "python3") inputs.push_back(test::read_file(fakes.dir() + "/input." + std::to_string(n)));
        }
        return inputs;
    }

    test::Fake_Programs fakes;
    Temp_Dir out_dir;
    Temp_Dir sources;
    Temp_Dir tmp;  // this test's own TMPDIR: holds the export's temp folders only
    Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    const std::string local_image = sources.file("local.png");
    const std::string private_file = sources.file("shadow.png");
    Panel_Map<Panel_Image> images;
};

TEST_F(Export_With_Fakes, argument_checks_come_first_in_order) {
    const std::vector<Page_Layout> one_page{page(1, {{"p1", 1, left_half()}})};
    const Panel_Map<Panel_Image> no_urls{{"p3", Panel_Image{}}};
    struct Case {
        std::string output;
        std::vector<Page_Layout> layouts;
        Panel_Map<Panel_Image> images;
        Export_Format format;
        App_Error want;
    };
    // Each case also breaks every rule checked after its own.
    const Export_Format unknown = static_cast<Export_Format>(7);
    const Case cases[] = {
        {"", {}, {}, unknown, new_error(App_Error_Code::Export, "output path is empty", false)},
        {out_dir.file(std::string("a\0/b.pdf", 7)), {}, {}, unknown,
         new_error(App_Error_Code::Export, "output path holds a NUL byte", false)},
        {out_dir.file("not/made/a.pdf"), {}, no_urls, unknown,
         new_error(App_Error_Code::Export, "no layouts available for export", false)},
        {local_image + "/a.pdf", one_page, no_urls, unknown,
         new_error(App_Error_Code::Export,
                   "failed to create export output directory: " + local_image + ": Not a directory", true)},
        {out_dir.file("made/on/the/way/a.pdf"), one_page, no_urls, unknown,
         new_error(App_Error_Code::Export, "no panel images available for export", false)},
        {out_dir.file("a.pdf"), one_page, images, unknown,
         new_error(App_Error_Code::Export, "unknown export format", false)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(export_comic_stub(c.output, c.layouts, c.images, options(c.format)), c.want);
    }
    EXPECT_TRUE(fakes.calls().empty());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    // The output's folder is made before the images are looked at.
    EXPECT_TRUE(fs::is_directory(out_dir.file("made/on/the/way")));
    EXPECT_FALSE(fs::exists(out_dir.file("not")));
}

TEST_F(Export_With_Fakes, pdf_runs_each_step_with_its_exact_arguments) {
    const std::string output = out_dir.file("out.pdf");
    test::write_file(output, "previous export");
    const std::vector<Page_Layout> layouts{
        page(1, {{"p1", 1, left_half()}, {"p2", 2, right_half()}, {"p3", 3, {0.0f, 0.5f, 1.0f, 0.5f}}}),
        page(2, {{"p3", 1, left_half()}, {"not-in-images", 2, right_half()}}),
        // Fetched all the same, but 0.005 x 1080 leaves nothing to draw.
        page(3, {{"p1", 1, {0.0f, 0.0f, 0.005f, 0.5f}}}),
    };
    ASSERT_EQ(export_comic(output, layouts, images, options(Export_Format::PDF)), ok());

    const std::string t = render_folder();
    EXPECT_EQ(fs::path(t).parent_path().string(), tmp.path());
    EXPECT_TRUE(fs::path(t).filename().string().starts_with("comic-pdf-")) << t;
    // p1 is on two pages and downloaded once.
    // The download limits: 15 s to connect, 60 s in all, 81 MB of image.
    const std::vector<std::vector<std::string>> curl{
        {"curl", "-q", "-L", "-sS", "--globoff", "--fail", "--connect-timeout", "15", "--max-time", "60",
         "--max-filesize", "84934656", "--proto", "=http,https", "--proto-redir", "=http,https", "--", REMOTE_URL}};
    EXPECT_EQ(fakes.calls_of("curl"), curl);
    // One call per page: every panel resized and composed in it, each read
    // with the format its bytes show, the local image from a copy of the
    // bytes checked in the export's own folder, never by its own name.
    // (The fakes' images are no image files, so they get every treatment an
    // unknown kind gets.)
    const std::vector<std::vector<std::string>> want_pages{
        {"magick", "-size", "1080x1080", "xc:white",
         "(", "WEBP:" + t + "/panel_p1.webp", "-resize", "532x1072!", "-colorspace", "sRGB", "-depth", "8", ")",
         "-geometry", "+4+4", "-composite",
         "(", "WEBP:" + t + "/local_p2.webp", "-resize", "532x1072!", "-colorspace", "sRGB", "-depth", "8", ")",
         "-geometry", "+544+4", "-composite",
         "-define", "png:compression-level=1", "PNG24:" + t + "/page_001.png"},
        {"magick", "-size", "1080x1080", "xc:white", "-define", "png:compression-level=1", "PNG24:" + t + "/page_002.png"},
        {"magick", "-size", "1080x1080", "xc:white", "-define", "png:compression-level=1", "PNG24:" + t + "/page_003.png"},
    };
    EXPECT_EQ(page_calls(), want_pages);
    const auto calls = fakes.calls();
    ASSERT_EQ(calls.size(), 5u);
    // img2pdf writes into the export's own folder; the file is copied to
    // the output from there.
    const std::string pdf_temp = t + "/output/comic.pdf";
    EXPECT_EQ(calls.back(), (std::vector<std::string>{"img2pdf", "--imgsize", "72dpix72dpi", "-o", pdf_temp,
                                                      "--rotation=none", "--",
                                                      t + "/page_001.png", t + "/page_002.png", t + "/page_003.png"}));
    EXPECT_EQ(test::read_file(output), "%PDF-fake");
    EXPECT_EQ(output_folder_entries(), std::vector<std::string>{"out.pdf"});
    EXPECT_TRUE(leftover_temp_folders().empty());
}

TEST_F(Export_With_Fakes, archives_hold_only_their_entries) {
    struct Case {
        Export_Format format;
        const char* file;
        std::vector<std::string> archived;
        const char* include;
    };
    const Case cases[] = {
        {Export_Format::CBZ, "out.cbz", {"ComicInfo.xml", "output", "page_001.jpg", "page_002.jpg", "render"}, "1"},
        {Export_Format::PNG, "out.zip", {"output", "page_001.png", "page_002.png", "render"}, "0"},
    };
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}}), page(2, {{"p3", 1, left_half()}})};
    for (const Case& c : cases) {
        const std::size_t before = fakes.calls().size();
        const std::size_t zips_before = fakes.calls_of("python3").size();
        Export_Options opts = options(c.format);
        opts.quality = 77;
        ASSERT_EQ(export_comic(out_dir.file(c.file), layouts, images, opts), ok()) << c.file;
        const auto calls = fakes.calls();
        // One archiver, started while the pages are drawn, handed its
        // arguments on standard input once they are done.
        const auto zips = fakes.calls_of("python3");
        ASSERT_EQ(zips.size(), zips_before + 1);
        EXPECT_EQ(zips.back(), zip_command());
        const std::vector<std::string> zip = test::split_nul(archiver_inputs().back());
        ASSERT_EQ(zip.size(), 3u);
        const std::string a = zip[1];
        // The archive is made inside the export's own folder, in a folder
        // that the archiver passes over.
        EXPECT_EQ(zip[0], a + "/output/comic." + (c.format == Export_Format::CBZ ? "cbz" : "zip"));
        EXPECT_TRUE(fs::path(a).filename().string().starts_with("comic-export-")) << a;
        EXPECT_EQ(zip[2], c.include);
        std::string archived;
        for (const std::string& name : c.archived) archived += name + "\n";
        EXPECT_EQ(test::read_file(fakes.dir() + "/archived"), archived);
        // CBZ pages are written as JPEG by the call that draws them.
        std::vector<std::string> written;
        for (std::size_t i = before; i < calls.size(); ++i) {
            if (calls[i][0] == "magick") written.push_back(without_limits(calls[i]).back());
        }
        std::sort(written.begin(), written.end());
        if (c.format == Export_Format::CBZ) {
            EXPECT_EQ(written, (std::vector<std::string>{"JPEG:" + a + "/page_001.jpg", "JPEG:" + a + "/page_002.jpg"}));
            for (std::size_t i = before; i < calls.size(); ++i) {
                if (calls[i][0] != "magick") continue;
                const auto call = without_limits(calls[i]);
                EXPECT_EQ(std::vector<std::string>(call.end() - 5, call.end() - 1),
                          (std::vector<std::string>{"-quality", "77", "-define", "jpeg:optimize-coding=false"}));
            }
        } else {
            EXPECT_EQ(written, (std::vector<std::string>{"PNG24:" + a + "/render/page_001.png",
                                                         "PNG24:" + a + "/render/page_002.png"}));
        }
        EXPECT_EQ(test::read_file(out_dir.file(c.file)), "zip");
    }
    EXPECT_TRUE(leftover_temp_folders().empty());
}

TEST_F(Export_With_Fakes, every_failure_keeps_the_old_output_and_removes_the_temp_folder) {
    const std::vector<Page_Layout> three_pages{page(1, {{"p1", 1, left_half()}, {"p2", 2, right_half()}}),
                                               page(2, {{"p1", 1, left_half()}, {"p2", 2, right_half()}}),
                                               page(3, {{"p1", 1, left_half()}, {"p2", 2, right_half()}})};
    const std::vector<Page_Layout> blank_first{page(1, {{"p3", 1, left_half()}})};
    const std::string folder = sources.path();
    const std::string cut_image = sources.file("cut.png");
    test::write_file(cut_image, png_header(10, 10).substr(0, 20));
    const std::string huge_image = sources.file("huge.png");
    test::write_file(huge_image, png_header(20000, 20000));
    const std::string empty_image = sources.file("empty.png");
    test::write_file(empty_image, png_header(0, 10));
    struct Case {
        const char* name;
        Export_Format format;
        bool blank;
        std::string fail;          // EXPORT_FAIL pattern
        std::string missing;       // a fake taken off PATH
        std::string p1_url;        // replaces p1's url when not empty
        std::string p2_url;        // replaces p2's url when not empty
        std::string want;
    };
    const Case cases[] = {
        {"download", Export_Format::PDF, false, "curl:*", "", "", "",
         "failed to download panel image p1 (" + REMOTE_URL + "): command failed: curl failed here"},
        {"curl missing", Export_Format::PDF, false, "", "curl", "", "",
         "failed to download panel image p1 (" + REMOTE_URL +
             "): command failed to execute: No such file or directory"},
        {"not http", Export_Format::PDF, false, "", "", "ftp://cdn.example/a.png", "",
         "failed to download panel image p1 (ftp://cdn.example/a.png): only http and https urls can be downloaded"},
        {"download that is no image", Export_Format::PDF, false, "", "", "https://cdn.example/no-image.png", "",
         "failed to download panel image p1 (https://cdn.example/no-image.png): downloaded file: not a PNG, JPEG or "
         "WebP image"},
        // An image ImageMagick could not read is that panel's error, found
        // before any page is composed.
        {"download with a cut header", Export_Format::PDF, false, "", "", "https://cdn.example/cut-image.png", "",
         "failed to read panel image p1 (https://cdn.example/cut-image.png): no complete PNG, JPEG or WebP header"},
        {"local image with a cut header", Export_Format::CBZ, false, "", "", "", "file://" + cut_image,
         "failed to read panel image p2 (" + cut_image + "): no complete PNG, JPEG or WebP header"},
        {"local image of too many pixels", Export_Format::PNG, false, "", "", "", "file://" + huge_image,
         "failed to read panel image p2 (" + huge_image + "): 20000 x 20000 pixels, more than the 128 megapixel "
         "limit"},
        {"local image of no pixels", Export_Format::PDF, false, "", "", "", "file://" + empty_image,
         "failed to read panel image p2 (" + empty_image + "): an image of 0 x 10 pixels"},
        {"local folder", Export_Format::PDF, false, "", "", "", "file://" + folder,
         "failed to read panel image p2 (" + folder + "): not a regular file"},
        {"local missing", Export_Format::PDF, false, "", "", "", "file://" + folder + "/gone.png",
         "failed to read panel image p2 (" + folder + "/gone.png): No such file or directory"},
        {"local path with a NUL byte", Export_Format::PDF, false, "", "", "",
         "file://" + local_image + std::string("\0.png", 5),
         "failed to read panel image p2 (" + local_image + "\\x00.png): path holds a NUL byte"},
        // A project naming a private file gets nothing of it into any format.
        {"private file into a PDF", Export_Format::PDF, false, "", "", "", "file://" + private_file,
         "failed to read panel image p2 (" + private_file + "): not a PNG, JPEG or WebP image"},
        {"private file into a CBZ", Export_Format::CBZ, false, "", "", "", "file://" + private_file,
         "failed to read panel image p2 (" + private_file + "): not a PNG, JPEG or WebP image"},
        {"private file into a PNG archive", Export_Format::PNG, false, "", "", "", "file://" + private_file,
         "failed to read panel image p2 (" + private_file + "): not a PNG, JPEG or WebP image"},
        {"compose of page 3", Export_Format::PDF, false, "magick:*-composite*page_003.png", "", "", "",
         "failed to render page 3: command failed: magick failed here\n"},
        {"blank page", Export_Format::PNG, true, "magick:*xc:white -define png:compression-level=1 PNG24:*", "", "", "",
         "failed to create blank page: command failed: magick failed here\n"},
        {"pdf", Export_Format::PDF, false, "img2pdf:*", "", "", "",
         "failed to create PDF: command failed: img2pdf failed here\n"},
        {"img2pdf missing", Export_Format::PDF, false, "", "img2pdf", "", "",
         "failed to create PDF: command failed to execute: No such file or directory"},
        {"jpeg page", Export_Format::CBZ, false, "magick:*-quality*page_002.jpg", "", "", "",
         "failed to render page 2: command failed: magick failed here\n"},
        {"archive", Export_Format::CBZ, false, "python3:*", "", "", "", "command failed: python3 failed here\n"},
        {"python3 missing", Export_Format::PNG, false, "", "python3", "", "",
         "command failed to execute: No such file or directory"},
        {"no image command", Export_Format::PNG, false, "", "magick", "", "",
         "command failed to execute: neither magick nor convert was found on PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = out_dir.file("kept.out");
        test::write_file(output, "previous good export");
        Scoped_Env fail("EXPORT_FAIL", c.fail.empty() ? std::nullopt : std::optional<std::string>(c.fail));
        const std::string body = test::read_file(fakes.bin() + "/" + (c.missing.empty() ? "sh" : c.missing));
        if (!c.missing.empty()) fakes.remove(c.missing);
        Panel_Map<Panel_Image> these = images;
        if (!c.p1_url.empty()) these["p1"].url = c.p1_url;
        if (!c.p2_url.empty()) these["p2"].url = c.p2_url;

        const std::size_t downloads_before = fakes.calls_of("curl").size();
        const std::size_t composes_before = fakes.calls_of("magick").size();
        const App_Error err = export_comic(output, c.blank ? blank_first : three_pages, these, options(c.format));
        EXPECT_EQ(err, new_error(App_Error_Code::Export, c.want, true));
        EXPECT_EQ(test::read_file(output), "previous good export");
        EXPECT_EQ(output_folder_entries(), std::vector<std::string>{"kept.out"});
        EXPECT_TRUE(leftover_temp_folders().empty());
        // A panel whose image cannot be had fails every page before it is composed.
        if (c.want.starts_with("failed to read panel image") || c.want.starts_with("failed to download")) {
            EXPECT_EQ(fakes.calls_of("magick").size(), composes_before);
        }
        if (c.p1_url.starts_with("ftp:")) {
            EXPECT_EQ(fakes.calls_of("curl").size(), downloads_before);
        }
        if (!c.missing.empty()) test::write_script(fakes.bin() + "/" + c.missing, body.substr(10));
    }
    for (const auto& call : fakes.calls()) {
        for (const std::string& word : call) EXPECT_EQ(word.find(private_file), std::string::npos) << word;
    }
}

TEST_F(Export_With_Fakes, temp_folder_that_cannot_be_made) {
    Scoped_Env gone("TMPDIR", tmp.file("no-such-folder"));
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}})};
    EXPECT_EQ(export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF)),
              new_error(App_Error_Code::Export,
                        "failed to create temp dir: TMPDIR \"" + tmp.file("no-such-folder") + "\" is not used: " +
                            tmp.file("no-such-folder") + ": No such file or directory",
                        true));
    EXPECT_TRUE(fakes.calls().empty());
}

TEST_F(Export_With_Fakes, odd_and_repeated_panel_ids_get_their_own_files_inside_the_temp_folder) {
    const std::string climbing = "../../up/x";
    const std::string hostile = "a\"$(touch X)\"";
    images[climbing] = Panel_Image{"https://cdn.example/c.png", 1, 1, 1, ""};
    images[hostile] = Panel_Image{"https://cdn.example/h", 1, 1, 1, ""};
    const std::vector<Page_Layout> layouts{page(1, {{climbing, 1, {0.0f, 0.0f, 0.5f, 0.5f}},
                                                    {hostile, 2, {0.5f, 0.0f, 0.5f, 0.5f}},
                                                    {"p1", 3, {0.0f, 0.5f, 0.25f, 0.5f}},
                                                    {"p1", 4, {0.5f, 0.5f, 0.5f, 0.5f}}})};
    ASSERT_EQ(export_comic(out_dir.file("odd.pdf"), layouts, images, options(Export_Format::PDF)), ok());

    const std::string t = render_folder();
    const std::string c_id = sanitize_file_id(climbing);
    const std::string h_id = sanitize_file_id(hostile);
    std::vector<std::string> downloads;
    for (const auto& call : fakes.calls_of("curl")) downloads.push_back(call.back());
    std::sort(downloads.begin(), downloads.end());
    // p1, shown in two cells, is downloaded once; the files are named below.
    const std::vector<std::string> want_downloads{"https://cdn.example/c.png", "https://cdn.example/h", REMOTE_URL};
    EXPECT_EQ(downloads, want_downloads);
    const auto drawn = [](std::vector<std::string> source, const char* size, const char* corner) {
        std::vector<std::string> words{"("};
        words.insert(words.end(), source.begin(), source.end());
        words.insert(words.end(), {"-resize", size, "-colorspace", "sRGB", "-depth", "8", ")", "-geometry", corner,
                                   "-composite"});
        return words;
    };
    // p1's file is read once and kept in a register for its second cell.
    std::vector<std::string> want_compose{"magick", "-size", "1080x1080", "xc:white"};
    for (const auto& part : {drawn({"WEBP:" + t + "/panel_" + c_id + ".png"}, "532x532!", "+4+4"),
                             drawn({"WEBP:" + t + "/panel_" + h_id + ".png"}, "532x532!", "+544+4"),
                             drawn({"WEBP:" + t + "/panel_p1.webp", "-write", "mpr:s0"}, "262x532!", "+4+544"),
                             drawn({"mpr:s0"}, "532x532!", "+544+544")}) {
        want_compose.insert(want_compose.end(), part.begin(), part.end());
    }
    want_compose.insert(want_compose.end(), {"-define", "png:compression-level=1", "PNG24:" + t + "/page_001.png"});
    EXPECT_EQ(page_calls(), std::vector<std::vector<std::string>>{want_compose});
    EXPECT_TRUE(fakes.calls_of("sh").empty());
}

// Pages are drawn at the same time, yet a failure is reported as the first
// failing page in page order, even when a later page fails sooner.
TEST_F(Export_With_Fakes, the_first_failing_page_in_page_order_is_reported) {
    fakes.add("magick",
              "for a in \"$@\"; do last=$a; done\n"
              "case \"$last\" in\n"
              "  null:*) exit 0 ;;\n"
              "  *page_001.*) /bin/sleep 0.4 ;;\n"
              "  *page_002.*) /bin/sleep 0.2; echo 'page 2 failed' >&2; exit 1 ;;\n"
              "  *page_005.*) echo 'page 5 failed' >&2; exit 1 ;;\n"
              "esac\n"
              "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    std::vector<Page_Layout> layouts;
    for (std::int64_t n = 1; n <= 7; ++n) layouts.push_back(page(n, {{"p2", 1, left_half()}}));
    for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        const std::string output = out_dir.file("kept.out");
        test::write_file(output, "previous good export");
        const App_Error err = export_comic(output, layouts, images, options(format));
        EXPECT_EQ(err.message, "failed to render page 2: command failed: page 2 failed\n");
        EXPECT_EQ(err, new_error(App_Error_Code::Export, err.message, true));
        EXPECT_EQ(test::read_file(output), "previous good export");
        EXPECT_EQ(output_folder_entries(), std::vector<std::string>{"kept.out"});
        EXPECT_TRUE(leftover_temp_folders().empty());
    }
    EXPECT_TRUE(fakes.calls_of("img2pdf").empty());
    // Each archive's python3 (started while the pages were drawn, perhaps
    // stopped before it got as far as recording its call) got no arguments
    // and had ended before the export returned.
    for (const std::string& input : archiver_inputs()) EXPECT_EQ(input, "");
    const auto calls = fakes.calls();
    for (std::size_t n = 0; n < calls.size(); ++n) {
        const std::string pid = test::read_file(fakes.dir() + "/pid." + std::to_string(n));
        if (calls[n][0] != "python3" || pid.empty()) continue;
        EXPECT_EQ(::kill(std::stoi(pid), 0), -1) << pid;
        EXPECT_EQ(errno, ESRCH);
    }
}

// Each rendered page is told, from whichever thread drew it, with the
// count done so far and the whole count.
TEST_F(Export_With_Fakes, each_rendered_page_is_told_with_the_count_done) {
    std::vector<Page_Layout> layouts;
    for (std::int64_t n = 1; n <= 5; ++n) layouts.push_back(page(n, {{"p2", 1, left_half()}}));
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::size_t>> told;
    Export_Options opts = options(Export_Format::PNG);
    opts.on_page = [&](std::size_t done, std::size_t total) {
        const std::lock_guard<std::mutex> lock(mutex);
        told.emplace_back(done, total);
    };
    ASSERT_EQ(export_comic(out_dir.file("pages.zip"), layouts, images, opts), ok());
    std::sort(told.begin(), told.end());
    const std::vector<std::pair<std::size_t, std::size_t>> want{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(told, want);
}

// Every page call and img2pdf run with the memory settings for large
// buffers, and the user's own tunables stay in force after them.
TEST_F(Export_With_Fakes, page_calls_and_img2pdf_run_with_the_memory_settings) {
    test::Scoped_Env user("GLIBC_TUNABLES", "glibc.malloc.check=0");
    fakes.add("magick", "printf '%s' \"$GLIBC_TUNABLES\" > \"$d/tunables_$n\"\n"
                        "for a in \"$@\"; do last=$a; done\nlast=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    fakes.add("img2pdf", "printf '%s' \"$GLIBC_TUNABLES\" > \"$d/tunables_pdf\"\n" + output_after_o("%%PDF-fake"));
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}}), page(2, {{"p2", 1, left_half()}})};
    ASSERT_TRUE(is_ok(export_comic(out_dir.file("c.pdf"), layouts, images, options(Export_Format::PDF))));
    const std::string want = export_child_environment("glibc.malloc.check=0")[0].value;
    ASSERT_EQ(fakes.calls_of("magick").size(), 2u);
    std::size_t seen = 0;
    for (const auto& f : fs::directory_iterator(fakes.dir())) {
        const std::string name = f.path().filename().string();
        if (name.starts_with("tunables_")) {
            EXPECT_EQ(test::read_file(f.path().string()), want) << name;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 3u);
}

// ImageMagick keeps its temporary files (a large image's pixel cache) in a
// folder inside the export's own, so they go with it whether the export
// succeeds or fails; it reads the caller's own ImageMagick settings
// (MAGICK_CONFIGURE_PATH) as they are, and no policy file of the export's.
TEST_F(Export_With_Fakes, image_tools_keep_their_files_in_the_export_temp_folder) {
    const std::string user = sources.file("user");
    fs::create_directory(user);
    const Scoped_Env configure("MAGICK_CONFIGURE_PATH", user);
    fakes.add("magick", "printf '%s\\n%s' \"$MAGICK_TEMPORARY_PATH\" \"$MAGICK_CONFIGURE_PATH\" > \"$d/seen_$n\"\n"
                        "printf cache > \"$MAGICK_TEMPORARY_PATH/magick-$n\"\n" +
                        fail_check("magick") + "for a in \"$@\"; do last=$a; done\ncase \"$last\" in null:*) exit 0 ;; esac\n"
                        "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    struct Case {
        Export_Format format;
        const char* file;
        std::string fail;
        const char* inside;  // the folder's place inside the export's temporary folder
    };
    const Case cases[] = {
        {Export_Format::PDF, "a.pdf", "", "magick"},
        {Export_Format::CBZ, "a.cbz", "", "render/magick"},
        {Export_Format::PNG, "a.zip", "magick:*page_002*", "render/magick"},
    };
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}}), page(2, {{"p2", 1, left_half()}})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Scoped_Env fail("EXPORT_FAIL", c.fail.empty() ? std::nullopt : std::optional<std::string>(c.fail));
        const App_Error err = export_comic(out_dir.file(c.file), layouts, images, options(c.format));
        EXPECT_EQ(is_ok(err), c.fail.empty()) << err.message;
        std::vector<std::string> seen;
        for (const auto& f : fs::directory_iterator(fakes.dir())) {
            if (!f.path().filename().string().starts_with("seen_")) continue;
            seen.push_back(test::read_file(f.path().string()));
            fs::remove(f.path());
        }
        EXPECT_GE(seen.size(), 2u);  // the pages, and after a failure the image tried alone
        for (const std::string& told : seen) {
            const std::string folder = told.substr(0, told.find('\n'));
            EXPECT_EQ(told, folder + "\n" + user);
            const fs::path place(folder);
            const std::string export_folder = std::string(c.inside) == "magick"
                                                  ? place.parent_path().string()
                                                  : place.parent_path().parent_path().string();
            EXPECT_EQ(fs::path(export_folder).parent_path().string(), tmp.path()) << folder;
            EXPECT_TRUE(fs::path(export_folder).filename().string().starts_with("comic-")) << folder;
            EXPECT_TRUE(folder.ends_with(std::string("/") + c.inside)) << folder;
        }
        EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
    EXPECT_TRUE(fs::is_empty(user));
}

// Each configuration file where ImageMagick looks (policy.xml, and the
// others it reads by name: log.xml, delegates.xml, coder.xml, colors.xml,
// the type-*.xml beside type.xml, ...) must be a regular file of at most
// 1 MB: one that is a FIFO (also behind a link), a device or a folder, or
// a larger one (a sparse 1 GB file, which ImageMagick would read whole in
// every call), in any of the user's places or a system folder, refuses the
// export unopened, before any page, naming it.
TEST_F(Export_With_Fakes, a_configuration_file_that_is_no_regular_file_or_too_large_refuses_the_export_unopened) {
    Temp_Dir places;
    const std::string home = places.file("home");
    const std::string xdg = places.file("xdg");
    const std::string configure = places.file("configure");
    const std::string magick_home = places.file("magick home*");
    const std::string system = magick_home + "/etc/ImageMagick-7";
    const std::string docs = magick_home + "/share/doc/imagemagick-7-common";
    for (const std::string& folder :
         {home + "/.config/ImageMagick", home + "/.magick", xdg + "/ImageMagick", configure, system, docs}) {
        fs::create_directories(folder);
    }
    ASSERT_EQ(::mkfifo(places.file("fifo").c_str(), 0600), 0);
    test::write_file(home + "/.config/ImageMagick/type-mine.xml", "<typemap/>");
    test::write_file(system + "/policy.xml", "<policymap/>");
    test::write_file(docs + "/htmlcolors.xml", "<colormap/>");
    const Scoped_Env home_env("HOME", home);
    const Scoped_Env xdg_env("XDG_CONFIG_HOME", xdg);
    const Scoped_Env configure_env("MAGICK_CONFIGURE_PATH", "/nowhere:" + configure);
    const Scoped_Env magick_home_env("MAGICK_HOME", magick_home);

    // Folder by folder in ImageMagick's order, policy.xml first in each; the
    // system's files only where they are.
    const std::vector<std::string> files = image_configuration_files();
    const auto at = [&](const std::string& file) {
        return std::find(files.begin(), files.end(), file) - files.begin();
    };
    const std::vector<std::string> in_order{
        "/nowhere/policy.xml",
        "/nowhere/log.xml",
        configure + "/policy.xml",
        configure + "/delegates.xml",
        system + "/policy.xml",
        docs + "/htmlcolors.xml",
        xdg + "/ImageMagick/policy.xml",
        xdg + "/ImageMagick/coder.xml",
        home + "/.config/ImageMagick/policy.xml",
        home + "/.config/ImageMagick/colors.xml",
        home + "/.config/ImageMagick/type-mine.xml",
        home + "/.magick/policy.xml",
        home + "/.magick/type.xml",
    };
    EXPECT_EQ(files.front(), in_order.front());
    for (std::size_t i = 1; i < in_order.size(); ++i) {
        EXPECT_LT(at(in_order[i - 1]), at(in_order[i])) << in_order[i];
    }
    EXPECT_EQ(at(system + "/log.xml"), static_cast<std::ptrdiff_t>(files.size()));
    EXPECT_TRUE(files.back().starts_with(home + "/.magick/")) << files.back();
    fs::remove(system + "/policy.xml");

    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> make;
        std::string problem = "not a regular file";
    };
    const auto fifo = [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); };
    const auto link_to_fifo = [&](const std::string& f) { fs::create_symlink(places.file("fifo"), f); };
    const auto sized = [](std::uintmax_t bytes) {
        return [bytes](const std::string& f) {
            test::write_file(f, "");
            fs::resize_file(f, bytes);
        };
    };
    const Case cases[] = {
        {"a FIFO in $HOME/.config/ImageMagick", home + "/.config/ImageMagick/policy.xml", fifo},
        {"a FIFO in $HOME/.magick", home + "/.magick/policy.xml", fifo},
        {"a FIFO in $XDG_CONFIG_HOME/ImageMagick", xdg + "/ImageMagick/policy.xml", fifo},
        {"a link to a FIFO in MAGICK_CONFIGURE_PATH", configure + "/policy.xml", link_to_fifo},
        {"a device", home + "/.magick/policy.xml", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", home + "/.config/ImageMagick/policy.xml", [](const std::string& f) { fs::create_directory(f); }},
        {"a FIFO log.xml", home + "/.config/ImageMagick/log.xml", fifo},
        {"a FIFO delegates.xml", home + "/.config/ImageMagick/delegates.xml", fifo},
        {"a FIFO coder.xml", home + "/.config/ImageMagick/coder.xml", fifo},
        {"a FIFO colors.xml", home + "/.config/ImageMagick/colors.xml", fifo},
        {"a link to a FIFO type-*.xml", home + "/.magick/type-dejavu.xml", link_to_fifo},
        {"a FIFO english.xml in MAGICK_CONFIGURE_PATH", configure + "/english.xml", fifo},
        {"a FIFO in the system's folder", system + "/thresholds.xml", fifo},
        {"a folder in the system's documentation", docs + "/htmldelegates.xml",
         [](const std::string& f) { fs::create_directory(f); }},
        {"a sparse 1 GB policy.xml", home + "/.config/ImageMagick/policy.xml", sized(std::uintmax_t{1} << 30),
         "larger than the 1 MB limit"},
        {"a link to a sparse 1 GB policy.xml", xdg + "/ImageMagick/policy.xml",
         [&](const std::string& f) {
             sized(std::uintmax_t{1} << 30)(places.file("big.xml"));
             fs::create_symlink(places.file("big.xml"), f);
         },
         "larger than the 1 MB limit"},
        {"a mime.xml of 1 MB and a byte", system + "/mime.xml", sized(MIB + 1), "larger than the 1 MB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.file);
        // Refused unopened: a FIFO's open would wait for a writer, a device's read would not end.
        const test::Hang_Guard guard(std::string("an export beside ") + c.name);
        const App_Error err = export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF));
        EXPECT_EQ(err, new_error(App_Error_Code::Export,
                                 "failed to prepare image tool folder: ImageMagick configuration " + c.file + ": " +
                                     c.problem,
                                 false));
        EXPECT_TRUE(fakes.calls_of("magick").empty());
        EXPECT_TRUE(leftover_temp_folders().empty());
        fs::remove(c.file);
    }
    // Regular files of at most 1 MB (also behind a link) and missing ones
    // are ImageMagick's to read.
    test::write_file(home + "/.magick/policy.xml", "<policymap/>");
    fs::create_symlink(home + "/.magick/policy.xml", xdg + "/ImageMagick/policy.xml");
    sized(MIB)(system + "/mime.xml");
    EXPECT_TRUE(is_ok(export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF))));
}

// ImageMagick runs in the export's own folder, so the folders of
// MAGICK_CONFIGURE_PATH named from the working folder (relative ones, and
// an empty entry, which is the working folder itself) are handed to it
// made absolute from the working folder, and the configuration check looks
// where it reads: a FIFO log.xml there refuses the export, one in the
// working folder that the list does not name does not.
TEST_F(Export_With_Fakes, a_relative_configure_path_is_read_from_the_working_folder) {
    Temp_Dir work;
    test::Scoped_Cwd cwd(work.path());
    const std::string here = fs::current_path().string();
    fs::create_directories("imconf");
    fakes.add("magick", "printf '%s' \"${MAGICK_CONFIGURE_PATH-unset}\" > \"$d/configure\"\n"
                        "for a in \"$@\"; do last=$a; done\nlast=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    const auto export_pdf = [&] { return export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF)); };
    struct Case {
        std::optional<std::string> given;
        std::string handed;
    };
    const Case cases[] = {
        {"imconf", here + "/imconf"},
        {"", here},
        {"./imconf:", here + "/./imconf:" + here},
        {"/nowhere::imconf/", "/nowhere:" + here + ":" + here + "/imconf/"},
        {"/nowhere", "/nowhere"},
        {std::nullopt, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.value_or("unset"));
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", c.given);
        ASSERT_EQ(export_pdf(), ok());
        EXPECT_EQ(test::read_file(fakes.dir() + "/configure"), c.handed);
    }

    const auto refused = [](const std::string& file) {
        return new_error(App_Error_Code::Export,
                         "failed to prepare image tool folder: ImageMagick configuration " + file + ": not a regular file",
                         false);
    };
    test::make_fifo("log.xml");
    {
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", "imconf");
        EXPECT_EQ(export_pdf(), ok());
        test::make_fifo("imconf/log.xml");
        EXPECT_EQ(export_pdf(), refused(here + "/imconf/log.xml"));
        fs::remove("imconf/log.xml");
    }
    {
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", "imconf:");
        EXPECT_EQ(export_pdf(), refused(here + "/log.xml"));
    }
    fs::remove("log.xml");
    EXPECT_TRUE(leftover_temp_folders().empty());

    // A working folder that is gone names no folder: refused before any page.
    fs::create_directory("gone");
    const std::size_t calls_before = fakes.calls().size();
    {
        test::Scoped_Cwd in_gone(here + "/gone");
        fs::remove(here + "/gone");
        const Scoped_Env configure("MAGICK_CONFIGURE_PATH", "imconf");
        EXPECT_EQ(export_pdf(), new_error(App_Error_Code::Export,
                                          "failed to prepare image tool folder: MAGICK_CONFIGURE_PATH names folders "
                                          "from the working folder, which cannot be found: No such file or directory",
                                          false));
    }
    EXPECT_EQ(fakes.calls().size(), calls_before);
    EXPECT_TRUE(leftover_temp_folders().empty());
}

// ImageMagick's temporary disk is bounded for the export as a whole: each
// page's call runs with "-limit disk" at the most its pixel caches may take
// and holds that from one budget while it runs, so pages that would pass it
// together wait for one another; a picture that alone would pass it is
// refused by name before ImageMagick starts.
TEST_F(Export_With_Fakes, imagemagick_disk_is_bounded_for_the_whole_export) {
    Resource_Limits limits = resource_limits();
    limits.max_export_disk_bytes = 100 * MIB;
    const test::Scoped_Limits scoped(limits);
    // Each call notes how many calls run beside it.
    fakes.add("magick", "for a in \"$@\"; do last=$a; done\n"
                        "echo > \"$d/run.$$\"\nset -- \"$d\"/run.*\necho $# >> \"$d/together\"\n/bin/sleep 0.2\n"
                        "/bin/rm \"$d/run.$$\"\nlast=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    std::vector<Page_Layout> layouts;
    for (std::int64_t n = 1; n <= 4; ++n) layouts.push_back(page(n, {{"p2", 1, left_half()}}));
    ASSERT_TRUE(is_ok(export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF))));
    // The page (1080 x 1080, twice), the 1 x 1 source, the resize's
    // intermediate image (1 x 1072) and a 532 x 1072 copy at 20 bytes a
    // pixel: more than half.
    const std::uint64_t need = (2 * 1080 * 1080 + 1 + 1072 + 532 * 1072) * CACHE_BYTES_PER_PIXEL;
    for (const auto& call : fakes.calls_of("magick")) {
        const auto disk = std::find(call.begin(), call.end(), "disk");
        ASSERT_NE(disk, call.end());
        EXPECT_EQ(std::stoull(*(disk + 1)), need);
    }
    EXPECT_EQ(test::read_file(fakes.dir() + "/together"), "1\n1\n1\n1\n");

    // A 4000 x 3000 picture drawn into the cell would pass the budget alone
    // (its caches and the page file's bound, 3.4 MB, make 370 MB).
    const std::string big = sources.file("big.png");
    // A whole RGB image of zero rows (each row its filter byte and 4000 pixels).
    test::write_file(big, test::png_with_data(4000, 3000, 8, 2, false, test::zlib_zeros(3000ULL * (1 + 4000 * 3))));
    images["big"] = Panel_Image{"file://" + big, 4000, 3000, 3, ""};
    const std::size_t calls = fakes.calls_of("magick").size();
    const App_Error refused = export_comic(out_dir.file("a.pdf"), {page(1, {{"p2", 1, left_half()}, {"big", 2, right_half()}})},
                                           images, options(Export_Format::PDF));
    EXPECT_EQ(refused, new_error(App_Error_Code::Export,
                                 "failed to render page 1, panel big (" + big +
                                     "): drawing it may take 370 MB of temporary disk, more than the 100 MB limit "
                                     "of an export",
                                 false))
        << refused.message;
    EXPECT_EQ(fakes.calls_of("magick").size(), calls);
    EXPECT_TRUE(leftover_temp_folders().empty());
}

// A picture shown by many panels (one url) is read, checked and copied into
// the export's folder once, and that copy counts in the export's disk budget
// beside the pages' pixel caches and files: a budget that holds one copy and
// one page is enough, one byte less fails the page, and a budget smaller
// than the copy refuses the picture before any page is drawn. A remote
// picture shown by two panels is downloaded once; while its download runs
// it holds the most an image may take, so a budget without that room
// beside the local copy refuses it before curl starts.
TEST_F(Export_With_Fakes, a_picture_shown_by_many_panels_is_copied_once_and_counted) {
    // Empty page files: the pages drawn first leave the same room to the
    // others, whichever order they are drawn in.
    fakes.add("magick", "for a in \"$@\"; do last=$a; done\nlast=${last#PNG24:}\n: > \"${last#JPEG:}\"");
    const std::uint64_t picture = test::read_file(local_image).size();
    images["p4"] = images["p2"];
    images["p5"] = images["p1"];
    // Every page shows both pictures, so each is kept before any page's
    // call holds its room.
    std::vector<Page_Layout> layouts;
    for (std::int64_t n = 1; n <= 4; ++n) {
        layouts.push_back(n % 2 == 1 ? page(n, {{"p2", 1, left_half()}, {"p1", 2, right_half()}})
                                     : page(n, {{"p4", 1, left_half()}, {"p5", 2, right_half()}}));
    }
    // A page's pixel caches: the 1080 x 1080 page twice, and the steps of
    // its largest picture: the 1 x 1 source, the resize's intermediate
    // (1 x 1072) and a 532 x 1072 copy; and the most its file may take.
    const std::uint64_t caches = (2 * 1080 * 1080 + 1 + 1072 + 532 * 1072) * CACHE_BYTES_PER_PIXEL;
    const std::uint64_t page_need = caches + page_file_bound(1080, 1080, false);
    const std::uint64_t downloaded = FAKE_WEBP.size() + std::string("downloaded").size();  // the fake curl's
    const std::uint64_t both = picture + downloaded;
    const std::uint64_t need_mb = page_need / MIB + (page_need % MIB != 0 ? 1 : 0);
    // Small images only: a download holds the image limit and one byte.
    const std::uint64_t image_limit = 4096;
    struct Case {
        std::uint64_t budget;
        std::string want;  // empty: the export succeeds
    };
    const Case cases[] = {
        {both + page_need, ""},
        {both + page_need - 1,
         "failed to render page 1, panel p2 (" + local_image + "): drawing it may take " + std::to_string(need_mb) + " MB of temporary disk, more than the " +
             std::to_string((page_need - 1) / MIB) + " MB that the " + size_text(both + page_need - 1) +
             " limit of an export leaves beside its panel images and pages"},
        {picture - 1, "failed to read panel image p2 (" + local_image + "): copying it into the export's temporary "
                      "folder (" + std::to_string(picture) + " bytes) would pass the " + size_text(picture - 1) +
                      " limit of an export's temporary disk"},
        // Every page asks for the local picture first, so it is kept when
        // the download is asked for.
        {picture + image_limit,
         "failed to download panel image p1 (" + std::string(REMOTE_URL) + "): writing it into the export's "
         "temporary folder (" + std::to_string(image_limit + 1) + " bytes at most) beside the " +
             std::to_string(picture) + " bytes kept there would pass the " + size_text(picture + image_limit) +
             " limit of an export's temporary disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        Resource_Limits limits = resource_limits();
        limits.max_export_disk_bytes = c.budget;
        limits.max_image_bytes = image_limit;
        const test::Scoped_Limits scoped(limits);
        const std::size_t composes_before = fakes.calls_of("magick").size();
        const std::size_t downloads_before = fakes.calls_of("curl").size();
        const App_Error err = export_comic(out_dir.file("one.pdf"), layouts, images, options(Export_Format::PDF));
        if (c.want.empty()) {
            ASSERT_EQ(err, ok());
            for (const auto& call : fakes.calls_of("magick")) {
                const auto disk = std::find(call.begin(), call.end(), "disk");
                ASSERT_NE(disk, call.end());
                EXPECT_EQ(std::stoull(*(disk + 1)), caches);
            }
            // Every page drew each picture from one copy, named after the
            // panel that asked for it first (whichever page's thread that was).
            std::set<std::string> read;
            for (const auto& call : page_calls()) {
                for (const std::string& word : call) {
                    if (word.starts_with("WEBP:")) read.insert(fs::path(word).filename().string());
                }
            }
            const std::set<std::set<std::string>> one_copy_each = {
                {"local_p2.webp", "panel_p1.webp"}, {"local_p2.webp", "panel_p5.webp"},
                {"local_p4.webp", "panel_p1.webp"}, {"local_p4.webp", "panel_p5.webp"}};
            EXPECT_TRUE(one_copy_each.contains(read)) << testing::PrintToString(read);
            EXPECT_EQ(fakes.calls_of("curl").size(), downloads_before + 1);
        } else {
            EXPECT_EQ(err, new_error(App_Error_Code::Export, c.want, false)) << err.message;
        }
        if (!c.want.empty() && !c.want.starts_with("failed to render")) {
            EXPECT_EQ(fakes.calls_of("magick").size(), composes_before);
        }
        if (c.want.starts_with("failed to download")) {
            EXPECT_EQ(fakes.calls_of("curl").size(), downloads_before);
        }
        EXPECT_TRUE(leftover_temp_folders().empty());
    }
}

// Every file the export puts in its temporary folder counts in its disk
// budget: each page file at its real size once written, ComicInfo.xml, and
// the finished PDF or archive at the most it may take, kept before its child
// starts. With this many pages the finished file needs the most room: that
// budget exactly makes the export, one byte less fails it before the child
// is handed anything, leaving no temporary folder and the earlier file.
TEST_F(Export_With_Fakes, every_file_in_the_temporary_folder_counts_in_the_budget) {
    const std::uint64_t page_bytes = 4 * MIB;
    const std::int64_t page_count = 14;
    fakes.add("magick", "for a in \"$@\"; do last=$a; done\nlast=${last#PNG24:}\n"
                        "/usr/bin/head -c " + std::to_string(page_bytes) + " /dev/zero > \"${last#JPEG:}\"");
    // Blank pages: no picture is copied; the pages and what is made of them
    // are all the folder holds.
    const std::vector<Page_Layout> layouts(static_cast<std::size_t>(page_count), page(1, {}));
    const std::vector<std::uint64_t> pages(static_cast<std::size_t>(page_count), page_bytes);
    const std::uint64_t info = comic_info_xml_text(COMIC_INFO_TITLE, page_count).size();
    std::vector<std::uint64_t> cbz_entries = pages;
    cbz_entries.push_back(info);
    struct Case {
        Export_Format format;
        std::string file;
        std::uint64_t kept;      // the pages (and ComicInfo.xml) beside the finished file
        std::uint64_t finished;  // the most the finished file may take
        std::string failure;
        std::string child;       // the program that makes it
    };
    const Case cases[] = {
        {Export_Format::PDF, "a.pdf", page_count * page_bytes, pdf_size_bound(pages), "failed to create PDF: ", "img2pdf"},
        {Export_Format::CBZ, "a.cbz", page_count * page_bytes + info, zip_size_bound(cbz_entries),
         "failed to create archive: ", "python3"},
        {Export_Format::PNG, "a.zip", page_count * page_bytes, zip_size_bound(pages), "failed to create archive: ",
         "python3"},
    };
    const auto handed_over = [&] {
        std::size_t n = 0;
        for (const std::string& input : archiver_inputs()) n += input.empty() ? 0 : 1;
        return n + fakes.calls_of("img2pdf").size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = out_dir.file(c.file);
        const std::uint64_t fits = c.kept + c.finished;
        for (const std::uint64_t budget : {fits, fits - 1}) {
            test::write_file(out, "EARLIER");
            Resource_Limits limits = resource_limits();
            limits.max_export_disk_bytes = budget;
            const test::Scoped_Limits scoped(limits);
            const std::size_t children = handed_over();
            const std::size_t draws = fakes.calls_of("magick").size();
            const App_Error err = export_comic(out, layouts, images, options(c.format));
            // Every page was drawn: the most the pages held at once (all
            // but the last kept, the last one's caches and file bound) fits
            // in either budget.
            const auto calls = fakes.calls_of("magick");
            ASSERT_EQ(calls.size(), draws + page_count);
            const auto disk = std::find(calls.back().begin(), calls.back().end(), "disk");
            ASSERT_NE(disk, calls.back().end());
            EXPECT_LT((page_count - 1) * page_bytes + std::stoull(*(disk + 1)) +
                          page_file_bound(1080, 1080, c.format == Export_Format::CBZ),
                      fits - 1);
            if (budget == fits) {
                ASSERT_EQ(err, ok()) << err.message;
                EXPECT_NE(test::read_file(out), "EARLIER");
                EXPECT_EQ(handed_over(), children + 1);
            } else {
                EXPECT_EQ(err, new_error(App_Error_Code::Export,
                                         c.failure + "writing it into the export's temporary folder (" +
                                             std::to_string(c.finished) + " bytes at most) beside the " +
                                             std::to_string(c.kept) + " bytes kept there would pass the " +
                                             size_text(budget) + " limit of an export's temporary disk",
                                         false));
                EXPECT_EQ(test::read_file(out), "EARLIER");
                EXPECT_EQ(handed_over(), children) << c.child;
            }
            EXPECT_TRUE(leftover_temp_folders().empty());
        }
    }
}

// A page that fails names the page, and the panel and its source when one
// image caused it: the one ImageMagick's message names, else (once the
// page's canvas alone is made) the first that fails when read alone. The
// page's own message is kept whole.
TEST_F(Export_With_Fakes, a_failed_page_names_the_image_that_caused_it) {
    // "@COPY@" in what the page's call says stands for the copy of the local
    // image it reads.
    fakes.add("magick", "for a in \"$@\"; do case \"$a\" in *local_p2*) copy=${a#WEBP:};; esac; done\n"
                        "case \"$*\" in *-composite*) printf '%s\\n' \"$COMPOSE_SAYS\" | /bin/sed \"s|@COPY@|$copy|\" >&2;"
                        " exit 1;; esac\n"
                        "case \"$*\" in *$PROBE_FAILS*) echo 'cannot read it' >&2; exit 1;; esac\n");
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}, {"p2", 2, right_half()}})};
    const std::string exhausted = "magick: cache resources exhausted `@COPY@' @ error/cache.c/4095.";
    const std::string unnamed = "magick: image sequence is required `-composite' @ error/mogrify.c/8004.";
    struct Case {
        const char* name;
        std::string says;
        std::string probe_fails;  // a pattern of the probe call that fails
        std::string culprit;      // after "failed to render page 1", before ": command failed: "
        std::size_t probes;
    };
    const Case cases[] = {
        {"named by ImageMagick", exhausted, "", ", panel p2 (" + local_image + ")", 0},
        {"named by ImageMagick, probes not asked", exhausted, "*", ", panel p2 (" + local_image + ")", 0},
        {"fails when read alone", unnamed, "panel_p1.webp", ", panel p1 (" + REMOTE_URL + ")", 2},
        {"the second fails when read alone", unnamed, "local_p2.webp", ", panel p2 (" + local_image + ")", 3},
        {"no single image", unnamed, "nothing-matches", "", 3},
        {"the page's canvas alone fails", unnamed, "xc:white", ", the page itself (1080 x 1080 pixels)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scoped_Env says("COMPOSE_SAYS", c.says);
        Scoped_Env probe("PROBE_FAILS", c.probe_fails.empty() ? "never-matches" : c.probe_fails);
        const std::size_t before = fakes.calls_of("magick").size();
        const App_Error err = export_comic(out_dir.file("a.pdf"), layouts, images, options(Export_Format::PDF));
        const auto calls = fakes.calls_of("magick");
        ASSERT_GT(calls.size(), before);
        std::string said = c.says;
        if (const std::size_t at = said.find("@COPY@"); at != std::string::npos) {
            const std::string t = fs::path(written_page(without_limits(calls[before]))).parent_path().string();
            said.replace(at, 6, t + "/local_p2.webp");
        }
        EXPECT_EQ(err, new_error(App_Error_Code::Export,
                                 "failed to render page 1" + c.culprit + ": command failed: " + said + "\n", true));
        EXPECT_EQ(calls.size() - before, 1 + c.probes);
        if (calls.size() > before + 1) {
            const std::string t = fs::path(written_page(without_limits(calls[before]))).parent_path().string();
            EXPECT_EQ(without_limits(calls[before + 1]),
                      (std::vector<std::string>{"magick", "-size", "1080x1080", "xc:white", "null:/dev/null"}));
        }
        if (calls.size() > before + 2) {
            const std::string t = fs::path(written_page(without_limits(calls[before]))).parent_path().string();
            EXPECT_EQ(without_limits(calls[before + 2]),
                      (std::vector<std::string>{"magick", "WEBP:" + t + "/panel_p1.webp", "-resize", "532x1072!", "-colorspace",
                                                "sRGB", "null:/dev/null"}));
        }
        EXPECT_TRUE(leftover_temp_folders().empty());
    }
}

// A page that lists its panels many times stays cheap: the page's call
// names each image file once however many cells show it, the search for a
// failed page's image tries each image once and at most
// PAGE_FAILURE_PROBES of them, and a page with more cells to draw than
// MAX_PAGE_CELLS fails before ImageMagick starts.
TEST_F(Export_With_Fakes, a_page_of_many_cells_stays_cheap) {
    fakes.add("magick", "case \"$*\" in *-composite*) echo 'magick: no sequence' >&2; exit 1;; esac\n");
    std::vector<Page_Layout_Panel> cells;
    for (int i = 0; i < 12; ++i) {
        const std::string id = "q" + std::to_string(i);
        test::write_file(sources.file(id + ".webp"), FAKE_WEBP);
        images[id] = Panel_Image{"file://" + sources.file(id + ".webp"), 1, 1, 1, ""};
    }
    for (int i = 0; i < 120; ++i) cells.push_back({"q" + std::to_string(i % 12), i + 1, left_half()});
    const App_Error failed =
        export_comic(out_dir.file("a.pdf"), {page(1, cells)}, images, options(Export_Format::PDF));
    EXPECT_EQ(failed.message, "failed to render page 1: command failed: magick: no sequence\n");
    const auto calls = fakes.calls_of("magick");
    ASSERT_EQ(calls.size(), 2 + PAGE_FAILURE_PROBES);  // the page, its canvas, the images
    const std::string t = fs::path(written_page(calls[0])).parent_path().string();
    for (int i = 0; i < 12; ++i) {
        const std::string path = "WEBP:" + t + "/local_q" + std::to_string(i) + ".webp";
        EXPECT_EQ(std::count(calls[0].begin(), calls[0].end(), path), 1) << path;
    }
    std::set<std::string> probed;
    for (std::size_t i = 2; i < calls.size(); ++i) probed.insert(without_limits(calls[i])[1]);
    EXPECT_EQ(probed.size(), PAGE_FAILURE_PROBES);

    cells.resize(MAX_PAGE_CELLS + 1, {"p2", 1, left_half()});
    const App_Error crowded =
        export_comic(out_dir.file("a.pdf"), {page(1, cells)}, images, options(Export_Format::PDF));
    EXPECT_EQ(crowded, new_error(App_Error_Code::Export,
                                 "failed to render page 1: 129 panel cells to draw, more than the 128-cell limit",
                                 false));
    EXPECT_EQ(fakes.calls_of("magick").size(), calls.size());
    EXPECT_TRUE(leftover_temp_folders().empty());
}

// SIGTERM in a window while pages are drawn (several at once): every
// drawing child is stopped at once, the export ends with the first page's
// error, and neither output nor temporary folder is left.
TEST_F(Export_With_Fakes, the_program_ending_stops_every_page_at_once) {
    // Each holds a pixel cache file in its temporary folder meanwhile.
    fakes.add("magick", "printf cache > \"$MAGICK_TEMPORARY_PATH/magick-$$\"\n"
                        "echo $$ >> \"$d/running\"\nexec /bin/sleep 600");
    std::vector<Page_Layout> layouts;
    for (std::int64_t n = 1; n <= 12; ++n) layouts.push_back(page(n, {{"p2", 1, left_half()}}));
    const test::Scoped_Termination_Watch watch;
    const std::string running = fakes.dir() + "/running";
    std::thread ender([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!test::file_exists(running) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        request_termination();
    });
    const App_Error err = export_comic(out_dir.file("never.pdf"), layouts, images, options(Export_Format::PDF));
    ender.join();
    clear_termination_request();

    EXPECT_EQ(err.message, "failed to render page 1: command stopped: the program is ending");
    EXPECT_TRUE(output_folder_entries().empty());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    std::istringstream pids(test::read_file(running));
    int stopped = 0;
    for (int pid = 0; pids >> pid; ++stopped) EXPECT_NE(::kill(pid, 0), 0) << pid;  // reaped: gone
    EXPECT_GE(stopped, 1);
    EXPECT_TRUE(fakes.calls_of("img2pdf").empty());
}

// A panel image whose data a decoder would choke on is refused with the
// panel and the file's name before any page is composed, as the windows
// refuse it: a PNG whose image data fails its checksum, a chunk's or the
// stream's own Adler-32 (ImageMagick alone said only "image sequence is
// required"), one whose data stops short of its rows, one with compressed
// text or profile chunks that inflate to tens of MB (minutes of
// ImageMagick's time), and progressive JPEGs of more scans than
// ImageMagick's reader takes, one of them with its scans hidden behind
// bytes FF FF 00 that the count once took for a segment holding them.
TEST_F(Export_With_Fakes, panel_images_whose_data_no_decoder_should_take_are_refused_by_name) {
    const std::string rows = test::zlib_stored(std::string(6, '\0'));
    const std::string good_png = test::png_with_data(2, 2, 8, 0, false, rows);
    std::string bad_crc = good_png;
    bad_crc[good_png.find("IEND") - 5] ^= 1;  // the last byte of IDAT's checksum
    const std::size_t idat = good_png.find("IDAT") - 4;
    const std::string huge_text = good_png.substr(0, idat) +
                                  test::png_chunk("zTXt", std::string("Comment\0\0", 9) + test::zlib_zeros(40 << 20)) +
                                  good_png.substr(idat);
    std::string bad_adler = rows;
    bad_adler.back() = static_cast<char>(bad_adler.back() ^ 1);
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"damaged.png", bad_crc, "its image data is damaged"},
        {"adler.png", test::png_with_data(2, 2, 8, 0, false, bad_adler), "its image data is damaged"},
        {"short.png", test::png_with_data(2, 2, 8, 0, false, test::zlib_stored(std::string(5, '\0'))),
         "its image data is cut short"},
        {"huge_text.png", huge_text,
         "its compressed text and profile chunks (zTXt, iTXt, iCCP) inflate past the 4 MB limit"},
        {"scans.jpg", test::jpeg_with_scans(64, 64, 2000), "it has 2000 scans, more than the 1023 a JPEG may have"},
        {"hidden_scans.jpg", test::jpeg_with_hidden_scans(4096, 4096, 100'000),
         "it has 100000 scans, more than the 1023 a JPEG may have"},
    };
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}, {"p2", 2, right_half()}})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sources.file(c.name);
        test::write_file(path, c.bytes);
        Panel_Map<Panel_Image> these = images;
        these["p2"].url = "file://" + path;
        for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ}) {
            const App_Error err = export_comic(out_dir.file("comic.out"), layouts, these, options(format));
            EXPECT_EQ(err.message, "failed to read panel image p2 (" + path + "): " + c.problem);
        }
    }
    EXPECT_TRUE(fakes.calls_of("magick").empty());
    EXPECT_TRUE(output_folder_entries().empty());
}

// The export's file, where opening a project puts it, may be a link that
// someone else planted in a shared folder: it is refused with the link's
// path, in every format, before any picture is fetched or page drawn, and
// the file it names keeps its bytes. The user's own link is written through.
TEST_F(Export_With_Fakes, an_output_link_owned_by_another_user_is_refused) {
    constexpr uid_t OTHER_USER = 65534;
    const std::string precious = sources.file("precious");
    test::write_file(precious, "precious");
    const std::string link = out_dir.file("comic.pdf");
    fs::create_symlink(precious, link);
    ASSERT_EQ(::lchown(link.c_str(), OTHER_USER, OTHER_USER), 0);
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        const App_Error err = export_comic(link, layouts, images, options(format));
        EXPECT_EQ(err.message, "failed to create export output file: " + link + " is a link owned by another user");
        EXPECT_EQ(test::read_file(precious), "precious");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(output_folder_entries(), std::vector<std::string>{"comic.pdf"});
        EXPECT_TRUE(leftover_temp_folders().empty());
    }
    // Refused before anything was fetched or drawn.
    EXPECT_TRUE(fakes.calls().empty());
    ASSERT_EQ(::lchown(link.c_str(), ::geteuid(), ::getegid()), 0);
    EXPECT_TRUE(is_ok(export_comic(link, layouts, images, options(Export_Format::PDF))));
    EXPECT_EQ(test::read_file(precious), "%PDF-fake");
}

// ImageMagick looks names up in its working folder (a file "xc:white" there
// is read as the page's canvas, a "null:" folder is written through), and a
// PYTHONPATH with an empty entry has img2pdf's Python read the working
// folder's modules: every ImageMagick call runs in the folder of the page it
// draws, inside the export's own, with an image given by a relative path
// read from the working folder into a copy there, and img2pdf sees no
// PYTHON* setting.
TEST_F(Export_With_Fakes, image_and_pdf_tools_run_apart_from_the_working_folder) {
    Temp_Dir work;
    test::Scoped_Cwd cwd(work.path());
    const std::string here = fs::current_path().string();
    test::write_file("rel.png", FAKE_WEBP + "beside the user");
    images["p4"] = Panel_Image{"file://rel.png", 1024, 1024, 4, "d"};
    const Scoped_Env python_path("PYTHONPATH", ":" + here);
    const Scoped_Env python_home("PYTHONHOME", here);
    fakes.add("magick", "pwd -P >> \"$d/folders\"\n" + fail_check("magick") +
                            "for a in \"$@\"; do last=$a; done\ncase \"$last\" in null:*) exit 0 ;; esac\n"
                            "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    fakes.add("img2pdf", "printf '%s|%s' \"${PYTHONPATH-none}\" \"${PYTHONHOME-none}\" > \"$d/python_settings\"\n" +
                             output_after_o("%%PDF-fake"));
    struct Case {
        Export_Format format;
        const char* file;
        std::string fail;  // a page that fails, so that the probes run too
    };
    const Case cases[] = {
        {Export_Format::PDF, "a.pdf", ""},
        {Export_Format::PNG, "a.zip", "magick:*PNG24:*page_002*"},
    };
    const std::vector<Page_Layout> layouts{page(1, {{"p4", 1, left_half()}, {"p2", 2, right_half()}}),
                                           page(2, {{"p4", 1, left_half()}})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Scoped_Env fail("EXPORT_FAIL", c.fail.empty() ? std::nullopt : std::optional<std::string>(c.fail));
        const std::size_t before = fakes.calls_of("magick").size();
        const App_Error err = export_comic(out_dir.file(c.file), layouts, images, options(c.format));
        EXPECT_EQ(is_ok(err), c.fail.empty()) << err.message;
        const auto calls = fakes.calls_of("magick");
        EXPECT_GE(calls.size() - before, c.fail.empty() ? 2u : 4u);  // the pages, then the canvas and image probes
        std::set<std::string> page_folders;
        for (std::size_t i = before; i < calls.size(); ++i) {
            const auto call = without_limits(calls[i]);
            if (call.back() != "null:/dev/null") page_folders.insert(fs::path(written_page(call)).parent_path().string());
            for (const std::string& word : call) EXPECT_EQ(word.find("rel.png"), std::string::npos) << word;
        }
        const std::string page_folder = fs::path(written_page(without_limits(calls[before]))).parent_path().string();
        const std::string copy = "WEBP:" + page_folder + "/local_p4.webp";
        EXPECT_NE(std::find(calls[before].begin(), calls[before].end(), copy), calls[before].end())
            << testing::PrintToString(calls[before]);
        ASSERT_EQ(page_folders.size(), 1u);
        std::istringstream folders(test::read_file(fakes.dir() + "/folders"));
        fs::remove(fakes.dir() + "/folders");
        std::size_t lines = 0;
        for (std::string folder; std::getline(folders, folder); ++lines) {
            // The page's folder, gone with the export, inside this test's TMPDIR.
            const fs::path inside = fs::path(*page_folders.begin()).lexically_relative(tmp.path());
            EXPECT_TRUE(inside.begin()->string().starts_with("comic-")) << *page_folders.begin();
            EXPECT_EQ(folder, (fs::canonical(tmp.path()) / inside).string());
        }
        EXPECT_EQ(lines, calls.size() - before);
        EXPECT_TRUE(leftover_temp_folders().empty());
    }
    EXPECT_EQ(test::read_file(fakes.dir() + "/python_settings"), "none|none");
    EXPECT_EQ(test::folder_entries(here), std::vector<std::string>{"rel.png"});
}

// An export reads a project's images through the working-folder places its
// project's load remembered (an image stored as "file://./assets/..." that
// was in neither place when it was opened) as they were when it was asked
// for: opening another project while it runs (in the window, a background
// export) drops those places for the program, not for the export.
TEST_F(Export_With_Fakes, an_export_keeps_the_places_it_started_with) {
    Temp_Dir work;
    test::Scoped_Cwd cwd(work.path());
    const auto project = [](const std::string& url) {
        return R"({"schemaVersion": 1, "state": {"panel_images": {"p1": {"url": ")" + url + R"("}}}})";
    };
    fs::create_directories("a");
    fs::create_directories("b");
    test::write_file("a/p.comic.json", project("file://./assets/late.png"));
    test::write_file("b/p.comic.json", project("file://./assets/other.png"));
    const Result<Comic_State> a = load_project("a/p.comic.json");
    ASSERT_TRUE(a.is_ok()) << a.error.message;
    fs::create_directories("assets");
    test::write_file("assets/late.png", FAKE_WEBP + "put in the working folder");
    Export_Options asked = export_options_for(a.value, Export_Format::PNG);

    // ImageMagick's copy of the image is kept for the test.
    fakes.add("magick", "for a in \"$@\"; do case \"$a\" in *local_p1*) /bin/cat \"${a#WEBP:}\" > \"$d/read\";; esac; done\n"
                        "for a in \"$@\"; do last=$a; done\nlast=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    ASSERT_TRUE(load_project("b/p.comic.json").is_ok());  // another project is opened meanwhile
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}})};
    EXPECT_EQ(export_comic(out_dir.file("a.zip"), layouts, a.value.panel_images, asked), ok());
    EXPECT_EQ(test::read_file(fakes.dir() + "/read"), FAKE_WEBP + "put in the working folder");

    // Asked for now, the export has only the place beside project a.
    const App_Error now = export_comic(out_dir.file("b.zip"), layouts, a.value.panel_images, options(Export_Format::PNG));
    EXPECT_EQ(now.message, "failed to read panel image p1 (a/assets/late.png): No such file or directory");
}

// A folder on the way to the output that is another user's link (to a
// folder of the user's) is refused before anything is made, in every
// format: the folder it names gets no file, no folder and no temporary
// file, and nothing is rendered.
TEST_F(Export_With_Fakes, a_folder_link_owned_by_another_user_on_the_way_is_refused) {
    test::make_private_folder(sources.file("private"));
    fs::create_directories(out_dir.file("shared"));
    test::plant_link_of_another_user(sources.file("private"), out_dir.file("shared/sub"));
    const std::string refusal = "failed to create export output directory: " + out_dir.file("shared/sub") +
                                " is a link owned by another user";
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        for (const char* path : {"shared/sub/out.comic", "shared/sub/new/out.comic"}) {
            EXPECT_EQ(export_comic(out_dir.file(path), layouts, images, options(format)).message, refusal);
        }
    }
    EXPECT_TRUE(test::folder_entries(sources.file("private")).empty());
    EXPECT_EQ(test::folder_entries(out_dir.file("shared")), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fakes.calls().empty());
    EXPECT_TRUE(leftover_temp_folders().empty());
}

// An export onto a device node or a FIFO is refused in every format, before
// any picture is fetched or page drawn, and leaves it as it was, with
// nothing beside it.
TEST_F(Export_With_Fakes, an_output_that_is_no_regular_file_is_left_as_it_was) {
    test::make_null_device(out_dir.file("devnull"));
    test::make_fifo(out_dir.file("fifo"));
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        for (const char* name : {"devnull", "fifo"}) {
            const std::string path = out_dir.file(name);
            EXPECT_EQ(export_comic(path, layouts, images, options(format)).message,
                      "failed to create export output file: " + path + " is not a regular file");
        }
    }
    EXPECT_EQ(test::file_kind(out_dir.file("devnull")), "device");
    EXPECT_EQ(test::file_kind(out_dir.file("fifo")), "fifo");
    EXPECT_EQ(test::folder_entries(out_dir.path()), (std::vector<std::string>{"devnull", "fifo"}));
    EXPECT_TRUE(leftover_temp_folders().empty());
    // Refused before anything was fetched or drawn.
    EXPECT_TRUE(fakes.calls().empty());
}

// The PDF and the archives are made by child programs inside the export's
// own temporary folder: no argument or input of any child names the
// output's folder, nothing appears there while they run, and the finished
// file lands there whole, through the user's own link too.
TEST_F(Export_With_Fakes, child_programs_write_only_into_the_export_folder) {
    // Each child notes what the output's folder ($WATCHED) holds while it
    // runs; the producers write 300000 bytes, so a cut copy would show.
    const std::string note = "for f in \"$WATCHED\"/* \"$WATCHED\"/.*; do case \"${f##*/}\" in .|..|'*'|'.*') ;; "
                             "*) printf '%s\\n' \"${f##*/}\" >> \"$d/seen\" ;; esac; done\n";
    const std::string big = "/usr/bin/head -c 300000 /dev/zero | /bin/tr '\\000' B > \"$out\"\n";
    fakes.add("magick", note + "for a in \"$@\"; do last=$a; done\ncase \"$last\" in null:*) exit 0 ;; esac\n"
                               "last=${last#PNG24:}\nprintf image > \"${last#JPEG:}\"");
    fakes.add("curl", note + "printf 'RIFF\\032\\000\\000\\000WEBPVP8L\\015\\000\\000\\000\\057\\000\\000\\000\\000'");
    fakes.add("img2pdf", note + "out=\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then out=$2; fi; shift; done\n" + big);
    fakes.add("python3", note + "/bin/cat > \"$d/input.$n\"\n[ -s \"$d/input.$n\" ] || exit 1\n"
                                "IFS='\n'; set -- $(/bin/tr '\\000' '\\n' < \"$d/input.$n\")\nout=$1\n" + big);
    const std::vector<Page_Layout> layouts{page(1, {{"p1", 1, left_half()}, {"p2", 2, right_half()}}),
                                           page(2, {{"p2", 1, left_half()}})};
    const struct {
        Export_Format format;
        const char* folder;
        const char* file;
    } cases[] = {
        {Export_Format::PDF, "pdf", "comic.pdf"},
        {Export_Format::CBZ, "cbz", "comic.cbz"},
        {Export_Format::PNG, "png", "comic.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string folder = out_dir.file(c.folder);
        fs::create_directories(folder);
        const Scoped_Env watched("WATCHED", folder);
        ASSERT_EQ(export_comic(folder + "/" + c.file, layouts, images, options(c.format)), ok());
        EXPECT_EQ(test::read_file(folder + "/" + c.file), std::string(300000, 'B'));
        EXPECT_EQ(test::folder_entries(folder), std::vector<std::string>{c.file});
    }
    // The user's own link at the output is written through.
    fs::create_directories(out_dir.file("real"));
    fs::create_symlink(out_dir.file("real/comic.pdf"), out_dir.file("pdf/link.pdf"));
    const Scoped_Env watched("WATCHED", out_dir.file("real"));
    ASSERT_EQ(export_comic(out_dir.file("pdf/link.pdf"), layouts, images, options(Export_Format::PDF)), ok());
    EXPECT_EQ(test::file_kind(out_dir.file("pdf/link.pdf")), "link");
    EXPECT_EQ(test::read_file(out_dir.file("real/comic.pdf")), std::string(300000, 'B'));

    EXPECT_FALSE(fs::exists(fakes.dir() + "/seen")) << test::read_file(fakes.dir() + "/seen");
    std::size_t producers = 0;
    for (const auto& call : fakes.calls()) {
        producers += call[0] == "img2pdf" || call[0] == "python3";
        for (const std::string& word : call) EXPECT_EQ(word.find(out_dir.path()), std::string::npos) << word;
    }
    EXPECT_EQ(producers, 4u);
    for (const std::string& input : archiver_inputs()) {
        for (const std::string& word : test::split_nul(input)) {
            EXPECT_TRUE(word.size() == 1 || word.starts_with(tmp.path() + "/comic-export-")) << word;
        }
    }
    EXPECT_TRUE(leftover_temp_folders().empty());
}

// An output path that names a folder is refused with its path, in every
// format, before any page is drawn, and the folder stays as it was.
TEST_F(Export_With_Fakes, an_output_that_is_a_folder_is_named) {
    fs::create_directories(out_dir.file("shared/inside"));
    test::Scoped_Cwd cwd(out_dir.path());
    const std::vector<Page_Layout> layouts{page(1, {{"p2", 1, left_half()}})};
    for (const Export_Format format : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        for (const std::string& path : {std::string("shared"), out_dir.file("shared")}) {
            EXPECT_EQ(export_comic(path, layouts, images, options(format)),
                      new_error(App_Error_Code::Export, "failed to create export output file: " + path + ": Is a directory",
                                true));
        }
    }
    EXPECT_EQ(test::folder_entries(out_dir.file("shared")), std::vector<std::string>{"inside"});
    EXPECT_EQ(output_folder_entries(), std::vector<std::string>{"shared"});
    EXPECT_TRUE(leftover_temp_folders().empty());
    // Refused before anything was fetched or drawn.
    EXPECT_TRUE(fakes.calls().empty());
}

}  // namespace
}  // namespace inkloom
