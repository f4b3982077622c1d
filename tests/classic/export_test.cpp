#include "classic/adapters/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/comic_info.h"
#include "adapters/export_disk_budget.h"
#include "adapters/local_images.h"
#include "classic/adapters/simple_pdf.h"
#include "classic/placeholders.h"
#include "program/program.h"
#include "shared/resource_limits.h"
#include "support/console_run.h"
#include "support/fake_programs.h"
#include "support/hostile_services.h"
#include "support/http_server.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

Page_Layout layout(std::int64_t page, const std::vector<std::pair<std::string, std::int64_t>>& placed) {
    Page_Layout l;
    l.page_number = page;
    for (const auto& [id, number] : placed) l.panels.push_back({id, number, {}});
    return l;
}

Export_Options format(Export_Format f) {
    Export_Options opts;
    opts.format = f;
    return opts;
}

Panel_Image image(const std::string& url) { return Panel_Image{url, 1024, 1024, 1, "local"}; }

// A whole 1 x 1 PNG, JPEG or lossless WebP image, then a tag to tell them
// apart (bytes after the image's end are passed over by every decoder).
std::string png_with(const std::string& tag) { return std::string(classic::LOCAL_PANEL_FILE_BYTES) + tag; }
std::string jpeg_with(const std::string& tag) {
    return std::string(
               "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43\x00\x10\x0b"
               "\x0c\x0e\x0c\x0a\x10\x0e\x0d\x0e\x12\x11\x10\x13\x18\x28\x1a\x18\x16\x16\x18\x31\x23\x25\x1d\x28\x3a"
               "\x33\x3d\x3c\x39\x33\x38\x37\x40\x48\x5c\x4e\x40\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f\x62\x67"
               "\x68\x67\x3e\x4d\x71\x79\x70\x64\x78\x5c\x65\x67\x63\xff\xc0\x00\x0b\x08\x00\x01\x00\x01\x01\x01"
               "\x11\x00\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07"
               "\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xda"
               "\x00\x08\x01\x01\x00\x00\x3f\x00\x40\x7f\xff\xd9",
               160) +
           tag;
}
std::string webp_with(const std::string& tag) {
    return std::string("RIFF\x1e\x00\x00\x00WEBPVP8L\x11\x00\x00\x00\x2f\x00\x00\x00\x00\x07\xd0\xff\xfe\xf7\xbf"
                       "\xff\x81\x88\xe8\x7f\x00\x00",
                       38) +
           tag;
}

class ClassicExport : public ::testing::Test {
protected:
    // A local panel file with the given bytes; its "file://" image.
    Panel_Image local(const std::string& name, const std::string& bytes) {
        test::write_file(work.file(name), bytes);
        return image("file://" + work.file(name));
    }

    // No staging folder is ever left behind.
    void TearDown() override {
        for (const std::string& name : test::folder_entries(tmp.path())) {
            EXPECT_FALSE(name.starts_with("comic-export-")) << name;
        }
    }

    test::Temp_Dir tmp;
    test::Temp_Dir work;
    test::Scoped_Env tmpdir{"TMPDIR", tmp.path()};
};

// The one-page PDF byte for byte, with the offsets of four ordered panels.
TEST_F(ClassicExport, PdfIsTheFixedOnePageFile) {
    const std::string stream = "<< /Length 55 >>\nstream\nBT /F1 12 Tf 50 780 Td (Comic Export - Panels: 4) Tj ET\n"
                               "endstream";
    const std::string expected =
        "%PDF-1.4\n"
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
        "R >> >> >>\nendobj\n"
        "4 0 obj\n" + stream + "\nendobj\n"
        "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
        "xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n0000000115 00000 n \n"
        "0000000241 00000 n \n0000000346 00000 n \n"
        "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n416\n%%EOF\n";
    EXPECT_EQ(classic::simple_pdf_bytes(4), expected);

    // No panel needs an image: the text counts the placed panels, and the
    // output's missing folder is made first.
    const std::string out = work.file("new/deeper/comic.pdf");
    const std::vector<Page_Layout> layouts{layout(1, {{"a", 1}, {"b", 2}, {"c", 3}}), layout(2, {{"d", 1}})};
    ASSERT_TRUE(is_ok(program_procedures().export_comic(out, layouts, {}, format(Export_Format::PDF))));
    EXPECT_EQ(test::read_file(out), expected);
    test::tool_output({"qpdf", "--check", out});
    EXPECT_EQ(test::folder_entries(work.file("new/deeper")), std::vector<std::string>{"comic.pdf"});
}

// Reading order across pages, gaps where a panel has no image, extensions
// from the URL, ComicInfo.xml in the CBZ only with the number of pages.
TEST_F(ClassicExport, ArchivesHoldThePanelFilesInReadingOrder) {
    const std::vector<Page_Layout> layouts{layout(1, {{"a", 1}, {"b", 2}}), layout(2, {{"c", 1}})};
    const Panel_Map<Panel_Image> images{{"a", local("a.png", png_with("AAA"))},
                                        {"c", local("c.jpg?v=2", jpeg_with("CCC"))}};

    const std::string cbz = work.file("comic.cbz");
    ASSERT_TRUE(is_ok(classic::export_comic(cbz, layouts, images, format(Export_Format::CBZ))));
    test::tool_output({"unzip", "-t", cbz});
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", cbz}), "001_page001_panel001.png\n003_page002_panel001.jpg\nComicInfo.xml\n");
    EXPECT_EQ(test::tool_output({"unzip", "-p", cbz, "003_page002_panel001.jpg"}), jpeg_with("CCC"));
    EXPECT_EQ(test::tool_output({"unzip", "-p", cbz, "ComicInfo.xml"}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ComicInfo>\n  <Title>Generated Comic</Title>\n"
              "  <PageCount>2</PageCount>\n</ComicInfo>\n");

    const std::string png = work.file("comic.zip");
    ASSERT_TRUE(is_ok(classic::export_comic(png, layouts, images, format(Export_Format::PNG))));
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", png}), "001_page001_panel001.png\n003_page002_panel001.jpg\n");
}

// A TMPDIR whose name a child could read as its own syntax (a leading "-"
// of an option, "%d", "[1]") holds the staging like any other: python3 gets
// every name after its program, as an argument and never an option.
TEST_F(ClassicExport, ATmpdirNamedWithChildSyntaxHoldsTheStaging) {
    const std::vector<Page_Layout> layouts{layout(1, {{"a", 1}, {"b", 2}})};
    const Panel_Map<Panel_Image> images{{"a", local("a.png", png_with("AAA"))}, {"b", local("b.png", png_with("BBB"))}};
    const test::Scoped_Cwd cwd(tmp.path());
    for (const std::string folder : {"-t", "pct%d", "b[1]", "-u %s"}) {
        SCOPED_TRACE(folder);
        fs::create_directories(tmp.file(folder));
        const test::Scoped_Env named("TMPDIR", folder);
        const std::string cbz = work.file("comic.cbz");
        ASSERT_EQ(classic::export_comic(cbz, layouts, images, format(Export_Format::CBZ)), ok());
        EXPECT_EQ(test::tool_output({"unzip", "-Z1", cbz}),
                  "001_page001_panel001.png\n002_page001_panel002.png\nComicInfo.xml\n");
        EXPECT_TRUE(fs::is_empty(tmp.file(folder)));
        fs::remove(cbz);
    }
}

// Remote panels are fetched by curl, held to http(s), failing on an HTTP
// error status and within the download limits; the URL comes after "--".
TEST_F(ClassicExport, RemotePanelsAreDownloadedWithCurl) {
    test::write_file(work.file("remote.png"), png_with("REMOTE"));
    test::Fake_Programs fakes(true);
    fakes.add("curl", "cat '" + work.file("remote.png") + "'");
    const std::vector<Page_Layout> layouts{layout(1, {{"a", 1}, {"b", 2}})};
    const Panel_Map<Panel_Image> images{{"a", image("https://cdn.example/x/a.png?sig=1")},
                                        {"b", image("https://cdn.example/x/noext")}};
    const std::string out = work.file("comic.zip");
    ASSERT_TRUE(is_ok(classic::export_comic(out, layouts, images, format(Export_Format::PNG))));
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", out}), "001_page001_panel001.png\n002_page001_panel002.png\n");
    EXPECT_EQ(test::tool_output({"unzip", "-p", out, "002_page001_panel002.png"}), png_with("REMOTE"));

    const auto calls = fakes.calls_of("curl");
    ASSERT_EQ(calls.size(), 2u);
    const std::vector<std::string> expected{
        "curl", "-q", "-L", "-sS", "--globoff", "--fail", "--connect-timeout", "15", "--max-time", "60",
        "--max-filesize", "84934656", "--proto", "=http,https", "--proto-redir", "=http,https", "--",
        "https://cdn.example/x/a.png?sig=1"};
    EXPECT_EQ(calls[0], expected);
}

// A local panel file that is no image, or a download that is none, never
// reaches an archive: the export fails naming the panel. The PDF reads no
// panel file at all.
TEST_F(ClassicExport, OnlyImagesReachAnArchive) {
    const test::Scoped_Limits limits(test::small_limits());
    test::Local_Http_Server server([](const test::Http_Request& r) {
        test::Http_Reply reply;
        reply.body = r.target == "/text" ? std::string(test::PRIVATE_TEXT) : png_with("WEB");
        if (r.target == "/endless") reply.misbehaviour = test::Http_Misbehaviour::Endless_Body;
        return reply;
    });
    const std::vector<Page_Layout> two{layout(1, {{"p1", 1}, {"p2", 2}})};
    const Panel_Image good = local("good.png", png_with("GOOD"));
    struct Case {
        const char* what;
        Panel_Image p2;
        std::string error;  // for the archives
    };
    const Case cases[] = {
        {"a private text file", local("shadow.png", test::PRIVATE_TEXT),
         "failed to copy local panel image p2 (" + work.file("shadow.png") + "): not a PNG, JPEG or WebP image"},
        {"an image over the size limit", local("huge.png", png_with(std::string(70 * 1024, 'x'))),
         "failed to copy local panel image p2 (" + work.file("huge.png") + "): larger than the 64 KB limit"},
        {"a download that is no image", image(server.base_url() + "/text"),
         "failed to download panel p2 (" + server.base_url() + "/text): downloaded file: not a PNG, JPEG or WebP "
         "image"},
        {"a download without end", image(server.base_url() + "/endless"),
         "failed to download panel p2 (" + server.base_url() + "/endless): too large: more than the 64 KB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Panel_Map<Panel_Image> images{{"p1", good}, {"p2", c.p2}};
        for (const auto& [f, name] : {std::pair{Export_Format::CBZ, "o.cbz"}, std::pair{Export_Format::PNG, "o.zip"}}) {
            EXPECT_EQ(classic::export_comic(work.file(name), two, images, format(f)),
                      new_error(App_Error_Code::Export, c.error, true));
            EXPECT_FALSE(fs::exists(work.file(name)));
        }
        ASSERT_TRUE(is_ok(classic::export_comic(work.file("o.pdf"), two, images, format(Export_Format::PDF))));
        EXPECT_EQ(test::read_file(work.file("o.pdf")), classic::simple_pdf_bytes(2));
    }
}

// An archive entry is named by the kind of image its bytes show, whatever
// the URL says: comic readers go by the name. The URL's own extension stays
// when it names that kind.
TEST_F(ClassicExport, ArchiveEntriesAreNamedByTheKindTheBytesShow) {
    test::Local_Http_Server server([](const test::Http_Request& r) {
        test::Http_Reply reply;
        reply.body = r.target == "/p.jpg" ? webp_with("W") : png_with("P");
        return reply;
    });
    struct Case {
        std::string file;  // a local file's name; empty for the server's
        std::string bytes;
        std::string url;  // the server's url when file is empty
        std::string extension;  // of its entry
    };
    const Case cases[] = {
        {"p.txt", png_with("P"), "", ".png"},             // a PNG named .txt
        {"photo.jpeg", jpeg_with("J"), "", ".jpeg"},      // the URL's name of the kind stays
        {"photo.png", jpeg_with("J"), "", ".jpg"},        // a JPEG named .png
        {"anim.webp", webp_with("W"), "", ".webp"},
        {"shout.PNG", png_with("P"), "", ".png"},
        {"noext", webp_with("W"), "", ".webp"},
        {"", png_with("P"), server.base_url() + "/text.txt", ".png"},  // downloads too
        {"", webp_with("W"), server.base_url() + "/p.jpg", ".webp"},
    };
    // One panel per case on one page, in case order.
    Page_Layout page = layout(1, {});
    Panel_Map<Panel_Image> images;
    std::string entries;
    std::string contents;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string id = "p" + std::to_string(i + 1);
        page.panels.push_back({id, static_cast<std::int64_t>(i) + 1, {}});
        images[id] = c.file.empty() ? image(c.url) : local(c.file, c.bytes);
        const std::string n = "00" + std::to_string(i + 1);
        entries += n + "_page001_panel" + n + c.extension + "\n";
        contents += c.bytes;
    }
    const std::string out = work.file("comic.zip");
    ASSERT_TRUE(is_ok(classic::export_comic(out, {page}, images, format(Export_Format::PNG))));
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", out}), entries);
    EXPECT_EQ(test::tool_output({"unzip", "-p", out}), contents);
}

// A panel image that inkloom's export would not decode (too many pixels by
// its header, a cut header, no pixels) never reaches an archive, local or
// downloaded: the export fails naming the panel and where its image came
// from, and an earlier archive stays as it was.
TEST_F(ClassicExport, ImagesTheExportCannotDecodeNeverReachAnArchive) {
    Resource_Limits limits = resource_limits();
    limits.max_image_pixels = 128'000'000;
    const test::Scoped_Limits pixel_bound(limits);
    const std::string huge = test::png_header(30000, 30000);
    const std::string cut = test::png_header(10, 10).substr(0, 20);
    test::Local_Http_Server server([&](const test::Http_Request& r) {
        test::Http_Reply reply;
        reply.body = r.target == "/huge.png" ? huge : cut;
        return reply;
    });
    const std::string too_many = "30000 x 30000 pixels, more than the 128 megapixel limit";
    const std::string no_header = "no complete PNG, JPEG or WebP header";
    struct Case {
        const char* what;
        Panel_Image p2;
        std::string error;
    };
    const Case cases[] = {
        {"a local PNG of 30000 x 30000 pixels", local("huge.png", huge),
         "failed to copy local panel image p2 (" + work.file("huge.png") + "): " + too_many},
        {"a local PNG with a cut header", local("cut.png", cut),
         "failed to copy local panel image p2 (" + work.file("cut.png") + "): " + no_header},
        {"a local PNG of no pixels", local("empty.png", test::png_header(0, 10)),
         "failed to copy local panel image p2 (" + work.file("empty.png") + "): an image of 0 x 10 pixels"},
        {"a download of 30000 x 30000 pixels", image(server.base_url() + "/huge.png"),
         "failed to download panel p2 (" + server.base_url() + "/huge.png): downloaded file: " + too_many},
        {"a download with a cut header", image(server.base_url() + "/cut.png"),
         "failed to download panel p2 (" + server.base_url() + "/cut.png): downloaded file: " + no_header},
    };
    const std::vector<Page_Layout> two{layout(1, {{"p1", 1}, {"p2", 2}})};
    const Panel_Image good = local("good.png", png_with("GOOD"));
    for (const auto& [f, name] : {std::pair{Export_Format::CBZ, "o.cbz"}, std::pair{Export_Format::PNG, "o.zip"}}) {
        const std::string out = work.file(name);
        test::write_file(out, "EARLIER");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(classic::export_comic(out, two, {{"p1", good}, {"p2", c.p2}}, format(f)),
                      new_error(App_Error_Code::Export, c.error, true));
            EXPECT_EQ(test::read_file(out), "EARLIER");
        }
    }
}

// The image files that inkloom's export refuses because ImageMagick cannot
// decode them, though their header is whole: inkloom-classic's archives
// refuse them too, naming the panel and where its image came from, and an
// earlier archive stays as it was. One verdict for one file: each is run
// through inkloom's export as well, which fails on it naming the panel.
TEST_F(ClassicExport, ImagesWhoseDataDoesNotDecodeGetOneVerdict) {
    // Real images of each kind, then broken copies of them.
    const std::string made = work.file("made");
    fs::create_directories(made);
    test::tool_output({"convert", "-size", "2000x2000", "gradient:red-blue", "-swirl", "90", made + "/big.png"});
    test::tool_output({"convert", "-size", "64x48", "gradient:", "-interlace", "PNG", made + "/inter.png"});
    test::tool_output({"convert", "-size", "64x48", "gradient:", "-quality", "90", made + "/p.jpg"});
    test::tool_output({"convert", "-size", "64x48", "gradient:", "-quality", "80", made + "/p.webp"});
    const std::string big = test::read_file(made + "/big.png");
    const std::string inter = test::read_file(made + "/inter.png");
    const std::string jpeg = test::read_file(made + "/p.jpg");
    const std::string webp = test::read_file(made + "/p.webp");
    // The PNG's chunks: where each starts.
    std::vector<std::size_t> chunk_at;
    for (std::size_t at = 8; at + 8 <= big.size();) {
        chunk_at.push_back(at);
        const auto* p = reinterpret_cast<const unsigned char*>(big.data() + at);
        at += 12 + ((std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3]);
    }
    ASSERT_GT(chunk_at.size(), 4u);
    std::size_t boundary = 0;  // the first chunk that starts in the second half
    for (const std::size_t at : chunk_at) {
        if (at > big.size() / 2) {
            boundary = at;
            break;
        }
    }
    ASSERT_GT(boundary, 0u);
    std::string damaged = inter;
    damaged[inter.find("IDAT") + 20] ^= 0x55;
    // Image data that does not inflate, under a checksum that matches it.
    test::write_file(made + "/garbage.png", inter);
    test::tool_output({"python3", "-I", "-c",
                       "import sys,zlib,struct\n"
                       "p=sys.argv[1]; d=bytearray(open(p,'rb').read()); i=d.find(b'IDAT')\n"
                       "n=struct.unpack('>I',d[i-4:i])[0]; d[i+6:i+4+n]=bytes(n-2)\n"
                       "d[i+4+n:i+8+n]=struct.pack('>I',zlib.crc32(bytes(d[i:i+4+n])))\n"
                       "open(p,'wb').write(d)",
                       made + "/garbage.png"});
    const std::string sos = "\xff\xda";
    const std::string cut_short = "the image data is cut short";
    test::Local_Http_Server server([&](const test::Http_Request&) {
        test::Http_Reply reply;
        reply.body = big.substr(0, big.size() / 2);
        return reply;
    });
    struct Case {
        const char* what;
        std::string name;   // a local file's; empty for the server's download
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"a 2000 x 2000 PNG with half its data", "half.png", big.substr(0, big.size() / 2), cut_short},
        {"a PNG cut where a chunk ends", "boundary.png", big.substr(0, boundary), cut_short},
        {"a PNG without its end chunk", "no-end.png", big.substr(0, chunk_at.back()), cut_short},
        {"a PNG with a damaged byte in its image data", "damaged.png", damaged, "the image data is damaged"},
        {"a PNG whose image data does not inflate", "garbage.png", test::read_file(made + "/garbage.png"),
         "the image data is damaged"},
        {"an interlaced PNG with half its data", "inter-half.png", inter.substr(0, inter.size() / 2), cut_short},
        {"a WebP with half its data", "half.webp", webp.substr(0, webp.size() / 2), cut_short},
        {"a JPEG cut before its first scan", "no-scan.jpg", jpeg.substr(0, jpeg.find(sos) + 3), cut_short},
        {"a download of a PNG with half its data", "", "", cut_short},
    };
    const std::vector<Page_Layout> two{layout(1, {{"p1", 1}, {"p2", 2}})};
    Page_Layout drawn;  // both panels on a page of inkloom's export
    drawn.page_number = 1;
    drawn.panels = {{"p1", 1, {0, 0, 0.5f, 0.5f}}, {"p2", 2, {0.5f, 0, 0.5f, 0.5f}}};
    const Panel_Image good = local("good.png", png_with("GOOD"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Panel_Image p2 = c.name.empty() ? image(server.base_url() + "/half.png") : local(c.name, c.bytes);
        const std::string source = c.name.empty() ? server.base_url() + "/half.png" : work.file(c.name);
        const std::string error = c.name.empty()
                                      ? "failed to download panel p2 (" + source + "): downloaded file: " + c.problem
                                      : "failed to copy local panel image p2 (" + source + "): " + c.problem;
        for (const auto& [f, name] : {std::pair{Export_Format::CBZ, "o.cbz"}, std::pair{Export_Format::PNG, "o.zip"}}) {
            const std::string out = work.file(name);
            test::write_file(out, "EARLIER");
            EXPECT_EQ(classic::export_comic(out, two, {{"p1", good}, {"p2", p2}}, format(f)),
                      new_error(App_Error_Code::Export, error, true));
            EXPECT_EQ(test::read_file(out), "EARLIER");
        }
        const App_Error inkloom = export_comic(work.file("o.pdf"), {drawn}, {{"p1", good}, {"p2", p2}},
                                               format(Export_Format::PDF));
        // inkloom's export looks at a PNG's data itself and says the same;
        // the others fail where ImageMagick reads them.
        const bool png = c.name.empty() || c.name.ends_with(".png");
        if (png) {
            const std::string its_problem = "its" + c.problem.substr(std::string("the").size());
            EXPECT_EQ(inkloom.message, "failed to read panel image p2 (" + source + "): " + its_problem);
        } else {
            EXPECT_TRUE(inkloom.message.starts_with("failed to render page 1, panel p2 (" + source + "): "))
                << inkloom.message;
        }
    }

    // A JPEG cut inside its scan is drawn by inkloom's export (the missing
    // part grey) and archived by inkloom-classic's.
    const Panel_Image cut_jpeg = local("cut-scan.jpg", jpeg.substr(0, jpeg.size() - 40));
    ASSERT_TRUE(is_ok(export_comic(work.file("o.pdf"), {drawn}, {{"p1", good}, {"p2", cut_jpeg}},
                                   format(Export_Format::PDF))));
    ASSERT_TRUE(is_ok(classic::export_comic(work.file("o.cbz"), two, {{"p1", good}, {"p2", cut_jpeg}},
                                            format(Export_Format::CBZ))));
    EXPECT_EQ(test::tool_output({"unzip", "-p", work.file("o.cbz"), "002_page001_panel002.jpg"}),
              jpeg.substr(0, jpeg.size() - 40));
}

// python3 runs isolated: a "zipfile.py" in the working folder is not run
// in place of the standard module.
TEST_F(ClassicExport, PythonIgnoresModulesInTheWorkingFolder) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no system python3";
    test::Fake_Programs fakes(true);
    fakes.add("python3", "exec /usr/bin/python3 \"$@\"");
    test::write_file(work.file("zipfile.py"), "open('" + work.file("hijacked") + "', 'w').close()\n");
    test::Scoped_Cwd cwd(work.path());
    const std::vector<Page_Layout> one{layout(1, {{"p1", 1}})};
    ASSERT_TRUE(is_ok(classic::export_comic("comic.zip", one, {{"p1", local("p1.png", png_with("P"))}},
                                          format(Export_Format::PNG))));
    EXPECT_FALSE(fs::exists(work.file("hijacked")));
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", work.file("comic.zip")}), "001_page001_panel001.png\n");
    const auto calls = fakes.calls_of("python3");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], "-I");
}

struct Failure_Case {
    const char* what;
    Export_Format format;
    std::string output;  // inside the work folder; empty for an empty path
    std::vector<Page_Layout> layouts;
    Panel_Map<Panel_Image> images;
    App_Error error;  // its message a prefix when prefix_only
    bool prefix_only = false;
};

// Each failure of the export with its text; none leaves a staging folder
// (checked on tear-down), and an earlier file at the output stays as it was.
TEST_F(ClassicExport, EachFailureWithItsText) {
    test::write_file(work.file("plain-file"), "x");
    fs::create_directories(work.file("a-folder.pdf"));
    fs::create_directories(work.file("panel-folder"));
    const auto error = [](std::string message, bool recoverable = true) {
        return new_error(App_Error_Code::Export, std::move(message), recoverable);
    };
    const std::vector<Page_Layout> one{layout(1, {{"p1", 1}})};
    const std::vector<Page_Layout> empty_pages{layout(1, {}), layout(2, {})};
    // As a project loaded from work/proj with "file://./assets/..." holds it.
    remember_working_folder_image(work.file("proj/assets/p1.png"), "./assets/no-such-classic-panel.png");
    const Failure_Case cases[] = {
        {"empty output path", Export_Format::PDF, "", one, {}, error("output path is empty", false)},
        {"no layouts", Export_Format::CBZ, "o.cbz", {}, {}, error("no layouts available for export", false)},
        {"output folder under a file", Export_Format::PDF, "plain-file/o.pdf", one, {},
         error("failed to create export output directory: " + work.file("plain-file") + ": Not a directory")},
        {"layouts without panels", Export_Format::PNG, "made/o.zip", empty_pages, {},
         error("no panels available for export", false)},
        {"unknown format", static_cast<Export_Format>(9), "o.bin", one, {}, error("unknown export format", false)},
        {"no panel has an image", Export_Format::CBZ, "o.cbz", one, {{"p1", image("")}},
         error("no panel images available for export", false)},
        {"missing local file", Export_Format::CBZ, "o.cbz", one, {{"p1", image("file:///no/such/panel.png")}},
         error("failed to copy local panel image p1 (/no/such/panel.png): No such file or directory")},
        {"local path with a NUL byte", Export_Format::CBZ, "o.cbz", one,
         {{"p1", image("file://" + work.file("plain-file") + std::string("\0.png", 5))}},
         error("failed to copy local panel image p1 (" + work.file("plain-file") + "\\x00.png): path holds a NUL byte")},
        {"a project's relative image in neither place", Export_Format::CBZ, "o.cbz", one,
         {{"p1", image("file://" + work.file("proj/assets/p1.png"))}},
         error("failed to copy local panel image p1 (" + work.file("proj/assets/p1.png") +
               " or, from the working folder, ./assets/no-such-classic-panel.png): No such file or directory")},
        {"local folder instead of a file", Export_Format::CBZ, "o.cbz", one,
         {{"p1", image("file://" + work.file("panel-folder"))}},
         error("failed to copy local panel image p1 (" + work.file("panel-folder") + "): not a regular file")},
        {"neither a file nor a web URL", Export_Format::PNG, "o.zip", one, {{"p1", image("ftp://host/p.png")}},
         error("failed to download panel p1 (ftp://host/p.png): only http and https urls can be downloaded")},
        // A folder at the output is named.
        {"PDF over a folder", Export_Format::PDF, "a-folder.pdf", one, {},
         error("failed to write pdf: " + work.file("a-folder.pdf") + ": Is a directory")},
        {"CBZ over a folder", Export_Format::CBZ, "a-folder.pdf", one, {{"p1", local("p1.png", png_with("P"))}},
         error("failed to create export output file: " + work.file("a-folder.pdf") + ": Is a directory")},
        {"PNG archive over a folder", Export_Format::PNG, "a-folder.pdf", one, {{"p1", local("p1.png", png_with("P"))}},
         error("failed to create export output file: " + work.file("a-folder.pdf") + ": Is a directory")},
    };
    for (const Failure_Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = c.output.empty() ? "" : work.file(c.output);
        EXPECT_EQ(classic::export_comic(out, c.layouts, c.images, format(c.format)), c.error);
        if (!c.output.empty() && c.output != "a-folder.pdf") {
            EXPECT_FALSE(fs::exists(out));
        }
    }
    EXPECT_TRUE(fs::is_directory(work.file("made")));  // made before the panels were looked at
    EXPECT_TRUE(test::folder_entries(work.file("a-folder.pdf")).empty());
}

// python3 writes the archive inside the export's own staging folder: none
// of its arguments names the output's folder, nothing appears there while
// it runs, and the archive lands there whole.
TEST_F(ClassicExport, PythonWritesOnlyIntoTheStagingFolder) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no system python3";
    const std::string shared = work.file("shared");
    fs::create_directories(shared);
    test::Fake_Programs fakes(true);
    fakes.add("python3", "ls -A '" + shared + "' >> \"$d/seen\"\nexec /usr/bin/python3 \"$@\"");
    // Large enough (incompressible bytes after the image) that a cut copy would show.
    std::string noise(400000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<Page_Layout> one{layout(1, {{"p1", 1}})};
    const Panel_Map<Panel_Image> images{{"p1", local("p1.png", png_with(noise))}};
    for (const auto& [f, name] : {std::pair{Export_Format::CBZ, "comic.cbz"}, std::pair{Export_Format::PNG, "comic.zip"}}) {
        ASSERT_TRUE(is_ok(classic::export_comic(shared + "/" + name, one, images, format(f)))) << name;
        test::tool_output({"unzip", "-t", shared + "/" + name});
        EXPECT_EQ(test::tool_output({"unzip", "-p", shared + "/" + name, "001_page001_panel001.png"}), png_with(noise));
    }
    EXPECT_EQ(test::folder_entries(shared), (std::vector<std::string>{"comic.cbz", "comic.zip"}));
    // While the CBZ was made the folder was empty; while the PNG archive was, it held the CBZ alone.
    EXPECT_EQ(test::read_file(fakes.dir() + "/seen"), "comic.cbz\n");
    const auto calls = fakes.calls_of("python3");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        for (const std::string& word : call) EXPECT_EQ(word.find(work.path()), std::string::npos) << word;
    }
}

// The output's folder through another user's link, and an output that is
// a device node or a FIFO, are refused in every format and left as they
// were; the user's own link at the output is written through.
TEST_F(ClassicExport, WritesNoOtherUsersLinkAndNoSpecialFile) {
    test::make_private_folder(tmp.file("private"));
    fs::create_directories(work.file("shared"));
    test::plant_link_of_another_user(tmp.file("private"), work.file("shared/sub"));
    test::make_null_device(work.file("devnull"));
    test::make_fifo(work.file("fifo"));
    const std::vector<Page_Layout> one{layout(1, {{"p1", 1}})};
    const Panel_Map<Panel_Image> images{{"p1", local("p1.png", png_with("P"))}};
    for (const Export_Format f : {Export_Format::PDF, Export_Format::CBZ, Export_Format::PNG}) {
        SCOPED_TRACE(static_cast<int>(f));
        const std::string written =
            f == Export_Format::PDF ? "failed to write pdf: " : "failed to create export output file: ";
        EXPECT_EQ(classic::export_comic(work.file("shared/sub/o.out"), one, images, format(f)).message,
                  "failed to create export output directory: " + work.file("shared/sub") +
                      " is a link owned by another user");
        for (const char* name : {"devnull", "fifo"}) {
            EXPECT_EQ(classic::export_comic(work.file(name), one, images, format(f)).message,
                      written + work.file(name) + " is not a regular file");
        }
    }
    {
        // Refused before any panel is fetched or staged.
        test::Fake_Programs fakes(true);
        fakes.add("curl", "exit 1");
        fakes.add("python3", "exit 1");
        const Panel_Map<Panel_Image> remote{{"p1", image("https://cdn.example/p1.png")}};
        for (const Export_Format f : {Export_Format::CBZ, Export_Format::PNG}) {
            for (const char* name : {"devnull", "fifo", "shared"}) {
                const App_Error err = classic::export_comic(work.file(name), one, remote, format(f));
                EXPECT_TRUE(err.message.starts_with("failed to create export output file: " + work.file(name)))
                    << err.message;
            }
        }
        EXPECT_TRUE(fakes.calls().empty());
    }
    EXPECT_TRUE(test::folder_entries(tmp.file("private")).empty());
    EXPECT_EQ(test::file_kind(work.file("devnull")), "device");
    EXPECT_EQ(test::file_kind(work.file("fifo")), "fifo");
    EXPECT_EQ(test::folder_entries(work.path()), (std::vector<std::string>{"devnull", "fifo", "p1.png", "shared"}));

    fs::create_directories(work.file("real"));
    fs::create_symlink(work.file("real/comic.cbz"), work.file("comic.cbz"));
    ASSERT_TRUE(is_ok(classic::export_comic(work.file("comic.cbz"), one, images, format(Export_Format::CBZ))));
    EXPECT_EQ(test::file_kind(work.file("comic.cbz")), "link");
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", work.file("real/comic.cbz")}),
              "001_page001_panel001.png\nComicInfo.xml\n");
}

// A picture shown by many panels (one url) is read, or downloaded, and
// staged once: each later panel's entry is a second name of that file, and
// only the one copy counts in the export's temporary-disk budget, while the
// zip counts at the most it may take, each entry whole. So a budget of
// exactly the copy and the zip's bound holds six entries; one byte less
// fails before python3 starts, and a budget smaller than the copy refuses
// the picture by its first panel; a download holds the most an image may
// take while it runs, so a budget without that room refuses it before curl
// starts. Nothing is left, and the earlier file stays.
TEST_F(ClassicExport, APictureShownByManyPanelsIsStagedAndCountedOnce) {
    const std::string bytes = png_with("SHARED");
    test::write_file(work.file("remote.png"), bytes);
    test::Fake_Programs fakes(true);
    fakes.add("curl", "cat '" + work.file("remote.png") + "'");
    const Panel_Image shared = local("shared.png", bytes);
    const Panel_Image remote = image("https://cdn.example/x/shared.png");
    const std::uint64_t picture = bytes.size();
    const std::uint64_t zip = zip_size_bound(std::vector<std::uint64_t>(6, picture));
    const std::string archive_refusal = "failed to create archive: writing it into the export's temporary folder (" +
                                        std::to_string(zip) + " bytes at most) beside the " + std::to_string(picture) +
                                        " bytes kept there would pass the ";
    struct Case {
        const char* name;
        Panel_Image picture;
        std::uint64_t budget;
        std::string refusal;  // before the budget's size; empty: the export succeeds
    };
    const Case cases[] = {
        {"local", shared, picture + zip, ""},
        {"local", shared, picture + zip - 1, archive_refusal},
        {"local", shared, picture - 1,
         "failed to copy local panel image a (" + work.file("shared.png") +
             "): copying it into the export's temporary folder (" + std::to_string(picture) + " bytes) would pass the "},
        {"remote", remote, picture + zip, ""},
        {"remote", remote, picture + zip - 1, archive_refusal},
        {"remote", remote, picture,
         "failed to download panel a (https://cdn.example/x/shared.png): writing it into the export's temporary "
         "folder (" + std::to_string(picture + 1) + " bytes at most) beside the 0 bytes kept there would pass the "},
    };
    const std::vector<Page_Layout> layouts{layout(1, {{"a", 1}, {"b", 2}, {"c", 3}}),
                                           layout(2, {{"d", 1}, {"e", 2}, {"f", 3}})};
    const std::string out = work.file("comic.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.budget));
        Panel_Map<Panel_Image> images;
        for (const char* id : {"a", "b", "c", "d", "e", "f"}) images[id] = c.picture;
        test::write_file(out, "EARLIER");
        Resource_Limits limits = resource_limits();
        limits.max_export_disk_bytes = c.budget;
        limits.max_image_bytes = picture;  // a download holds this and a byte
        const test::Scoped_Limits scoped(limits);
        const std::size_t downloads = fakes.calls_of("curl").size();
        const App_Error err = classic::export_comic(out, layouts, images, format(Export_Format::PNG));
        if (c.refusal.empty()) {
            ASSERT_EQ(err, ok());
            EXPECT_EQ(test::tool_output({"unzip", "-Z1", out}),
                      "001_page001_panel001.png\n002_page001_panel002.png\n003_page001_panel003.png\n"
                      "004_page002_panel001.png\n005_page002_panel002.png\n006_page002_panel003.png\n");
            EXPECT_EQ(test::tool_output({"unzip", "-p", out, "006_page002_panel003.png"}), bytes);
            EXPECT_EQ(fakes.calls_of("curl").size(), downloads + (c.picture.url == remote.url ? 1 : 0));
            // The zip python3 made stays within the bound it was counted at.
            EXPECT_LE(fs::file_size(out), zip);
        } else {
            EXPECT_EQ(err, new_error(App_Error_Code::Export,
                                     c.refusal + size_text(c.budget) + " limit of an export's temporary disk", false));
            EXPECT_EQ(test::read_file(out), "EARLIER");
            if (c.budget == picture) {
                EXPECT_EQ(fakes.calls_of("curl").size(), downloads);
            }
        }
    }
}

// 80 panels showing one 58 MB picture: its one staged copy fits in the
// 4096 MB an export may take of the temporary disk, but a zip of 80 such
// entries (4.6 GB) does not, so the export fails before python3 writes
// anything, leaving no staging folder and the earlier file.
TEST_F(ClassicExport, EightyPanelsOfOneLargePictureDoNotPassTheTemporaryDiskLimit) {
    const std::string bytes = png_with(std::string(58 * MIB, 'x'));
    const Panel_Image shared = local("large.png", bytes);
    Panel_Map<Panel_Image> images;
    std::vector<std::pair<std::string, std::int64_t>> placed;
    for (std::int64_t n = 1; n <= 80; ++n) {
        images["p" + std::to_string(n)] = shared;
        placed.emplace_back("p" + std::to_string(n), n);
    }
    test::Fake_Programs fakes(true);
    fakes.add("python3", "echo started >&2; exit 1");
    const std::string out = work.file("comic.cbz");
    test::write_file(out, "EARLIER");
    ASSERT_EQ(resource_limits().max_export_disk_bytes, 4096 * MIB);
    const App_Error err = classic::export_comic(out, {layout(1, placed)}, images, format(Export_Format::CBZ));
    const std::uint64_t info = comic_info_xml_text(COMIC_INFO_TITLE, 1).size();
    std::vector<std::uint64_t> entries(80, bytes.size());
    entries.push_back(info);
    EXPECT_EQ(err, new_error(App_Error_Code::Export,
                             "failed to create archive: writing it into the export's temporary folder (" +
                                 std::to_string(zip_size_bound(entries)) + " bytes at most) beside the " +
                                 std::to_string(bytes.size() + info) +
                                 " bytes kept there would pass the 4096 MB limit of an export's temporary disk",
                             false));
    EXPECT_GT(zip_size_bound(entries), 4096 * MIB);
    EXPECT_TRUE(fakes.calls_of("python3").empty());
    EXPECT_EQ(test::read_file(out), "EARLIER");
}

// Failures of the tools: curl refusing an HTTP error, python3 missing or
// failing, and no temporary folder. An earlier archive is never destroyed.
TEST_F(ClassicExport, ToolFailuresKeepAnEarlierFile) {
    const std::vector<Page_Layout> one{layout(1, {{"p1", 1}})};
    const Panel_Map<Panel_Image> images{{"p1", local("p1.png", png_with("P"))}};
    const std::string out = work.file("comic.cbz");
    test::write_file(out, "EARLIER");
    {
        test::Fake_Programs fakes(true);
        fakes.add("curl", "echo 'curl: (22) The requested URL returned error: 404' >&2; exit 22");
        EXPECT_EQ(classic::export_comic(out, one, {{"p1", image("http://cdn/p1.png")}}, format(Export_Format::CBZ)),
                  new_error(App_Error_Code::Export,
                            "failed to download panel p1 (http://cdn/p1.png): command failed: curl: (22) The "
                            "requested URL returned error: 404",
                            true));
    }
    {
        test::Fake_Programs fakes(true);
        fakes.add("python3", "echo boom >&2; exit 1");
        EXPECT_EQ(classic::export_comic(out, one, images, format(Export_Format::CBZ)),
                  new_error(App_Error_Code::Export, "command failed: boom\n", true));
    }
    {
        test::Fake_Programs only_fakes;  // nothing else on PATH: no python3
        const App_Error err = classic::export_comic(out, one, images, format(Export_Format::PNG));
        EXPECT_EQ(err.code, App_Error_Code::Export);
        EXPECT_TRUE(err.message.starts_with("command failed to execute: ")) << err.message;
    }
    {
        test::Scoped_Env missing("TMPDIR", tmp.file("missing"));
        EXPECT_EQ(classic::export_comic(out, one, images, format(Export_Format::CBZ)),
                  new_error(App_Error_Code::Export,
                            "failed to create temp dir: TMPDIR \"" + tmp.file("missing") + "\" is not used: " +
                                tmp.file("missing") + ": No such file or directory",
                            true));
    }
    EXPECT_EQ(test::read_file(out), "EARLIER");
    EXPECT_EQ(test::folder_entries(work.path()), (std::vector<std::string>{"comic.cbz", "p1.png"}));

    // A good export replaces it.
    ASSERT_TRUE(is_ok(classic::export_comic(out, one, images, format(Export_Format::CBZ))));
    EXPECT_EQ(test::tool_output({"unzip", "-Z1", out}), "001_page001_panel001.png\nComicInfo.xml\n");
}

}  // namespace
}  // namespace inkloom
