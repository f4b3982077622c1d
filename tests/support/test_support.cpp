/*
 * Helpers for tests. Temp_Dir, Scoped_Cwd and Scoped_Env each undo their change in their
 * destructor. The file helpers throw when a step fails. run_program starts a program through env
 * with a chosen folder and environment, plus this run's sanitizer options, and fails the test on
 * any sanitizer report. The /proc readers find a parent's children by command name and wait for a
 * process to end. jpeg_declaring rewrites the frame size of a real JPEG.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/sanitizer_reports.h"

namespace inkloom::test {

Temp_Dir::Temp_Dir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp fills in the X's in place, so pattern
    // then holds the path it made.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/inkloom-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Temp_Dir::~Temp_Dir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing, and a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

// The current folder is saved in the initializer, before it changes.
Scoped_Cwd::Scoped_Cwd(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

Scoped_Cwd::~Scoped_Cwd() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

Scoped_Env::Scoped_Env(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // previous_ stays empty for an unset variable, so the destructor unsets it again rather than
    // setting it to "".
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

Scoped_Env::~Scoped_Env() {
    if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

void write_file(const std::string& path, const std::string& content) {
    // The check after the write catches both a failed open and a failed write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string rather than an error.
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    // exists follows links, so a dangling link counts as missing, and any error counts as missing
    // too.
    return std::filesystem::exists(path, ec);
}

void plant_link_of_another_user(const std::string& target, const std::string& link) {
    std::filesystem::create_symlink(target, link);
    // lchown changes the link's owner, not its target's.
    if (::lchown(link.c_str(), ANOTHER_USER, ANOTHER_USER) != 0) throw std::runtime_error("cannot lchown " + link);
}

void make_private_folder(const std::string& path) {
    // chmod after mkdir sets 0700 whatever the umask did.
    if (::mkdir(path.c_str(), 0700) != 0 || ::chmod(path.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot make " + path);
    }
}

void make_null_device(const std::string& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) throw std::runtime_error("cannot mknod " + path);
}

void make_fifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot mkfifo " + path);
}

std::string file_kind(const std::string& path) {
    struct stat st {};
    // lstat reports a link as "link" rather than as its target's kind. A missing path gives "".
    if (::lstat(path.c_str(), &st) != 0) return "";
    if (S_ISCHR(st.st_mode)) return "device";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISLNK(st.st_mode)) return "link";
    return "other";
}

std::string path_with_first(const std::string& dir) {
    const char* old_path = std::getenv("PATH");
    // An unset PATH falls back to "/usr/bin:/bin" behind dir.
    return dir + ":" + (old_path != nullptr ? old_path : "/usr/bin:/bin");
}

std::vector<std::string> folder_entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorted, so the order does not depend on the file system's listing.
    std::sort(names.begin(), names.end());
    return names;
}

void write_script(const std::string& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

void write_pid_noting_script(const std::string& path, const std::string& pid_file, const std::string& then) {
    // The pid goes to a ".part" file and is renamed into place in the same folder, so a reader
    // finds either the whole pid or no file.
    write_script(path, "echo $$ > '" + pid_file + ".part'\nmv '" + pid_file + ".part' '" + pid_file + "'\n" + then);
}

std::string write_fake_image_program(const std::string& dir) {
    std::filesystem::create_directories(dir);
    // The real convert draws the small image; "PNG24:" before the name and
    // the name's extension choose the format as they would for magick.
    write_script(dir + "/magick",
                 "for a in \"$@\"; do out=$a; done\n"
                 "exec convert -size 64x64 xc:white \"$out\"\n");
    return dir;
}

Process_Result run_program(const std::string& program, const std::vector<std::string>& args,
                           const Program_Run& how) {
    // A new folder for each run, so only this run's reports are read.
    const Sanitizer_Report_Files sanitizer_reports;
    std::vector<std::string> argv{"env"};
    if (!how.cwd.empty()) argv.push_back("--chdir=" + how.cwd);
    for (const std::string& name : how.unset_env) argv.push_back("--unset=" + name);
    // The sanitizer options come before set_env, so a test's own value for those names comes later
    // and env applies it last.
    for (const auto& [name, value] : sanitizer_reports.environment()) argv.push_back(name + "=" + value);
    for (const auto& [name, value] : how.set_env) argv.push_back(name + "=" + value);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    Process_Result result = run_process(argv, how.input);
    // The reports are checked even when the exit status was as expected. The failure is recorded
    // and the result still returned.
    if (const std::string reports = sanitizer_reports.reports(); !reports.empty()) {
        ADD_FAILURE() << program << " made sanitizer reports:\n" << reports;
    }
    return result;
}

Program_Run offline_run(const std::string& cwd) {
    Program_Run how;
    how.cwd = cwd;
    how.unset_env = {"DEEPSEEK_API_KEY", "FAL_API_KEY", "DEEPSEEK_BASE_URL", "_"};
    // TMPDIR is pointed at cwd only when a cwd is given.
    if (!cwd.empty()) how.set_env.emplace_back("TMPDIR", cwd);
    return how;
}

namespace {

// The process's /proc stat line, "pid (command) state ppid ...", or
// nothing once it is gone. Read with one read(2): a process that ends
// between the open and the read fails the read (ESRCH), which a stream
// would throw as an exception.
std::optional<std::string> process_stat(const std::string& pid) {
    const int fd = ::open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char line[4096];
    const ssize_t n = ::read(fd, line, sizeof line);
    ::close(fd);
    // An empty or failed read counts as a process that is gone. Lines over 4096 bytes are cut.
    if (n <= 0) return std::nullopt;
    return std::string(line, static_cast<std::size_t>(n));
}

}  // namespace

std::vector<pid_t> children_named(pid_t parent, const std::vector<std::string>& names) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only all-digit entries of /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that is gone gives "", which the check below skips.
        const std::string stat = process_stat(name).value_or("");
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        // In "12 (sh) S 7 ...", ')' is at 6, the state at 8 (close+2) and ppid at 10 (close+4).
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
        const std::string command = stat.substr(open + 1, close - open - 1);
        const auto ppid = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
        if (ppid == parent && std::find(names.begin(), names.end(), command) != names.end()) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

bool process_ends(pid_t pid) {
    // The process gets 60 seconds to end, and false means it was still running then.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        const std::optional<std::string> read = process_stat(std::to_string(pid));
        if (!read) return true;
        const std::string& stat = *read;
        const std::size_t close = stat.rfind(')');
        // A zombie (Z) or dead (X) process has ended even though it has not been reaped.
        const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
        if (state == 'Z' || state == 'X') return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string jpeg_declaring(std::uint16_t width, std::uint16_t height) {
    const Process_Result made = run_process({"convert", "-size", "16x16", "xc:gray", "-quality", "50", "JPEG:-"});
    // A failed convert gives "", which the search then rejects with "".
    std::string jpeg = made.succeeded() ? made.out : "";
    // The baseline frame header: marker, length, precision, height, width.
    const std::size_t frame = jpeg.find("\xff\xc0");
    // Height is written at frame+5 and frame+6, and width at frame+7 and frame+8, so nine bytes
    // from frame must exist.
    if (frame == std::string::npos || frame + 9 > jpeg.size()) return "";
    for (const auto& [at, value] : {std::pair{frame + 5, height}, std::pair{frame + 7, width}}) {
        // Big-endian: 300 is written as 0x01, 0x2C.
        jpeg[at] = static_cast<char>(value >> 8);
        jpeg[at + 1] = static_cast<char>(value & 0xff);
    }
    return jpeg;
}

}  // namespace inkloom::test
