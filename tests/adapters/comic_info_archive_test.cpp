#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "shared/process.h"
#include "support/fake_programs.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Temp_Dir;

// Runs a small python3 check; its standard output is the result.
std::string python(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"python3", "-c", program};
    argv.insert(argv.end(), args.begin(), args.end());
    const Process_Result run = run_process(argv);
    EXPECT_TRUE(run.succeeded()) << run.err;
    return run.out;
}

TEST(Comic_Info, text_counts_pages_and_is_well_formed_xml) {
    EXPECT_EQ(comic_info_xml_text(COMIC_INFO_TITLE, 3),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ComicInfo>\n  <Title>Generated Comic</Title>\n"
              "  <PageCount>3</PageCount>\n</ComicInfo>\n");
    Temp_Dir dir;
    ASSERT_TRUE(is_ok(write_comic_info_xml(dir.path(), 12)));
    const std::string path = dir.file("ComicInfo.xml");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0022, 0u);
    EXPECT_EQ(info.st_mode & 0644, 0644u);
    // The title is escaped, so any title keeps the document well-formed.
    test::write_file(dir.file("odd.xml"), comic_info_xml_text("Tom & <Jerry> \"quoted\" 'x'", 2));
    const std::string program =
        "import sys,xml.etree.ElementTree as E\n"
        "for p in sys.argv[1:]:\n"
        "  r=E.parse(p).getroot(); print(r.tag, r.find('Title').text, r.find('PageCount').text)";
    EXPECT_EQ(python(program, {path, dir.file("odd.xml")}),
              "ComicInfo Generated Comic 12\nComicInfo Tom & <Jerry> \"quoted\" 'x' 2\n");
}

TEST(Comic_Info, write_failure_reports_the_reason) {
    Temp_Dir dir;
    const App_Error err = write_comic_info_xml(dir.file("missing-folder"), 1);
    EXPECT_EQ(err.code, App_Error_Code::Export);
    EXPECT_EQ(err.message, "failed to write ComicInfo.xml: No such file or directory");
    EXPECT_TRUE(err.recoverable);
}

// Pages are JPEG or PNG, compressed already: they are stored as they are;
// ComicInfo.xml is deflated.
TEST(Zip_Archive, regular_files_in_sorted_order_comic_info_only_when_asked) {
    Temp_Dir dir;
    const std::string src = dir.file("src");
    std::filesystem::create_directories(src + "/render");
    test::write_file(src + "/render/page_001.png", "not an entry");
    test::write_file(src + "/page_002.jpg", std::string(4000, 'j'));
    test::write_file(src + "/page_001.jpg", "one");
    test::write_file(src + "/page_003.PNG", std::string(4000, 'p'));
    test::write_file(src + "/ComicInfo.xml", comic_info_xml_text(COMIC_INFO_TITLE, 2));
    struct Case {
        bool include;
        const char* entries;
    };
    // name, compress type (0 stored, 8 deflated), whether it is held at its own size
    const Case cases[] = {{true, "ComicInfo.xml 8 False\npage_001.jpg 0 True\npage_002.jpg 0 True\npage_003.PNG 0 True\n"},
                          {false, "page_001.jpg 0 True\npage_002.jpg 0 True\npage_003.PNG 0 True\n"}};
    for (const Case& c : cases) {
        const std::string out = dir.file(c.include ? "with.cbz" : "without.zip");
        test::write_file(out, "an older file that must be replaced");
        ASSERT_TRUE(is_ok(zip_directory_with_python(out, src, c.include)));
        EXPECT_EQ(python("import sys,zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.compress_type, i.compress_size==i.file_size)",
                         {out}),
                  c.entries);
        EXPECT_TRUE(run_process({"unzip", "-tq", out}).succeeded());
    }
}

TEST(Zip_Archive, python_failure_carries_its_error_output) {
    test::Fake_Programs fakes;
    fakes.add("python3", "/bin/cat > \"$d/input\"\necho 'Traceback: boom' >&2\nexit 1");
    Temp_Dir dir;
    for (const bool pending : {false, true}) {
        const App_Error err = pending ? Pending_Zip(nullptr).finish(dir.file("out.cbz"), dir.path(), true)
                                      : zip_directory_with_python(dir.file("out.cbz"), dir.path(), true);
        EXPECT_EQ(err.message, "command failed: Traceback: boom\n");
        EXPECT_EQ(err.code, App_Error_Code::Export);
        const auto calls = fakes.calls_of("python3");
        ASSERT_EQ(calls.size(), pending ? 2u : 1u);
        EXPECT_EQ(calls.back(), zip_command());
        // The arguments come on standard input, each ended by a NUL byte.
        EXPECT_EQ(test::split_nul(test::read_file(fakes.dir() + "/input")),
                  (std::vector<std::string>{dir.file("out.cbz"), dir.path(), "1"}));
    }
}

// Paths are handed over as the bytes they are: a newline or bytes that are
// no UTF-8 reach the archiver unchanged, by either way of running it.
TEST(Zip_Archive, any_path_bytes_reach_the_archiver) {
    Temp_Dir dir;
    const std::string odd = dir.file("new\nline \xff\xfe");
    std::filesystem::create_directories(odd + "/src");
    test::write_file(odd + "/src/page_001.jpg", "one");
    test::write_file(odd + "/src/ComicInfo.xml", comic_info_xml_text(COMIC_INFO_TITLE, 1));
    const std::string sync_out = odd + "/out \xff 1.cbz";
    const std::string pending_out = odd + "/out \xff 2.cbz";
    ASSERT_EQ(zip_directory_with_python(sync_out, odd + "/src", true), ok());
    ASSERT_EQ(Pending_Zip(nullptr).finish(pending_out, odd + "/src", false), ok());
    EXPECT_EQ(python("import sys,zipfile\n"
                     "for p in sys.argv[1:]: print(zipfile.ZipFile(p).namelist())",
                     {sync_out, pending_out}),
              "['ComicInfo.xml', 'page_001.jpg']\n['page_001.jpg']\n");
}

// Unfinished, the archiver's child is stopped and has ended when the zip is
// gone; finishing, it stops with the stop flag of the work it was made for.
TEST(Pending_Zip, ends_unused_or_stopped_with_its_thread) {
    test::Fake_Programs fakes;
    fakes.add("python3", "echo $$ > \"$d/pid.$n\"\n/bin/cat > \"$d/input.$n\"\nprintf zip > \"$d/out.cbz\"");
    pid_t child = 0;
    {
        Pending_Zip unused(nullptr);
        // Once the child runs, whatever the machine's load.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!test::file_exists(fakes.dir() + "/pid.0") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(test::file_exists(fakes.dir() + "/pid.0"));
        // The file is there before echo has written to it.
        while ((child = std::atoi(test::read_file(fakes.dir() + "/pid.0").c_str())) <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(test::read_file(fakes.dir() + "/input.0"), "");
    EXPECT_FALSE(test::file_exists(fakes.dir() + "/out.cbz"));

    std::atomic<bool> stop{false};
    App_Error err;
    {
        Pending_Zip zip(&stop);
        stop = true;
        err = zip.finish(fakes.dir() + "/out.cbz", fakes.dir(), true);
    }
    EXPECT_EQ(err, new_error(App_Error_Code::Export, "command stopped: the program is ending", false));
}

}  // namespace
}  // namespace inkloom
