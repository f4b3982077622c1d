#include "app/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "shared/process.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

const std::string BANNER_FALSE = "inkloom: phase6 cli runtime\nDeepSeek configured: false\n";
const std::string USAGE = "Usage: inkloom [status|save <path>|load <path>|tui|gui|help]\n";

TEST(CliGrammar, FirstWordChoosesTheCommand) {
    struct Case {
        std::vector<std::string> args;
        Parsed_CLI_Command expected;
    };
    const Case cases[] = {
        {{}, {CLI_Command_Kind::Demo, ""}},
        {{"status"}, {CLI_Command_Kind::Status, ""}},
        {{"status", "extra", "words"}, {CLI_Command_Kind::Status, ""}},
        {{"save", "a.json", "b.json"}, {CLI_Command_Kind::Save, "a.json"}},
        {{"save"}, {CLI_Command_Kind::Help, ""}},
        {{"save", ""}, {CLI_Command_Kind::Save, ""}},
        {{"load", "p.json"}, {CLI_Command_Kind::Load, "p.json"}},
        {{"load"}, {CLI_Command_Kind::Help, ""}},
        {{"tui"}, {CLI_Command_Kind::Tui, ""}},
        {{"gui"}, {CLI_Command_Kind::Gui, ""}},
        {{"help"}, {CLI_Command_Kind::Help, ""}},
        {{"-h"}, {CLI_Command_Kind::Help, ""}},
        {{"--help"}, {CLI_Command_Kind::Help, ""}},
        {{"HELP"}, {CLI_Command_Kind::Help, ""}},
        {{"Status"}, {CLI_Command_Kind::Help, ""}},
        {{""}, {CLI_Command_Kind::Help, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_cli_command(c.args), c.expected) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

TEST(CliProgram, UsageAndArgumentRules) {
    test::Temp_Dir dir;
    struct Case {
        std::vector<std::string> args;
        std::string stdout_text;
        int exit_code;
    };
    const Case cases[] = {
        {{"help"}, BANNER_FALSE + USAGE, 0},
        {{"-h"}, BANNER_FALSE + USAGE, 0},
        {{"--help"}, BANNER_FALSE + USAGE, 0},
        {{"HELP"}, BANNER_FALSE + USAGE, 0},
        {{"whatever", "x"}, BANNER_FALSE + USAGE, 0},
        {{"save"}, BANNER_FALSE + USAGE, 0},
        {{"load"}, BANNER_FALSE + USAGE, 0},
        {{"save", ""}, BANNER_FALSE + "Error: missing save path\n" + USAGE, 1},
        {{"load", ""}, BANNER_FALSE + "Error: missing load path\n" + USAGE, 1},
    };
    for (const Case& c : cases) {
        const Process_Result r = test::run_program(INKLOOM_BIN, c.args, test::offline_run(dir.path()));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.out, c.stdout_text) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliProgram, BannerReportsTheScriptKey) {
    test::Temp_Dir dir;
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.push_back({"DEEPSEEK_API_KEY", "sk-test"});
    const Process_Result r = test::run_program(INKLOOM_BIN, {"help"}, how);
    EXPECT_EQ(r.out, "inkloom: phase6 cli runtime\nDeepSeek configured: true\n" + USAGE);
    // The key itself is never printed.
    EXPECT_EQ(r.out.find("sk-test"), std::string::npos);

    how.set_env = {{"DEEPSEEK_API_KEY", ""}};
    EXPECT_EQ(test::run_program(INKLOOM_BIN, {"help"}, how).out, BANNER_FALSE + USAGE);
}

TEST(CliProgram, LiteHasTheSameCommandLine) {
    test::Temp_Dir dir;
    const Process_Result r = test::run_program(INKLOOM_LITE_BIN, {"--help"}, test::offline_run(dir.path()));
    EXPECT_EQ(r.out, BANNER_FALSE + USAGE);
    EXPECT_EQ(r.exit_code, 0);
}

// A .env in the working folder that is a FIFO nobody writes to, or a link
// to /dev/zero, neither holds nor bloats a program: "status" answers at
// once, and standard error says the file was not read.
TEST(CliProgram, AnUnreadableDotEnvHoldsNoProgram) {
    test::Temp_Dir dir;
    fs::create_directories(dir.file("fifo"));
    fs::create_directories(dir.file("zero"));
    ASSERT_EQ(::mkfifo(dir.file("fifo/.env").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("zero/.env"));
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN}) {
        for (const char* folder : {"fifo", "zero"}) {
            SCOPED_TRACE(std::string(program) + " " + folder);
            // A program held by the file is stopped after a minute (a stop is the failure).
            Process_Options options;
            options.deadline = std::chrono::seconds(60);
            const Process_Result r = run_process({"env", "--chdir=" + dir.file(folder), "--unset=DEEPSEEK_API_KEY",
                                                  "--unset=FAL_API_KEY", "--unset=_", program, "status"},
                                                 options);
            EXPECT_EQ(r.stop, Process_Stop::None);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.err, "warning: .env file \".env\" not read: not a regular file\n");
        }
    }
}

// A ../kiln/.env that another user wrote into a shared folder (as
// /tmp/kiln would be: theirs, anybody may write it, not sticky) gives the
// programs no key, and standard error names it once; run as an ordinary
// user, a .env of root's is read, and one that anybody may write is not.
TEST(CliProgram, AnotherUsersDotEnvGivesNoKey) {
    // The folders, and the program run as an ordinary user, where that user
    // can reach them whatever folder the build and TMPDIR are in.
    const test::Reachable_Folder dir;
    const std::string kiln = dir.file("kiln");
    fs::create_directories(kiln);
    fs::create_directories(dir.file("work"));
    ASSERT_EQ(::chown(kiln.c_str(), test::ANOTHER_USER, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(kiln.c_str(), 0777), 0);
    const std::string inkloom = dir.copy_of(INKLOOM_BIN);
    const auto status = [&](const std::string& program, bool ordinary_user) {
        std::vector<std::string> argv = ordinary_user ? test::as_nobody() : std::vector<std::string>{};
        argv.insert(argv.end(), {"env", "--chdir=" + dir.file("work"), "--unset=DEEPSEEK_API_KEY", "--unset=FAL_API_KEY",
                                 "--unset=_", program, "help"});
        return run_process(argv);
    };
    const std::string warning = "warning: .env file \"../kiln/.env\" not read: ";

    std::vector<std::string> write = test::as_nobody();
    write.insert(write.end(), {"sh", "-c", "umask 022 && printf 'DEEPSEEK_API_KEY=theirs\\n' > " + kiln + "/.env"});
    ASSERT_TRUE(run_process(write).succeeded());
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN}) {
        SCOPED_TRACE(program);
        const Process_Result r = status(program, false);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, BANNER_FALSE + USAGE);
        EXPECT_EQ(r.err, warning + "it belongs to another user (uid 65534)\n");
    }

    fs::remove(kiln + "/.env");
    test::write_file(kiln + "/.env", "DEEPSEEK_API_KEY=root-key\n");
    ASSERT_EQ(::chmod((kiln + "/.env").c_str(), 0644), 0);
    const Process_Result roots = status(inkloom, true);
    EXPECT_EQ(roots.exit_code, 0) << roots.err;
    EXPECT_EQ(roots.out, "inkloom: phase6 cli runtime\nDeepSeek configured: true\n" + USAGE);
    EXPECT_EQ(roots.err, "");

    ASSERT_EQ(::chmod((kiln + "/.env").c_str(), 0666), 0);
    const Process_Result anybodys = status(inkloom, true);
    EXPECT_EQ(anybodys.out, BANNER_FALSE + USAGE);
    EXPECT_EQ(anybodys.err, warning + "other users can write it (mode 0666)\n");
    EXPECT_EQ(anybodys.err.find("root-key"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
