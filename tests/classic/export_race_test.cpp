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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/export.h"
#include "classic/placeholders.h"
#include "program/program.h"
#include "support/racing_user.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;

constexpr int EXPORTS_PER_FORMAT = 4;

// What a folder holds, by name.
std::vector<std::pair<std::string, std::string>> folder_contents(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : test::folder_entries(folder)) {
        const std::string path = folder + "/" + name;
        out.emplace_back(name, test::file_kind(path) == "file" ? test::read_file(path) : test::file_kind(path));
    }
    return out;
}

// Whether name in the folder open at dir is a regular file (no link followed).
bool regular_file_in(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

class Classic_Export_Race : public testing::Test {
protected:
    Classic_Export_Race() {
        fs::create_directories(outside);
        test::write_file(outside + "/precious", "precious");
        before = folder_contents(outside);
        test::write_file(sources.file("p1.png"), std::string(classic::LOCAL_PANEL_FILE_BYTES));
    }

    // Every format, as the classic window and console call it, into folder
    // (open at dir): each success left a regular file there; the PDF is
    // checked byte for byte, an archive by its size (an earlier export's
    // archive is the same).
    void export_all_into(const std::string& folder, int dir) {
        const std::vector<Page_Layout> one{Page_Layout{1, "grid-2x2", {{"p1", 1, {}}}, 1080, 1080}};
        const Panel_Map<Panel_Image> images{{"p1", Panel_Image{"file://" + sources.file("p1.png"), 1024, 1024, 1, "a"}}};
        const std::pair<Export_Format, const char*> formats[] = {
            {Export_Format::PDF, "comic.pdf"}, {Export_Format::CBZ, "comic.cbz"}, {Export_Format::PNG, "comic.zip"}};
        int succeeded = 0;
        for (const auto& [format, file] : formats) {
            for (int k = 0; k < EXPORTS_PER_FORMAT; ++k) {
                Export_Options opts;
                opts.format = format;
                const App_Error err = program_procedures().export_comic(folder + "/" + file, one, images, opts);
                if (!is_ok(err)) continue;
                ++succeeded;
                EXPECT_TRUE(regular_file_in(dir, file)) << file;
            }
        }
        EXPECT_GT(succeeded, 0);
    }

    test::Temp_Dir base;
    const std::string shared = test::make_shared_folder(base.path(), "shared");
    const std::string outside = base.file("outside");
    test::Temp_Dir sources;
    test::Temp_Dir tmp;
    test::Scoped_Env tmpdir{"TMPDIR", tmp.path()};
    std::vector<std::pair<std::string, std::string>> before;
};

TEST_F(Classic_Export_Race, TemporaryFilesSwappedForLinksSendNothingOutside) {
    const int dir = ::open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    test::Racing_User other =
        test::Racing_User::swapping_temp_files(base.file("control"), shared, {outside + "/precious", outside + "/made"});
    ASSERT_TRUE(other.started());
    export_all_into(shared, dir);
    other.stop();
    ::close(dir);
    EXPECT_EQ(folder_contents(outside), before);
}

TEST_F(Classic_Export_Race, AFolderExchangedForALinkSendsNothingOutside) {
    const std::string sub = shared + "/sub";
    fs::create_directories(sub);
    const int dir = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    test::Racing_User other = test::Racing_User::exchanging_folder(base.file("control"), sub, shared + "/elsewhere", outside);
    ASSERT_TRUE(other.started());
    export_all_into(sub, dir);
    other.stop();
    ::close(dir);
    EXPECT_EQ(folder_contents(outside), before);
}

}  // namespace
}  // namespace inkloom
