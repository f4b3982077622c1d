// A test-only writer: the program's file helpers run by another user than
// the tests' own (setpriv), where who owns a link or a file decides, or
// under made-up account files (run_with_accounts), where who belongs to a
// group does.
//
//   files_writer write <path> <content>   write_into the target walk_to_file reached
//   files_writer move <source> <path>     move_file_replacing of the finished file at source
//   files_writer make <folder>            make_folders
//   files_writer save <path>              save_project of a fresh project
//   files_writer saves <path> <count>     save_project count times, to <path>.<n>.comic.json
//   files_writer tmpdir <prefix>          make_temp_dir under $TMPDIR: prints the folder's path
//   files_writer group <gid> <owner>      prints "others" when group_has_member_besides, else "none"
//   files_writer groups <gid> <owner> <threads> <rounds>
//                                         group_has_member_besides from threads at once, rounds each:
//                                         prints "others <n> of <all>"
//   files_writer picture <path>           read_checked_image: the file read as a panel picture
//   files_writer assets <folder>          walk_to_assets_folder: the folder taken as the window's assets
//
// Prints the reason of each refusal (one a line) and, for "saves", the
// number of saves that succeeded; exits 0 when all succeeded, 1 otherwise,
// 2 on a usage error.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/storage.h"
#include "core/state.h"
#include "platform/assets_folder.h"
#include "shared/accounts.h"
#include "shared/image_data.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"
#include "shared/temp_folders.h"

namespace {

int report(const std::string& reason) {
    if (reason.empty()) return 0;
    std::printf("%s\n", reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace inkloom;
    if (argc < 3) return 2;
    const std::string op = argv[1];
    const std::string path = argv[2];
    if (op == "write" && argc == 4) return report(write_into(walk_to_file(path), argv[3]));
    if (op == "move" && argc == 4) return report(move_file_replacing(path, argv[3]));
    if (op == "make" && argc == 3) return report(make_folders(path));
    if (op == "save" && argc == 3) return report(save_project(path, new_initial_state()).message);
    if (op == "saves" && argc == 4) {
        const int count = std::stoi(argv[3]);
        int saved = 0;
        for (int n = 0; n < count; ++n) {
            const App_Error err = save_project(path + "." + std::to_string(n) + ".comic.json", new_initial_state());
            if (is_ok(err)) {
                ++saved;
            } else {
                std::printf("%s\n", err.message.c_str());
            }
        }
        std::printf("saved %d\n", saved);
        return saved == count ? 0 : 1;
    }
    if (op == "tmpdir" && argc == 3) {
        std::string error;
        const std::optional<std::string> made = make_temp_dir(path, error);
        if (!made) return report(error);
        std::printf("%s\n", made->c_str());
        return 0;
    }
    if (op == "picture" && argc == 3) return report(read_checked_image(path).problem);
    if (op == "assets" && argc == 3) return report(walk_to_assets_folder(path).refusal);
    if (op == "group" && argc == 4) {
        const bool others = group_has_member_besides(static_cast<gid_t>(std::stoul(path)),
                                                     static_cast<uid_t>(std::stoul(argv[3])), ::geteuid());
        std::printf("%s\n", others ? "others" : "none");
        return 0;
    }
    if (op == "groups" && argc == 6) {
        const auto gid = static_cast<gid_t>(std::stoul(path));
        const auto owner = static_cast<uid_t>(std::stoul(argv[3]));
        const int threads = std::stoi(argv[4]);
        const int rounds = std::stoi(argv[5]);
        std::atomic<int> others{0};
        std::latch start(threads);
        std::vector<std::thread> askers;
        for (int t = 0; t < threads; ++t) {
            askers.emplace_back([&] {
                start.arrive_and_wait();
                for (int n = 0; n < rounds; ++n) others += group_has_member_besides(gid, owner, ::geteuid()) ? 1 : 0;
            });
        }
        for (std::thread& asker : askers) asker.join();
        std::printf("others %d of %d\n", others.load(), threads * rounds);
        return 0;
    }
    return 2;
}
