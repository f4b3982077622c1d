#include "shared/config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "shared/process.h"
#include "support/other_users.h"
#include "support/hang_guard.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;
using test::write_file;

// Every test starts with a fresh .env cache, in a folder of its own, with no
// keys in the environment and no "_" to fall back on.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { reset_dotenv_cache_for_tests(); }
    void TearDown() override { reset_dotenv_cache_for_tests(); }

    Temp_Dir root;
    Scoped_Env no_deepseek{"DEEPSEEK_API_KEY", std::nullopt};
    Scoped_Env no_fal{"FAL_API_KEY", std::nullopt};
    Scoped_Env no_base{"DEEPSEEK_BASE_URL", std::nullopt};
    Scoped_Env no_underscore{"_", std::nullopt};
};

TEST_F(ConfigTest, EnvironmentWinsAndEmptyCountsAsMissing) {
    write_file(root.file(".env"), "FAL_API_KEY=from-file\nDEEPSEEK_API_KEY=ds-file\nDEEPSEEK_BASE_URL=http://x\n");
    Scoped_Cwd cwd(root.path());
    {
        Scoped_Env fal("FAL_API_KEY", "from-env");
        const Config c = load_config();
        EXPECT_EQ(c.fal_api_key, "from-env");
        EXPECT_EQ(c.deepseek_api_key, "ds-file");
        // The base URL never comes from the file.
        EXPECT_EQ(c.deepseek_base_url, DEFAULT_DEEPSEEK_BASE_URL);
        EXPECT_EQ(c.project_root, ".");
    }
    Scoped_Env fal("FAL_API_KEY", "");
    Scoped_Env base("DEEPSEEK_BASE_URL", "http://127.0.0.1:9");
    const Config c = load_config();
    EXPECT_EQ(c.fal_api_key, "from-file");
    EXPECT_EQ(c.deepseek_base_url, "http://127.0.0.1:9");
}

TEST_F(ConfigTest, LineRules) {
    write_file(root.file(".env"),
               "  KEY = value  \r\n#FAL_API_KEY=x\nFAL_API_KEY=\n=value\nNOEQUALS\n"
               "DEEPSEEK_API_KEY=abc # note=1\n");
    Scoped_Cwd cwd(root.path());
    const Config c = load_config();
    EXPECT_EQ(c.fal_api_key, "");
    EXPECT_EQ(c.deepseek_api_key, "abc # note=1");
}

// One .env file per case; what the file gives for FAL_API_KEY.
TEST_F(ConfigTest, LineRulesTable) {
    struct Case {
        const char* content;
        const char* expected_fal;
    };
    const Case cases[] = {
        {"  FAL_API_KEY \t=  value  \r\n", "value"},
        {"FAL_API_KEY=first\nFAL_API_KEY=second\n", "second"},
        {"FAL_API_KEY=kept\nFAL_API_KEY=\n#FAL_API_KEY=x\n", "kept"},
        {"FAL_API_KEY=a=b==\n", "a=b=="},
        {"FAL_API_KEY=\"quoted\"\n", "\"quoted\""},
        {"export FAL_API_KEY=x\nOTHER=1\n", ""},
        {"FAL_API_KEY=$HOME\n", "$HOME"},
        {"   # FAL_API_KEY=x\nOTHER=1\n", ""},
        {"FAL_API_KEY=last line without line feed", "last line without line feed"},
        {"\r\n\nFAL_API_KEY=x\r", "x"},
    };
    Scoped_Cwd cwd(root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        reset_dotenv_cache_for_tests();
        write_file(root.file(".env"), c.content);
        EXPECT_EQ(load_config().fal_api_key, c.expected_fal);
    }
}

TEST_F(ConfigTest, CandidateOrderAndFirstExistingEndsTheSearch) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // relative to root/work
        std::string expected_fal;
    };
    const Case cases[] = {
        {"cwd file first", {{".env", "FAL_API_KEY=cwd"}, {"../kiln/.env", "FAL_API_KEY=up"}}, "cwd"},
        {"parent kiln next", {{"../kiln/.env", "FAL_API_KEY=up"}, {"kiln/.env", "FAL_API_KEY=down"}}, "up"},
        {"kiln below last", {{"kiln/.env", "FAL_API_KEY=down"}}, "down"},
        {"comments-only file hides later candidates", {{".env", "# nothing\n"}, {"kiln/.env", "FAL_API_KEY=down"}}, ""},
        {"a folder named .env counts as existing", {{".env/", ""}, {"kiln/.env", "FAL_API_KEY=down"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_dotenv_cache_for_tests();
        Temp_Dir dir;
        const std::string work = dir.file("work");
        std::filesystem::create_directories(work + "/kiln");
        std::filesystem::create_directories(dir.file("kiln"));
        for (const auto& [rel, content] : c.files) {
            if (rel.back() == '/') std::filesystem::create_directories(work + "/" + rel);
            else write_file(work + "/" + rel, content);
        }
        Scoped_Cwd cwd(work);
        EXPECT_EQ(load_config().fal_api_key, c.expected_fal);
    }
}

TEST_F(ConfigTest, CommentsOnlyFileIsReadAgainUntilItGivesEntries) {
    write_file(root.file(".env"), "# empty for now\n");
    Scoped_Cwd cwd(root.path());
    EXPECT_EQ(load_config().fal_api_key, "");
    write_file(root.file(".env"), "FAL_API_KEY=later\n");
    EXPECT_EQ(load_config().fal_api_key, "later");
    // Once entries are stored the file is never read again.
    write_file(root.file(".env"), "FAL_API_KEY=changed\n");
    EXPECT_EQ(load_config().fal_api_key, "later");
    std::filesystem::remove(root.file(".env"));
    EXPECT_EQ(load_config().fal_api_key, "later");
}

TEST_F(ConfigTest, UnderscoreDirectoryIsTheLastResort) {
    std::filesystem::create_directories(root.file("bin"));
    std::filesystem::create_directories(root.file("elsewhere"));
    write_file(root.file("bin/.env"), "FAL_API_KEY=beside-program\n");
    Scoped_Cwd cwd(root.file("elsewhere"));
    {
        Scoped_Env underscore("_", "inkloom");  // a bare command name has no directory
        EXPECT_EQ(load_config().fal_api_key, "");
    }
    Scoped_Env underscore("_", root.file("bin/inkloom"));
    EXPECT_EQ(load_config().fal_api_key, "beside-program");
}

// A .env that is not a regular file (a FIFO nobody writes to, a link to
// /dev/zero) or is larger than the bound gives no entry, without opening
// it (a FIFO's open would wait for a writer that never comes) or reading it
// whole; standard error names it and says why, once. A file of exactly the
// bound is read.
TEST_F(ConfigTest, OnlyARegularFileWithinTheBoundIsRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string fal;
        std::string why;  // what standard error says after the path; empty: nothing
    };
    const std::string key_line = "FAL_API_KEY=from-file\n";
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "", "not a regular file"},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "",
         "not a regular file"},
        {"one byte over the bound",
         [&](const std::string& p) { write_file(p, key_line + std::string(MAX_DOTENV_BYTES - key_line.size() + 1, '#')); },
         "", "larger than the 256 KB limit"},
        {"at the bound",
         [&](const std::string& p) { write_file(p, std::string(MAX_DOTENV_BYTES - key_line.size(), '\n') + key_line); },
         "from-file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_dotenv_cache_for_tests();
        Temp_Dir dir;
        c.make(dir.file(".env"));
        Scoped_Cwd cwd(dir.path());
        const test::Hang_Guard guard(std::string("reading the .env: ") + c.name);
        ::testing::internal::CaptureStderr();
        const std::string fal = load_config().fal_api_key;
        load_config();  // said once
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fal, c.fal);
        EXPECT_EQ(said, c.why.empty() ? "" : "warning: .env file \".env\" not read: " + c.why + "\n");
    }
}

// A .env gives keys only when it is the user's own (or root's) and no other
// user can write it: one that another user wrote into a shared folder the
// search passes (../kiln/.env from a working folder under /tmp), or one
// anybody may rewrite, by its mode bits or by its access control list,
// gives none, and standard error names it once. A group counts as the
// owner's only when the system's databases know it and name no other
// member. The owner, mode and list are those of the file read, wherever a
// link leads.
TEST_F(ConfigTest, OnlyTheUsersOwnDotEnvGivesKeys) {
    struct Case {
        const char* name;
        std::function<void(const std::string& kiln)> make;  // makes kiln/.env
        std::string deepseek;
        std::string why;  // what standard error says after the path; empty: nothing
    };
    const std::string line = "DEEPSEEK_API_KEY=from-file\n";
    const auto own = [&](const std::string& kiln, mode_t mode) {
        write_file(kiln + "/.env", line);
        ASSERT_EQ(::chmod((kiln + "/.env").c_str(), mode), 0);
    };
    const Case cases[] = {
        {"the user's own", [&](const std::string& k) { own(k, 0600); }, "from-file", ""},
        {"the user's own, readable by all", [&](const std::string& k) { own(k, 0644); }, "from-file", ""},
        {"written by another user",
         [&](const std::string& k) {
             std::vector<std::string> argv = test::as_nobody();
             argv.insert(argv.end(), {"sh", "-c", "umask 022 && printf 'DEEPSEEK_API_KEY=theirs\\n' > " + k + "/.env"});
             const Process_Result r = run_process(argv);
             ASSERT_EQ(r.exit_code, 0) << r.err;
             ASSERT_EQ(test::read_file(k + "/.env"), "DEEPSEEK_API_KEY=theirs\n");
         },
         "", "it belongs to another user (uid 65534)"},
        {"the user's, given to another user",
         [&](const std::string& k) {
             own(k, 0600);
             ASSERT_EQ(::chown((k + "/.env").c_str(), test::ANOTHER_USER, static_cast<gid_t>(-1)), 0);
         },
         "", "it belongs to another user (uid 65534)"},
        {"writable by everybody", [&](const std::string& k) { own(k, 0666); }, "", "other users can write it (mode 0666)"},
        {"writable by its group, which has another member",
         [&](const std::string& k) {
             own(k, 0664);
             // nogroup: nobody's primary group.
             ASSERT_EQ(::chown((k + "/.env").c_str(), static_cast<uid_t>(-1), test::ANOTHER_USER), 0);
         },
         "", "other members of its group can write it (mode 0664)"},
        {"writable by its group, which no database knows",
         [&](const std::string& k) {
             own(k, 0664);
             ASSERT_EQ(::chown((k + "/.env").c_str(), static_cast<uid_t>(-1), test::group_no_database_knows()), 0);
         },
         "", "other members of its group can write it (mode 0664)"},
        {"writable by its group, whose only member is the owner",
         [&](const std::string& k) { own(k, 0664); }, "from-file", ""},
        {"its access control list lets another user write it",
         [&](const std::string& k) {
             own(k, 0644);
             test::add_acl_entries(k + "/.env", "u:nobody:rw");
         },
         "", "its access control list lets other users write it"},
        {"its access control list lets a group with another member write it",
         [&](const std::string& k) {
             own(k, 0600);
             test::add_acl_entries(k + "/.env", "g:nogroup:rw");
         },
         "", "its access control list lets other users write it"},
        {"its access control list names only the user",
         [&](const std::string& k) {
             own(k, 0600);
             test::add_acl_entries(k + "/.env", "u:root:rw,g:root:rw");
         },
         "from-file", ""},
        {"another user's link to the user's own file",
         [&](const std::string& k) {
             own(k, 0600);
             std::filesystem::rename(k + "/.env", k + "/mine");
             test::plant_link_of_another_user(k + "/mine", k + "/.env");
         },
         "from-file", ""},
        {"the user's link to another user's file",
         [&](const std::string& k) {
             own(k, 0600);
             ASSERT_EQ(::chown((k + "/.env").c_str(), test::ANOTHER_USER, static_cast<gid_t>(-1)), 0);
             std::filesystem::rename(k + "/.env", k + "/theirs");
             std::filesystem::create_symlink(k + "/theirs", k + "/.env");
         },
         "", "it belongs to another user (uid 65534)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_dotenv_cache_for_tests();
        // A shared folder as /tmp/kiln is: owned by another user, anybody
        // may write it, not sticky; the working folder beside it.
        // Where the other user can reach it, whatever folder TMPDIR names.
        const test::Reachable_Folder dir;
        const std::string kiln = dir.file("kiln");
        std::filesystem::create_directories(kiln);
        std::filesystem::create_directories(dir.file("work"));
        ASSERT_EQ(::chown(kiln.c_str(), test::ANOTHER_USER, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(kiln.c_str(), 0777), 0);
        c.make(kiln);
        Scoped_Cwd cwd(dir.file("work"));
        ::testing::internal::CaptureStderr();
        const std::string deepseek = load_config().deepseek_api_key;
        load_config();  // said once
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(deepseek, c.deepseek);
        EXPECT_EQ(said, c.why.empty() ? "" : "warning: .env file \"../kiln/.env\" not read: " + c.why + "\n");
        EXPECT_EQ(said.find("theirs"), std::string::npos) << "no key is printed";
    }
}

}  // namespace
}  // namespace inkloom
