// A test-only writer: the program's write helpers run by another user
// than the tests' own (setpriv), where who owns a link or a file decides.
//
//   files_writer write <path> <content>   write_file_replacing
//   files_writer make <folder>            make_folders
//   files_writer save <path>              save_project of a fresh project
//   files_writer saves <path> <count>     save_project count times, to <path>.<n>.comic.json
//   files_writer accounts <group file> <passwd file> <op> ...
//                                         the same with the account files read from there
//
// Prints the reason of each refusal (one a line) and, for "saves", the
// number of saves that succeeded; exits 0 when all succeeded, 1 otherwise,
// 2 on a usage error.

#include <cstdio>
#include <string>

#include "adapters/storage.h"
#include "core/state.h"
#include "shared/accounts.h"
#include "shared/files.h"

namespace {

int report(const std::string& reason) {
    if (reason.empty()) return 0;
    std::printf("%s\n", reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace inkloom;
    if (argc > 4 && std::string(argv[1]) == "accounts") {
        set_account_files(argv[2], argv[3]);
        argc -= 3;
        argv += 3;
    }
    if (argc < 3) return 2;
    const std::string op = argv[1];
    const std::string path = argv[2];
    if (op == "write" && argc == 4) return report(write_file_replacing(path, argv[3]));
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
    return 2;
}
