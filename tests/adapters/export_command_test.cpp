/*
 * Tests the export's command helpers with tables of cases. They check how `run_command` reports a
 * child's exit, signal or failed start, which image program `resolve_image_command` picks from
 * PATH, and how `export_child_environment` merges the caller's GLIBC_TUNABLES.
 */
#include "adapters/export_command.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/fake_programs.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(Export_Run_Command, outcomes_and_messages) {
    struct Case {
        std::vector<std::string> args;
        App_Error want;
    };
    // The child's stderr follows "command failed: " byte for byte, with its spaces and newlines
    // kept. A nonzero exit and a death by signal read alike. A program that cannot start gives the
    // system's error text instead.
    const Case cases[] = {
        {{"sh", "-c", "echo dropped; exit 0"}, ok()},
        {{"sh", "-c", "printf '  spaced error \\n\\n' >&2; exit 3"},
         new_error(App_Error_Code::Export, "command failed:   spaced error \n\n", true)},
        {{"sh", "-c", "exit 1"}, new_error(App_Error_Code::Export, "command failed: ", true)},
        {{"sh", "-c", "echo bye >&2; kill -9 $$"}, new_error(App_Error_Code::Export, "command failed: bye\n", true)},
        {{"inkloom-no-such-program"},
         new_error(App_Error_Code::Export, "command failed to execute: No such file or directory", true)},
    };
    // The last argument is streamed so that a failing case can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(run_command(c.args), c.want) << c.args.back();
}

TEST(Export_Image_Command, magick_when_on_path_else_convert_else_cannot_start) {
    test::Fake_Programs fakes;
    fakes.add("convert", "");
    EXPECT_EQ(resolve_image_command().value, "convert");
    // With both fakes on PATH, magick wins over convert.
    fakes.add("magick", "");
    EXPECT_EQ(resolve_image_command().value, "magick");
    fakes.remove("magick");
    fakes.remove("convert");
    // A folder or a file that is not executable does not count.
    std::filesystem::create_directories(fakes.bin() + "/magick");
    test::write_file(fakes.bin() + "/convert", "#!/bin/sh\n");
    // With neither program usable, the error still has code Export and says the command failed to
    // execute.
    const Result<std::string> none = resolve_image_command();
    EXPECT_EQ(none.error.code, App_Error_Code::Export);
    EXPECT_TRUE(none.error.message.starts_with("command failed to execute: ")) << none.error.message;
}

// The caller's own tunables come last, so they still win over ours.
TEST(Export_Image_Command, environment_keeps_the_callers_tunables_last) {
    const std::string ours =
        "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=268435456";
    const struct {
        const char* existing;
        std::string want;
    } cases[] = {
        {nullptr, ours},
        {"", ours},
        {"glibc.malloc.hugetlb=0", ours + ":glibc.malloc.hugetlb=0"},
    };
    // A null and an empty existing value both give our tunables alone, with no trailing colon; any
    // other value is appended after a colon.
    for (const auto& c : cases) {
        const std::vector<Env_Setting> env = export_child_environment(c.existing);
        ASSERT_EQ(env.size(), 1u);
        EXPECT_EQ(env[0].name, "GLIBC_TUNABLES");
        EXPECT_EQ(env[0].value, c.want);
    }
}

}  // namespace
}  // namespace inkloom
