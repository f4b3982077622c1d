#include "support/other_users.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace inkloom::test {

namespace {

// The other user's loop. Its arguments: race, folder, outside, stop file,
// count file. It stops when the stop file appears or after a minute, and
// writes how many swaps it made to the count file (in its own shared
// folder, where nobody may write).
constexpr const char* RACE_SCRIPT = R"PY(
import ctypes, os, sys, time
race, folder, outside, stop_file, count_file = sys.argv[1:6]
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
end = time.monotonic() + 60
swaps = 0
def report():
    tmp = count_file + ".new"
    with open(tmp, "w") as f:
        f.write(str(swaps))
    os.rename(tmp, count_file)
parent = os.path.dirname(folder)
if race == "swap_folder_for_link":
    link = os.path.join(parent, ".nobody-link")
    os.symlink(outside, link)
report()
if race == "swap_folder_for_link":
    a, b = os.fsencode(folder), os.fsencode(link)
    while time.monotonic() < end and not os.path.exists(stop_file):
        for _ in range(50):
            if libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0:
                swaps += 1
    # The folder back at its name, the link gone.
    if os.path.islink(folder):
        libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)
    os.unlink(link)
else:
    spare = os.path.join(folder, ".nobody-spare")
    while time.monotonic() < end and not os.path.exists(stop_file):
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            if ".tmp-" not in name or not name.startswith("."):
                continue
            try:
                os.symlink(outside, spare)
                os.rename(spare, os.path.join(folder, name))
                swaps += 1
            except OSError:
                try:
                    os.unlink(spare)
                except OSError:
                    pass
report()
)PY";

std::vector<std::string> setpriv(const std::string& user, const std::string& group) {
    return {"setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups"};
}

}  // namespace

std::vector<std::string> as_nobody() { return setpriv("nobody", "nogroup"); }
std::vector<std::string> as_ordinary_user() {
    return setpriv(std::to_string(ORDINARY_USER), std::to_string(ORDINARY_USER));
}

void give_folder(const std::string& path, uid_t owner, mode_t mode) {
    std::filesystem::create_directories(path);
    if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot give " + path);
    }
}

void make_shared_folder(const std::string& path) { give_folder(path, ANOTHER_USER, 0777); }

Other_User_Loop::Other_User_Loop(Other_User_Race race, const std::string& folder, const std::string& outside) {
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    stop_file_ = parent + "/.stop-the-other-user";
    count_file_ = parent + "/.other-user-swaps";
    std::vector<std::string> argv = as_nobody();
    // The system's python3: one found first on PATH may sit in root's home,
    // where nobody cannot run it.
    argv.emplace_back(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3");
    for (const char* word : {"-I", "-c", RACE_SCRIPT}) argv.emplace_back(word);
    argv.emplace_back(race == Other_User_Race::swap_folder_for_link ? "swap_folder_for_link" : "swap_temporary_files");
    for (const std::string& word : {folder, outside, stop_file_, count_file_}) argv.push_back(word);
    std::vector<char*> args;
    for (std::string& word : argv) args.push_back(word.data());
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("cannot start the other user's loop");
}

bool Other_User_Loop::wait_until_racing() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (file_exists(count_file_)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

long Other_User_Loop::stop() {
    if (pid_ > 0) {
        write_file(stop_file_, "stop");
        // Asked first, so that it puts the folder back and reports; killed
        // when it does not end within the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        if (file_exists(count_file_)) swaps_ = std::stol("0" + read_file(count_file_));
        std::filesystem::remove(stop_file_);
        std::filesystem::remove(count_file_);
    }
    return swaps_;
}

Other_User_Loop::~Other_User_Loop() { stop(); }

Shared_Folder_Scene::Shared_Folder_Scene(const std::string& base, uid_t writer)
    : shared(base + "/shared"), target(base + "/shared/d"), outside(base + "/outside"),
      outside_file(base + "/outside/precious") {
    give_folder(base, 0, 0755);
    make_shared_folder(shared);
    make_shared_folder(target);
    give_folder(outside, writer, 0755);
    write_file(outside_file, "precious");
    if (::chown(outside_file.c_str(), writer, writer) != 0) throw std::runtime_error("cannot chown " + outside_file);
    outside_before = outside_now();
}

std::map<std::string, std::string> Shared_Folder_Scene::outside_now() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside)) {
        out[entry.path().string()] = entry.is_regular_file() ? read_file(entry.path().string()) : "";
    }
    return out;
}

Race_Outcome race_writes(const Shared_Folder_Scene& scene, Other_User_Race race, int count,
                         const std::function<std::string(int)>& write, const std::string& folder) {
    Race_Outcome outcome;
    Other_User_Loop loop(race, folder.empty() ? scene.target : folder,
                         race == Other_User_Race::swap_folder_for_link ? scene.outside : scene.outside_file);
    if (!loop.wait_until_racing()) throw std::runtime_error("the other user's loop did not start");
    for (int n = 0; n < count; ++n) {
        const std::string reason = write(n);
        if (reason.empty()) {
            ++outcome.succeeded;
        } else {
            outcome.failures.push_back(reason);
        }
    }
    outcome.swaps = loop.stop();
    return outcome;
}

Process_Result run_as_ordinary_user(const std::vector<std::string>& argv) {
    std::vector<std::string> all = as_ordinary_user();
    all.insert(all.end(), argv.begin(), argv.end());
    return run_process(all);
}

std::string files_writer_program() { return INKLOOM_FILES_WRITER_BIN; }

}  // namespace inkloom::test
