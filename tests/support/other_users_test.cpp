#include "support/other_users.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/path_walk.h"
#include "shared/replacing_writes.h"
#include "support/test_support.h"
#include "support/walked_writes.h"

namespace inkloom {
namespace {

// The other user's loop tells a race that met the writes from one that did
// not: a race test that asserts race_ran fails when its other user had
// nothing to swap (writes that make no temporary file, a folder that is not
// there), and the loop stops, puts the folder back and leaves none of its
// notes in every case.
TEST(OtherUserLoop, SaysWhetherItsSwapsMetTheWrites) {
    constexpr int WRITES = 10;
    struct Case {
        const char* name;
        test::Other_User_Race race;
        bool loop_folder_missing;  // the loop races a folder that is not there
        bool folders;              // the writes make folders (no temporary file)
        bool ran;
    };
    const Case cases[] = {
        {"temporary files of files written", test::Other_User_Race::swap_temporary_files, false, false, true},
        {"temporary files, folders made", test::Other_User_Race::swap_temporary_files, false, true, false},
        {"temporary files, no folder to watch", test::Other_User_Race::swap_temporary_files, true, false, false},
        {"the folder, folders made", test::Other_User_Race::swap_folder_for_link, false, true, true},
        {"the folder, not there to swap", test::Other_User_Race::swap_folder_for_link, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Shared_Folder_Scene scene(0);
        const test::Race_Outcome outcome = test::race_writes(
            scene, c.race, WRITES,
            [&](int n) {
                const std::string path = scene.target + "/f" + std::to_string(n);
                return c.folders ? make_folders(path + "/deeper") : test::write_at(path, "x");
            },
            c.loop_folder_missing ? scene.target + "/not-there" : "");
        EXPECT_EQ(static_cast<bool>(test::race_ran(outcome)), c.ran) << test::race_ran(outcome).message();
        if (c.ran) {
            EXPECT_GT(outcome.swaps_while_writing, 0);
            EXPECT_LE(outcome.swaps_while_writing, outcome.swaps);
        } else {
            // It kept writing, every round, waiting for a swap among the writes.
            EXPECT_EQ(outcome.swaps_while_writing, 0);
            EXPECT_EQ(outcome.writes, test::RACE_ROUNDS * WRITES);
        }
        EXPECT_EQ(test::file_kind(scene.target), "folder");
        EXPECT_TRUE(test::folder_entries(scene.control).empty());
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
    }
}

// A write that throws ends the race: the loop is stopped (the folder back
// at its name, no notes left) before the error reaches the test, and the
// scene's folder goes with the scene.
TEST(OtherUserLoop, StopsAndLeavesNothingWhenAWriteThrows) {
    std::string base;
    {
        const test::Shared_Folder_Scene scene(0);
        base = scene.base.path();
        EXPECT_THROW(test::race_writes(scene, test::Other_User_Race::swap_folder_for_link, 1,
                                       [](int) -> std::string { throw std::runtime_error("a failed step"); }),
                     std::runtime_error);
        EXPECT_EQ(test::file_kind(scene.target), "folder");
        EXPECT_TRUE(test::folder_entries(scene.control).empty());
    }
    EXPECT_FALSE(test::file_exists(base));
}

// A folder made for another user's steps is one that user can enter, and a
// program copied there is one that user can run, whatever TMPDIR names: a
// TMPDIR only its user may enter (0700) is passed over.
TEST(ReachableFolder, AnotherUserReachesItAndRunsAProgramCopiedThere) {
    test::Temp_Dir private_tmp;
    ASSERT_EQ(::chmod(private_tmp.path().c_str(), 0700), 0);
    for (const bool private_tmpdir : {false, true}) {
        SCOPED_TRACE(private_tmpdir ? "a private TMPDIR" : "TMPDIR as found");
        std::optional<test::Scoped_Env> tmpdir;
        if (private_tmpdir) tmpdir.emplace("TMPDIR", private_tmp.path());
        std::string made;
        {
            const test::Reachable_Folder place;
            made = place.path();
            EXPECT_NE(made.rfind(private_tmp.path() + "/", 0), 0u) << made;
            test::write_file(place.file("note"), "reached");
            std::vector<std::string> argv = test::as_nobody();
            argv.insert(argv.end(), {place.copy_of("/bin/cat"), place.file("note")});
            const Process_Result r = run_process(argv);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, "reached");
        }
        EXPECT_FALSE(test::file_exists(made));
    }
}

}  // namespace
}  // namespace inkloom
