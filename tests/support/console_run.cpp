/*
 * Runs a program's console with commands piped to its standard input, then checks the transcript
 * and exit status; also runs external tools and returns their output.
 */
#include "support/console_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace inkloom::test {

Process_Result run_console(const std::string& program, const std::string& cwd, const std::string& tmpdir,
                           const std::vector<std::string>& commands,
                           const std::vector<std::pair<std::string, std::string>>& extra_env) {
    Program_Run how = offline_run(cwd);
    how.set_env.push_back({"TMPDIR", tmpdir});
    for (const auto& variable : extra_env) {
        // Removing the name from unset_env keeps a variable given in extra_env from being both
        // unset and set.
        std::erase(how.unset_env, variable.first);
        how.set_env.push_back(variable);
    }
    std::string input;
    for (const std::string& command : commands) input += command + "\n";
    // The trailing "quit" makes the console end once the commands run out.
    how.input = input + "quit\n";
    return run_program(program, {"tui"}, how);
}

void expect_console_answers(const Process_Result& r, const std::vector<std::string>& answers) {
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 0);
    for (const std::string& answer : answers) {
        // Matching "> " and the trailing newline requires each answer to be a whole answer line.
        EXPECT_NE(r.out.find("> " + answer + "\n"), std::string::npos) << answer << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;
}

std::string tool_output(const std::vector<std::string>& argv) {
    const Process_Result r = run_process(argv);
    // A failure is reported, but the output is still returned.
    EXPECT_TRUE(r.succeeded()) << argv[0] << ": " << r.err << r.out;
    return r.out;
}

}  // namespace inkloom::test
