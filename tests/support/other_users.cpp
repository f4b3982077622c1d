/*
 * Sets up tests in which a second, unprivileged account races a writer over shared folders.
 * Reachable_Folder and give_folder make folders with chosen owners and modes. Other_User_Loop
 * forks a Python loop, run as nobody through setpriv, that swaps the target folder for a symlink
 * or swaps the writer's dotted temporary files for links, and it talks to the test through note
 * files in a control folder. race_writes starts that loop, waits until it is ready, marks the
 * writes as begun, repeats the caller's writes in rounds until a hit, then stops the loop and
 * collects its counts. Other helpers run commands as another user or under made-up passwd and
 * group files bound in a private mount namespace.
 */
#include "support/other_users.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace inkloom::test {

namespace {

// The other user's loop. Its arguments: race, folder, outside, control.
// In control it writes "ready" once set up, "hit" at its first swap that
// fell while the writes ran, and "count" ("<swaps> <while writing>") at its
// end; it reads "started" (the writes have begun) and "stop". A swap made
// after the check that first found "started" and before a check that did
// not find "stop" fell while the writes ran. It stops by itself after ten
// minutes, should the test be gone.
constexpr const char* RACE_SCRIPT = R"PY(
import ctypes, os, stat, sys, time
race, folder, outside, control = sys.argv[1:5]
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
end = time.monotonic() + 600
me = os.getuid()
def note(name, text=""):
    tmp = os.path.join(control, name + ".new")
    with open(tmp, "w") as f:
        f.write(text)
    os.rename(tmp, os.path.join(control, name))
def exchange(a, b):
    return libc.renameat2(AT_FDCWD, os.fsencode(a), AT_FDCWD, os.fsencode(b), RENAME_EXCHANGE) == 0
if race == "swap_folder_for_link":
    link = os.path.join(os.path.dirname(folder), ".nobody-link")
    os.symlink(outside, link)
    # A few exchanges between the looks at "started" and "stop": one waits
    # while the writer holds the folder (a rename into it, a flush), so a
    # long run of them could span every write and count none.
    def swap():
        return sum(1 for _ in range(4) if exchange(folder, link))
else:
    spare = os.path.join(folder, ".nobody-spare")
    def swap():
        try:
            names = os.listdir(folder)
        except OSError:
            return 0
        made = 0
        for name in names:
            if not name.startswith(".") or ".tmp-" not in name:
                continue
            try:
                os.symlink(outside, spare)
            except FileExistsError:
                pass
            except OSError:
                continue
            if not exchange(spare, os.path.join(folder, name)):
                continue
            # What the link took the place of: a swap only when it was the
            # writer's temporary file.
            try:
                st = os.lstat(spare)
                if stat.S_ISREG(st.st_mode) and st.st_uid != me:
                    made += 1
                os.unlink(spare)
            except OSError:
                pass
        return made
note("ready")
swaps = while_writing = 0
started = False
while time.monotonic() < end:
    made = swap()
    swaps += made
    if os.path.exists(os.path.join(control, "stop")):
        break
    if started and made:
        if while_writing == 0:
            note("hit")
        while_writing += made
    started = started or os.path.exists(os.path.join(control, "started"))
if race == "swap_folder_for_link":
    # The folder back at its name, the link gone.
    if os.path.islink(folder):
        exchange(folder, link)
    os.unlink(link)
else:
    try:
        os.unlink(spare)
    except OSError:
        pass
note("count", "%d %d" % (swaps, while_writing))
)PY";

// --clear-groups drops supplementary groups, so the child keeps no group membership from the
// caller.
std::vector<std::string> setpriv(const std::string& user, const std::string& group) {
    return {"setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups"};
}

// Whether a user who is neither the owner nor in the group of any folder
// on the way may pass every folder down to path.
bool every_user_can_pass(const std::string& path) {
    // The path is made canonical first, so symlinks on the way are resolved; a path that does not
    // exist gives false.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) return false;
    std::filesystem::path walked;
    for (const auto& part : real) {
        walked /= part;
        struct stat st {};
        // Each prefix from / down must be a directory with the others' execute bit set; failing
        // stat, a non-directory or a missing bit each give false.
        if (::stat(walked.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

}  // namespace

// Names rather than numbers; setpriv resolves them against the system's account database.
std::vector<std::string> as_nobody() { return setpriv("nobody", "nogroup"); }
std::vector<std::string> as_ordinary_user() {
    return setpriv(std::to_string(ORDINARY_USER), std::to_string(ORDINARY_USER));
}

// Tries TMPDIR first, then /tmp, /var/tmp and /, taking the first base that every user can pass
// and in which mkdtemp succeeds.
Reachable_Folder::Reachable_Folder() {
    std::vector<std::string> bases;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') bases.emplace_back(tmpdir);
    for (const char* base : {"/tmp", "/var/tmp", "/"}) bases.emplace_back(base);
    for (const std::string& base : bases) {
        if (!every_user_can_pass(base)) continue;
        // For / the pattern becomes /inkloom-test-XXXXXX and not //inkloom-test-XXXXXX.
        std::string pattern = (base == "/" ? "" : base) + "/inkloom-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) continue;
        path_ = pattern;
        // mkdtemp creates the folder 0700, so it is opened to 0755; on failure this throws instead
        // of trying the next base, because the folder already exists.
        if (::chmod(path_.c_str(), 0755) != 0) throw std::runtime_error("cannot open " + path_ + " to other users");
        return;
    }
    throw std::runtime_error("no folder that every user can reach to make a test's folder in");
}

// Removal errors are absorbed through ec, so the destructor never throws.
Reachable_Folder::~Reachable_Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The copy lies in a folder every user can reach, so another user can run it even when the
// original's folders shut them out; a second program with the same file name overwrites the first.
std::string Reachable_Folder::copy_of(const std::string& program) const {
    const std::string copy = file(std::filesystem::path(program).filename().string());
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    if (::chmod(copy.c_str(), 0755) != 0) throw std::runtime_error("cannot chmod " + copy);
    return copy;
}

// The group id is the owner's uid number. create_directories accepts an existing folder, so a
// folder already there is re-owned and re-moded.
void give_folder(const std::string& path, uid_t owner, mode_t mode) {
    std::filesystem::create_directories(path);
    if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot give " + path);
    }
}

// The error carries setfacl's stderr and, when it could not start, run_process's start error.
void add_acl_entries(const std::string& path, const std::string& entries) {
    const Process_Result set = run_process({"setfacl", "-m", entries, path});
    if (set.exit_code != 0) throw std::runtime_error("setfacl -m " + entries + " " + path + ": " + set.err + set.start_error);
}

// -n prints numeric ids and -p keeps the leading slash; the "# file:" line, which names the path,
// is dropped so the ACLs of two paths can be compared as text.
std::string acl_text(const std::string& path) {
    const Process_Result got = run_process({"getfacl", "-n", "-p", path});
    if (got.exit_code != 0) throw std::runtime_error("getfacl " + path + ": " + got.err + got.start_error);
    std::string text;
    std::size_t at = 0;
    while (at < got.out.size()) {
        const std::size_t end = got.out.find('\n', at);
        // Each kept line includes its newline; a last line without one is kept as it is.
        const std::string line = got.out.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (!line.starts_with("# file:")) text += line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return text;
}

// Owned by ANOTHER_USER with mode 0777, so both that user and the writer can create and rename
// entries in it.
void make_shared_folder(const std::string& path) { give_folder(path, ANOTHER_USER, 0777); }

Other_User_Loop::Other_User_Loop(Other_User_Race race, const std::string& folder, const std::string& outside,
                                 const std::string& control)
    : control_(control) {
    // argv is built as strings first and the char* pointers are taken before fork, so the child
    // only execs with memory already built.
    std::vector<std::string> argv = as_nobody();
    // The system's python3: one found first on PATH may be a test's fake,
    // or sit in root's home, where nobody cannot run it.
    argv.emplace_back(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3");
    // -I runs Python isolated from PYTHON* environment variables and the user's site folder, so
    // the test's environment cannot change the script.
    for (const char* word : {"-I", "-c", RACE_SCRIPT}) argv.emplace_back(word);
    // The script reads race, folder, outside and control from its argv in that order.
    argv.emplace_back(race == Other_User_Race::swap_folder_for_link ? "swap_folder_for_link" : "swap_temporary_files");
    for (const std::string& word : {folder, outside, control}) argv.push_back(word);
    std::vector<char*> args;
    for (std::string& word : argv) args.push_back(word.data());
    args.push_back(nullptr);
    pid_ = ::fork();
    // In the child, stdin and stdout go to /dev/null while stderr stays the test's, so script
    // errors still show; 127 is the exit status when exec fails.
    if (pid_ == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // Only a failed fork throws; a positive pid_ is the child that stop() later waits for.
    if (pid_ < 0) throw std::runtime_error("cannot start the other user's loop");
}

// Polls every 5 ms for up to 20 s. It returns false early when the child has already exited and
// sets pid_ to -1, so stop() then does nothing.
bool Other_User_Loop::wait_until_ready() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (file_exists(control_file("ready"))) return true;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Once the script sees this file, any swap it reports at a later check counts as made while
// writing.
void Other_User_Loop::writes_begin() { write_file(control_file("started"), ""); }

bool Other_User_Loop::has_hit() const { return file_exists(control_file("hit")); }

// Only the first call does work and then sets pid_ to -1; later calls, such as the destructor's,
// return the counts already read.
Other_User_Loop::Counts Other_User_Loop::stop() {
    if (pid_ > 0) {
        write_file(control_file("stop"), "");
        // Asked first, so that it puts the folder back and reports; killed
        // when it does not end within the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        // Polls without blocking so that a loop which never ends is killed at the deadline and
        // then reaped.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        // The count file is absent when the loop was killed before its end; counts_ then stays
        // unchanged.
        if (file_exists(control_file("count"))) {
            const std::string said = read_file(control_file("count"));
            const std::size_t space = said.find(' ');
            if (space != std::string::npos) {
                // The text is "<swaps> <while writing>": "37 5" gives 37 swaps, 5 of them while
                // writing.
                counts_.swaps = std::stol(said.substr(0, space));
                counts_.while_writing = std::stol(said.substr(space + 1));
            }
        }
        // The notes are removed so that a later loop on the same control folder reads no stale
        // ready, hit or stop file.
        for (const char* name : {"ready", "started", "hit", "stop", "count"}) {
            std::error_code ec;
            std::filesystem::remove(control_file(name), ec);
        }
    }
    return counts_;
}

Other_User_Loop::~Other_User_Loop() { stop(); }

// target lies inside shared, both 0777 and owned by ANOTHER_USER, while outside and its file
// belong to the writer; a write redirected out of target therefore shows up as a change in
// outside_now().
Shared_Folder_Scene::Shared_Folder_Scene(uid_t writer)
    : shared(base.file("shared")), target(base.file("shared/d")), outside(base.file("outside")),
      outside_file(base.file("outside/precious")), control(base.file("control")) {
    make_shared_folder(shared);
    make_shared_folder(target);
    give_folder(outside, writer, 0755);
    write_file(outside_file, "precious");
    if (::chown(outside_file.c_str(), writer, writer) != 0) throw std::runtime_error("cannot chown " + outside_file);
    // The loop's notes, where nobody writes and no write of a test looks.
    give_folder(control, ANOTHER_USER, 0755);
    // Taken last, once every file under outside exists, as the baseline tests compare later
    // snapshots with.
    outside_before = outside_now();
}

// Finds a base on the same device as target or on another one, as asked: the scene's own base when
// same_file_system, otherwise the first of /dev/shm, /run/shm, /tmp and /var/tmp. When no other
// device is found, path_ stays empty and nothing is thrown.
Writer_Tmpdir::Writer_Tmpdir(const Shared_Folder_Scene& scene, bool same_file_system) {
    struct stat target {};
    if (::stat(scene.target.c_str(), &target) != 0) throw std::runtime_error("cannot look at " + scene.target);
    std::vector<std::string> bases;
    if (same_file_system) {
        bases.push_back(scene.base.path());
    } else {
        for (const char* base : {"/dev/shm", "/run/shm", "/tmp", "/var/tmp"}) bases.emplace_back(base);
    }
    for (const std::string& base : bases) {
        struct stat st {};
        // Equal st_dev means the same file system; a base whose answer differs from
        // same_file_system is skipped.
        if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_dev == target.st_dev) != same_file_system) {
            continue;
        }
        std::string pattern = base + "/inkloom-writer-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) continue;
        path_ = pattern;
        return;
    }
    if (same_file_system) throw std::runtime_error("cannot make a folder in " + scene.base.path());
}

Writer_Tmpdir::~Writer_Tmpdir() {
    // An empty path_ means no folder was made, so there is nothing to remove.
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Maps every path under outside to its content, and directories and other non-regular entries to
// an empty string, so an added, changed or replaced entry makes the map differ.
std::map<std::string, std::string> Shared_Folder_Scene::outside_now() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside)) {
        out[entry.path().string()] = entry.is_regular_file() ? read_file(entry.path().string()) : "";
    }
    return out;
}

// The loop works on target, or on folder when one is given. For folder swaps its link points at
// outside itself; for temporary-file swaps it points at the precious file. Writes are numbered
// from 0 across all rounds, and an empty reason counts as success.
Race_Outcome race_writes(const Shared_Folder_Scene& scene, Other_User_Race race, int count,
                         const std::function<std::string(int)>& write, const std::string& folder) {
    Race_Outcome outcome;
    Other_User_Loop loop(race, folder.empty() ? scene.target : folder,
                         race == Other_User_Race::swap_folder_for_link ? scene.outside : scene.outside_file,
                         scene.control);
    if (!loop.wait_until_ready()) throw std::runtime_error("the other user's loop did not start");
    loop.writes_begin();
    // Round 0 always runs in full; later rounds, up to RACE_ROUNDS, run only while no hit is
    // noted. With count 3, a hit during round 1 ends the loop before round 2, after 6 writes.
    for (int round = 0; round < RACE_ROUNDS && (round == 0 || !loop.has_hit()); ++round) {
        for (int k = 0; k < count; ++k) {
            const std::string reason = write(outcome.writes++);
            if (reason.empty()) {
                ++outcome.succeeded;
            } else {
                outcome.failures.push_back(reason);
            }
        }
    }
    // Stopped only after the writes, so the script puts the folder back before the test looks at
    // it.
    const Other_User_Loop::Counts counts = loop.stop();
    outcome.swaps = counts.swaps;
    outcome.swaps_while_writing = counts.while_writing;
    return outcome;
}

// A race with no swap during the writes proves nothing, so it fails; both results carry the counts
// as their message.
testing::AssertionResult race_ran(const Race_Outcome& outcome) {
    const std::string counted = "the other user made " + std::to_string(outcome.swaps) + " swaps, " +
                                std::to_string(outcome.swaps_while_writing) + " of them while " +
                                std::to_string(outcome.writes) + " writes ran";
    if (outcome.swaps_while_writing > 0) return testing::AssertionSuccess() << counted;
    return testing::AssertionFailure() << counted;
}

// Prefixes setpriv to ORDINARY_USER's uid and gid, with no extra groups.
Process_Result run_as_ordinary_user(const std::vector<std::string>& argv) {
    std::vector<std::string> all = as_ordinary_user();
    all.insert(all.end(), argv.begin(), argv.end());
    return run_process(all);
}

namespace {

// run_with_accounts, with an empty file system over /proc when without_proc.
Process_Result run_with_made_up_accounts(const Made_Up_Accounts& accounts, uid_t writer,
                                         const std::vector<std::string>& argv, bool without_proc) {
    // The account files live in a fresh temporary folder and are set to 0644, so the step can
    // still read them after it drops to the writer's ids.
    const Temp_Dir files;
    write_file(files.file("passwd"), accounts.passwd);
    write_file(files.file("group"), accounts.group);
    for (const char* name : {"passwd", "group"}) {
        if (::chmod(files.file(name).c_str(), 0644) != 0) throw std::runtime_error("cannot chmod the account files");
    }
    // The binds are made as root, before the step becomes the writer;
    // they go with the namespace when the step ends.
    const std::string hide_proc = without_proc ? "mount -t tmpfs -o size=16k,mode=0555 none /proc && " : "";
    // unshare gives the shell a private mount namespace, so the binds over /etc/passwd and
    // /etc/group, and the tmpfs over /proc, are seen only by this command and its children. In the
    // shell, $1 and $2 are the two files, and shift 2 leaves the command's own argv for exec.
    std::vector<std::string> all{"unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                                 "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && " + hide_proc +
                                     "shift 2 && exec \"$@\"",
                                 "sh", files.file("passwd"), files.file("group")};
    // Writer 0 stays root without setpriv; any other writer runs with uid and gid both equal to
    // it.
    if (writer != 0) {
        const std::vector<std::string> as_writer = setpriv(std::to_string(writer), std::to_string(writer));
        all.insert(all.end(), as_writer.begin(), as_writer.end());
    }
    all.insert(all.end(), argv.begin(), argv.end());
    return run_process(all);
}

}  // namespace

Process_Result run_with_accounts(const Made_Up_Accounts& accounts, uid_t writer, const std::vector<std::string>& argv) {
    return run_with_made_up_accounts(accounts, writer, argv, false);
}

Process_Result run_without_proc(const Made_Up_Accounts& accounts, uid_t writer, const std::vector<std::string>& argv) {
    return run_with_made_up_accounts(accounts, writer, argv, true);
}

// Checks once per process, by binding /etc/group onto itself, whether unshare and bind mounts work
// here; the answer is cached in a static.
bool accounts_can_be_made_up() {
    static const bool can = run_process({"unshare", "--mount", "--", "sh", "-c", "mount --bind /etc/group /etc/group"})
                                .exit_code == 0;
    return can;
}

// Counts up from 4242 to the first gid for which getgrgid finds no entry.
gid_t group_no_database_knows() {
    for (gid_t gid = 4242;; ++gid) {
        if (::getgrgid(gid) == nullptr) return gid;
    }
}

// Made once per process: a copy of the writer binary in a folder every user can reach, removed by
// the static's destructor when the process exits.
std::string files_writer_program() {
    static const Reachable_Folder place;
    static const std::string copy = place.copy_of(INKLOOM_FILES_WRITER_BIN);
    return copy;
}

}  // namespace inkloom::test
