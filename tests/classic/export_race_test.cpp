// inkloom-classic's export into a folder that another user (nobody) owns
// with mode 0777 and no sticky bit, while that user swaps each new
// temporary file there for a link to a file outside, or exchanges the
// output's folder with a link to a folder outside: in every format no file
// outside changes and none appears there, and an export says it succeeded
// only when its file is at its target.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/export.h"
#include "classic/placeholders.h"
#include "program/program.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

constexpr int EXPORTS_PER_FORMAT = 4;

// Whether name in the folder open at dir is a regular file (no link followed).
bool regular_file_in(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

class Classic_Export_Race : public testing::Test {
protected:
    Classic_Export_Race() { test::write_file(sources.file("p1.png"), std::string(classic::LOCAL_PANEL_FILE_BYTES)); }

    // Every format, as the classic window and console call it, into the
    // scene's target folder while the other user races them: each success
    // left a regular file there, and nothing outside changed.
    void race_every_format(test::Other_User_Race race) {
        const std::vector<Page_Layout> one{Page_Layout{1, "grid-2x2", {{"p1", 1, {}}}, 1080, 1080}};
        const Panel_Map<Panel_Image> images{{"p1", Panel_Image{"file://" + sources.file("p1.png"), 1024, 1024, 1, "a"}}};
        const std::pair<Export_Format, const char*> formats[] = {
            {Export_Format::PDF, "comic.pdf"}, {Export_Format::CBZ, "comic.cbz"}, {Export_Format::PNG, "comic.zip"}};
        // The folder itself, whatever name it has while the other user exchanges it.
        const int dir = ::open(scene.target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        const test::Race_Outcome outcome = test::race_writes(scene, race, 3 * EXPORTS_PER_FORMAT, [&](int n) {
            const auto& [format, file] = formats[(n / EXPORTS_PER_FORMAT) % std::size(formats)];
            Export_Options opts;
            opts.format = format;
            const App_Error err = program_procedures().export_comic(scene.target + "/" + file, one, images, opts);
            if (is_ok(err)) {
                EXPECT_TRUE(regular_file_in(dir, file)) << file;
            }
            return err.message;
        });
        ::close(dir);
        EXPECT_TRUE(test::race_ran(outcome));
        EXPECT_EQ(scene.outside_now(), scene.outside_before);
    }

    const test::Shared_Folder_Scene scene{0};
    test::Temp_Dir sources;
    test::Temp_Dir tmp;
    test::Scoped_Env tmpdir{"TMPDIR", tmp.path()};
};

TEST_F(Classic_Export_Race, TemporaryFilesSwappedForLinksSendNothingOutside) {
    race_every_format(test::Other_User_Race::swap_temporary_files);
}

TEST_F(Classic_Export_Race, AFolderExchangedForALinkSendsNothingOutside) {
    race_every_format(test::Other_User_Race::swap_folder_for_link);
}

}  // namespace
}  // namespace inkloom
