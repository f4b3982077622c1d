#include "app/cli.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace inkloom {
namespace {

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

}  // namespace
}  // namespace inkloom
