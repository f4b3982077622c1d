// The user's own ImageMagick policy files as the export reads them: values
// read as ImageMagick reads them (checked against the real ImageMagick),
// rules in order up to where the export can still read them as ImageMagick
// does, and files that are no regular files refused at once.

#include "adapters/magick_policy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/image_command_folder.h"
#include "shared/process.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Temp_Dir;
namespace fs = std::filesystem;

constexpr std::uint64_t UNLIMITED = UINT64_MAX;

TEST(Magick_Policy, values_read_as_imagemagick_reads_them) {
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"100", 100},
        {"16KP", 16000},
        {"2.5MP", 2'500'000},
        {"1GiB", 1073741824},
        {"3GiB", 3221225472},
        {"1KiB", 1024},
        {"1kiB", 1024},
        {"2KB", 2000},
        {"1.5k", 1500},
        {".5k", 500},
        {"1h", 100},
        {"1hi", 101},  // 2^(2/0.3)
        {"0x100", 256},
        {"1e3", 1000},
        {" 100", 100},
        {"100%", 100},
        {"1mB", 1},  // prefixes below one are not applied
        {"1 k", 1},
        {"-0.5", 0},
        {"0.5", 0},
        // Text that starts with no number is 0: ImageMagick then refuses
        // every image (it expands no entity or character reference).
        {"&w;", 0},
        {"&#49;00", 0},
        {"lots", 0},
        // Past 2^64, negative from -1 on, not a number, or empty: no limit.
        {"1Y", UNLIMITED},
        {"1Zi", UNLIMITED},
        {"1e30", UNLIMITED},
        {"-1", UNLIMITED},
        {"inf", UNLIMITED},
        {"nan", UNLIMITED},
        {"", UNLIMITED},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(policy_resource_value(text), value) << "[" << text << "]";
}

// The real ImageMagick under a policy with one width rule: an image as wide
// as the value the export reads is made, one pixel wider is refused.
TEST(Magick_Policy, imagemagick_holds_the_width_the_export_reads) {
    const std::string image_command = resolve_image_command().value;
    Temp_Dir dir;
    for (const char* text : {"1hi", "0x100", "1.5k", "100%", "1KiB", "&#49;00", "&w;", " 7 "}) {
        SCOPED_TRACE(text);
        test::write_file(dir.file("policy.xml"), std::string("<policymap><policy domain=\"resource\" name=\"width\" "
                                                             "value=\"") +
                                                     text + "\"/></policymap>");
        const std::uint64_t width = policy_resource_value(text);
        const auto makes = [&](std::uint64_t w) {
            return run_process({image_command, "-size", std::to_string(w) + "x1", "xc:white", "null:/dev/null"},
                               std::nullopt, {{"MAGICK_CONFIGURE_PATH", dir.path()}})
                .succeeded();
        };
        if (width > 0) {
            EXPECT_TRUE(makes(width));
        }
        EXPECT_FALSE(makes(width + 1));
    }
}

struct Policy_Row {
    const char* name;
    std::string text;
    std::map<std::string, std::uint64_t> limits;
    bool complete;
};

// What the export reads of one policy file: the first rule of a name gives
// its value; where the file is written in a way ImageMagick may read
// otherwise than the export, the rules before that count and the rest is
// unknown (complete is false).
TEST(Magick_Policy, rules_are_read_in_order_up_to_what_the_export_cannot_read) {
    const std::string debian_head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE policymap [\n"
        "  <!ELEMENT policymap (policy)*>\n"
        "  <!ATTLIST policymap xmlns CDATA #FIXED ''>\n"
        "  <!ATTLIST policy xmlns CDATA #FIXED '' domain NMTOKEN #REQUIRED>\n"
        "]>\n"
        "<!--\n  Here we do not want users reading images from HTTP:\n\n"
        "    <policy domain=\"coder\" rights=\"none\" pattern=\"HTTP\" />\n-->\n";
    const Policy_Row rows[] = {
        {"a system-like file",
         debian_head +
             "<policymap>\n"
             "  <!-- <policy domain=\"resource\" name=\"height\" value=\"1\"/> -->\n"
             "  <policy domain=\"resource\" name=\"width\" value=\"16KP\"/>\n"
             "  <POLICY value='1GiB' name='Disk' domain='Resource'/>\n"
             "  <policy domain=\"coder\" rights=\"none\" pattern=\"WEBP\" />\n"
             "  <policy domain=\"resource\" name=\"area\" value=\"lots\"></policy>\n"
             "  <policy domain=\"resource\" name=\"width\" value=\"1\"/>\n"
             "  <policy domain=\"resource\" name=\"memory\" value=\"2Ki\" value=\"3Ki\"/>\n"
             "</policymap>\n",
         {{"width", 16000}, {"disk", 1073741824}, {"area", 0}, {"memory", 3072}},
         true},
        {"an include brings in rules the export does not read",
         "<policymap><policy domain=\"resource\" name=\"width\" value=\"10\"/><include file=\"more.xml\"/>"
         "<policy domain=\"resource\" name=\"height\" value=\"10\"/></policymap>",
         {{"width", 10}},
         false},
        {"CDATA", "<policymap><![CDATA[ <policy domain=\"resource\" name=\"width\" value=\"100\"/> ]]></policymap>", {},
         false},
        {"an unquoted value",
         "<policymap><policy domain=\"resource\" name=\"height\" value=\"5\"/>"
         "<policy domain=resource name=width value=100/></policymap>",
         {{"height", 5}},
         false},
        {"a domain list", "<policymap><policy domain=\"coder,path\" name=\"width\" value=\"100\"/></policymap>", {},
         false},
        {"a rule left open", "<policymap><policy domain=\"resource\" name=\"width\" value=\"100\"></policymap>", {},
         false},
        {"a comment left open", "<policymap><!-- <policy domain=\"resource\" name=\"width\" value=\"1\"/>", {}, false},
        {"a quoted text between tags", "<policymap>\"<policy domain='resource' name='width' value='1'/>\"</policymap>",
         {}, false},
        {"a backslash in a value", "<policymap><policy domain=\"resource\" name=\"width\" value=\"1\\00\"/></policymap>",
         {}, false},
        {"no value: no limit", "<policymap><policy domain=\"resource\" name=\"width\"/></policymap>",
         {{"width", UNLIMITED}}, true},
        {"ImageMagick stops at a NUL byte",
         "<policymap><policy domain=\"resource\" name=\"width\" value=\"100\"/>" + std::string(1, '\0') +
             "<!-- <include <policy domain=\"resource\" name=\"height\" value=\"5\"/>",
         {{"width", 100}},
         true},
    };
    for (const Policy_Row& row : rows) {
        SCOPED_TRACE(row.name);
        Temp_Dir dir;
        test::write_file(dir.file("policy.xml"), row.text);
        const Configured_Limits read = configured_resource_limits(dir.path());
        EXPECT_EQ(read.limits, row.limits);
        EXPECT_EQ(read.complete, row.complete);
        EXPECT_EQ(read.problem, "");
    }
}

// Several folders: the first file that names a resource gives its value; a
// missing folder counts for nothing, an empty element is the working
// folder (as ImageMagick takes it); a file the export cannot read to its
// end leaves what later files name unknown.
TEST(Magick_Policy, the_first_file_that_names_a_resource_gives_it) {
    Temp_Dir dir;
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    fs::create_directories(dir.file("cwd"));
    test::write_file(dir.file("a/policy.xml"), "<policymap><policy domain=\"resource\" name=\"width\" value=\"16KP\"/>"
                                               "</policymap>");
    test::write_file(dir.file("b/policy.xml"), "<policymap><policy domain=\"resource\" name=\"width\" value=\"10\"/>"
                                               "<policy domain=\"resource\" name=\"height\" value=\"2.5MP\"/>"
                                               "</policymap>");
    test::write_file(dir.file("cwd/policy.xml"), "<policymap><policy domain=\"resource\" name=\"area\" value=\"7\"/>"
                                                 "</policymap>");
    const Scoped_Cwd cwd(dir.file("cwd"));
    const Configured_Limits read =
        configured_resource_limits(dir.file("missing") + "::" + dir.file("a") + ":" + dir.file("b") + "/");
    const std::map<std::string, std::uint64_t> expected{{"width", 16000}, {"area", 7}, {"height", 2500000}};
    EXPECT_EQ(read.limits, expected);
    EXPECT_TRUE(read.complete);
    EXPECT_TRUE(configured_resource_limits("").limits.empty());

    test::write_file(dir.file("a/policy.xml"), "<policymap><include file=\"x.xml\"/></policymap>");
    const Configured_Limits cut = configured_resource_limits(dir.file("a") + ":" + dir.file("b"));
    EXPECT_TRUE(cut.limits.empty());
    EXPECT_FALSE(cut.complete);
}

// A 200 MB policy whose first rule sets a width of 100: the export reads
// its first part only, holds the width to 100 and leaves the rest to
// ImageMagick. Two files of that size: one of a rule and then a hole of
// NUL bytes (where ImageMagick stops reading), one whose second rule
// stands past the part the export reads (ImageMagick reads it, the export
// does not write a height rule of its own in front of it).
TEST(Magick_Policy, a_huge_policy_is_read_in_its_first_part) {
    const std::string image_command = resolve_image_command().value;
    constexpr off_t SIZE = 200 * 1000 * 1000;
    Temp_Dir dir;
    fs::create_directories(dir.file("hole"));
    fs::create_directories(dir.file("far"));
    const std::string rule = "<policymap><policy domain=\"resource\" name=\"width\" value=\"100\"/>";
    test::write_file(dir.file("hole/policy.xml"), rule);
    ASSERT_EQ(::truncate(dir.file("hole/policy.xml").c_str(), SIZE), 0);
    {
        // The far rule past the part read, in a file of blanks with a hole
        // of blanks' place: written as blanks up to just past the bound.
        std::ofstream out(dir.file("far/policy.xml"), std::ios::binary);
        out << rule << std::string(MAX_POLICY_READ_BYTES + 4096, ' ')
            << "<policy domain=\"resource\" name=\"height\" value=\"50\"/></policymap>";
    }

    const auto start = std::chrono::steady_clock::now();
    const Configured_Limits hole = configured_resource_limits(dir.file("hole"));
    const Configured_Limits far = configured_resource_limits(dir.file("far"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(hole.limits, (std::map<std::string, std::uint64_t>{{"width", 100}}));
    EXPECT_TRUE(hole.complete);
    EXPECT_EQ(far.limits, (std::map<std::string, std::uint64_t>{{"width", 100}}));
    EXPECT_FALSE(far.complete);

    const std::string policy = image_command_policy(128'000'000, far);
    EXPECT_EQ(policy,
              "<policymap>\n"
              "  <policy domain=\"resource\" name=\"width\" value=\"100\"/>\n"
              "</policymap>\n");
    // ImageMagick under the export's folder and the user's: the width of
    // the export's policy, the height of the user's far rule.
    {
        const test::Scoped_Env user("MAGICK_CONFIGURE_PATH", dir.file("far"));
        ASSERT_TRUE(is_ok(prepare_image_command_folder(dir.file("export"))));
        const Process_Result resources = run_process({image_command, "-list", "resource"}, std::nullopt,
                                                     image_command_folder_environment(dir.file("export")));
        EXPECT_NE(resources.out.find("Width: 100P"), std::string::npos) << resources.out;
        EXPECT_NE(resources.out.find("Height: 50P"), std::string::npos) << resources.out;
    }
    // The export under the 200 MB file: its page is wider than 100, so the
    // page itself fails, and the message says so.
    {
        Temp_Dir tmp;
        const test::Scoped_Env tmpdir("TMPDIR", tmp.path());
        const test::Scoped_Env user("MAGICK_CONFIGURE_PATH", dir.file("hole"));
        const std::string red = dir.file("red.png");
        ASSERT_TRUE(run_process({image_command, "-size", "16x12", "xc:red", red}).succeeded());
        const std::vector<Page_Layout> pages{Page_Layout{1, "custom", {{"p1", 1, {0, 0, 1, 1}}}, 1080, 1080}};
        const App_Error held = export_comic(dir.file("out.zip"), pages, {{"p1", Panel_Image{"file://" + red, 16, 12, 1, ""}}},
                                            {Export_Format::PNG, Page_Size_Name::Square, 300, 90});
        EXPECT_TRUE(held.message.starts_with("failed to render page 1, the page itself (1080 x 1080 pixels): "))
            << held.message;
        EXPECT_NE(held.message.find("width or height exceeds limit"), std::string::npos) << held.message;
        EXPECT_FALSE(test::file_exists(dir.file("out.zip")));
        EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
    fs::remove(dir.file("hole/policy.xml"));
    fs::remove(dir.file("far/policy.xml"));
}

// A policy.xml that is a FIFO (ImageMagick itself would wait on it for
// ever), a device or a folder is refused at once, named in the message.
TEST(Magick_Policy, a_policy_that_is_no_regular_file_is_refused_at_once) {
    Temp_Dir dir;
    for (const char* kind : {"fifo", "device", "folder"}) {
        SCOPED_TRACE(kind);
        const std::string folder = dir.file(kind);
        fs::create_directories(folder);
        const std::string policy = folder + "/policy.xml";
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(policy.c_str(), 0600), 0);
        }
        if (std::string(kind) == "device") fs::create_symlink("/dev/zero", policy);
        if (std::string(kind) == "folder") fs::create_directories(policy);
        const auto start = std::chrono::steady_clock::now();
        const Configured_Limits read = configured_resource_limits(dir.file("missing") + ":" + folder);
        EXPECT_EQ(read.problem, policy + ": not a regular file");
        const test::Scoped_Env user("MAGICK_CONFIGURE_PATH", folder);
        const App_Error refused = prepare_image_command_folder(dir.file(std::string("export-") + kind));
        EXPECT_EQ(refused, new_error(App_Error_Code::Export,
                                     "failed to prepare image tool folder: ImageMagick policy " + policy +
                                         ": not a regular file",
                                     false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

}  // namespace
}  // namespace inkloom
