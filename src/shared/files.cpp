#include "shared/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>

#include "shared/errors.h"
#include "shared/hash.h"
#include "shared/process.h"

namespace inkloom {

namespace {

namespace fs = std::filesystem;

std::string folder_of(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// How a write's path resolves, element by element, from the path as given.
// Every element that exists is looked at with lstat: a link of the user's
// own is replaced by what it names (links inside its target too, also one
// whose file does not exist yet), so that replacing a linked project updates
// that file instead of turning the link into a copy. A link owned by
// another user (its owner is neither the program's effective uid nor root,
// whose links are the system's own, such as a /home that points elsewhere,
// and who could write anywhere anyway) is never followed, wherever it stands
// on the path (whoever planted it, at the file or at a folder on the way, in a shared folder
// would choose where the writer's file goes, or which of the writer's files
// is replaced): the path is then refused with "<link> is a link owned by
// another user", the link named as the walk reached it. The path keeps the
// form it was given in (relative stays relative, a leading "./" stays), so
// messages name what the user typed. More links than the kernel follows in
// one lookup (a loop) are refused with the kernel's reason.
struct Resolved_Path {
    std::string path;     // the path with the user's own links replaced
    std::string refusal;  // why nothing may be written there; empty otherwise
    // Where in path the first element that does not exist starts (npos when
    // all do); what follows it is kept as it was given.
    std::size_t missing = std::string::npos;
    bool blocked = false;  // an element before the last is no folder: nothing lies below it
};

std::string joined_element(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder above done, where every element of done is a real folder (no
// link), so dropping the last element is what the kernel's ".." does.
std::string folder_above(const std::string& done) {
    if (done == "/") return done;
    if (done.empty() || done == ".") return "..";
    const std::size_t slash = done.rfind('/');
    const std::string last = slash == std::string::npos ? done : done.substr(slash + 1);
    if (last == "..") return done + "/..";
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : done.substr(0, slash);
}

std::deque<std::string> path_elements(const std::string& path) {
    std::deque<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) out.emplace_back(path, start, end - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// The elements still to walk, as given, after done.
std::string with_rest(const std::string& done, const std::deque<std::string>& rest) {
    std::string out = done;
    for (const std::string& name : rest) out = joined_element(out, name);
    return out;
}

Resolved_Path resolve_for_write(const std::string& given) {
    constexpr int MAX_LINKS = 40;  // the kernel's own limit on links in one lookup
    const uid_t self = ::geteuid();
    std::deque<std::string> todo = path_elements(given);
    std::string done = !given.empty() && given.front() == '/' ? "/" : "";
    int links = 0;
    Resolved_Path out;
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") {
            if (done.empty()) done = ".";  // a leading "./" stays as written
            continue;
        }
        if (name == "..") {
            done = folder_above(done);
            continue;
        }
        const std::string next = joined_element(done, name);
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            // Nothing more to look at: whatever is made there is made by this write.
            out.missing = next.size() - name.size();
            out.path = with_rest(next, todo);
            return out;
        }
        if (S_ISLNK(st.st_mode)) {
            if (st.st_uid != self && st.st_uid != 0) {
                out.refusal = next + " is a link owned by another user";
                return out;
            }
            std::error_code ec;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec || target.empty() || ++links > MAX_LINKS) {
                out.refusal = errno_text(ec ? ec.value() : ELOOP);
                return out;
            }
            std::deque<std::string> elements = path_elements(target.string());
            todo.insert(todo.begin(), elements.begin(), elements.end());
            if (target.is_absolute()) done = "/";
            continue;
        }
        done = next;
        if (!S_ISDIR(st.st_mode) && !todo.empty()) {
            out.blocked = true;
            out.path = with_rest(done, todo);
            return out;
        }
    }
    out.path = done.empty() ? "." : done;
    return out;
}

// The file that a write to path lands in (see resolve_for_write). Only a
// regular file is ever replaced: a folder is refused as the rename would
// refuse it ("Is a directory"), and a device, a FIFO or a socket with
// "<path> is not a regular file" (replacing /dev/null, or a FIFO another
// program reads, would break what uses it).
struct Write_Target {
    std::string path;
    std::string refusal;
};

Write_Target write_target(const std::string& path) {
    const Resolved_Path resolved = resolve_for_write(path);
    if (!resolved.refusal.empty()) return {"", resolved.refusal};
    struct stat st {};
    if (resolved.missing == std::string::npos && !resolved.blocked && ::lstat(resolved.path.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return {"", errno_text(EISDIR)};
        return {"", resolved.path + " is " + NOT_A_REGULAR_FILE};
    }
    return {resolved.path, ""};
}

// Six random letters and digits for a temporary name.
std::string random_suffix() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned long> counter{0};
        unsigned long seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (counter++ * 2654435761UL) ^ static_cast<unsigned long>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string out;
    for (const unsigned char b : bytes) out += ALPHABET[b % (sizeof ALPHABET - 1)];
    return out;
}

constexpr std::string_view TEMP_MARK = ".tmp-";
constexpr std::size_t TEMP_SUFFIX_LENGTH = 6;

std::int64_t mtime_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool is_temp_suffix(std::string_view s) {
    if (s.size() != TEMP_SUFFIX_LENGTH) return false;
    for (const char c : s) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// The leading part of the temporary names made for target: ".<name>.tmp-".
std::string temp_prefix_for(const std::string& target) {
    const std::string name = fs::path(target).filename().string();
    return "." + (name.empty() ? std::string("file") : name) + std::string(TEMP_MARK);
}

// A new file ".<name>.tmp-XXXXXX" in the folder of target (target already
// resolved), close-on-exec so that no child program started meanwhile holds
// it, with 0644 less the umask (the kernel applies the umask).
int open_temp_beside(const std::string& target, std::string& temp_path, std::string& error) {
    remove_stale_temp_files(target);
    const std::string stem = folder_of(target) + "/" + temp_prefix_for(target);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_path = stem + random_suffix();
        fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) error = errno_text(errno);
    return fd;
}

// Gives the new file the permission bits of the file it replaces, if any
// (done once the file is complete: bits without write permission must not
// keep the writer out).
void keep_permissions_of(const std::string& target, int fd) {
    struct stat replaced {};
    if (::stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) ::fchmod(fd, replaced.st_mode & 0777);
}

// Flushes the folder that holds path, so that a rename into it survives a
// crash. Best effort: some file systems cannot flush a folder, and the file
// is in place by now either way.
void sync_folder_of(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames temp_path over target and flushes the folder; the reason on failure.
std::string move_into_place(const std::string& temp_path, const std::string& target) {
    if (::rename(temp_path.c_str(), target.c_str()) != 0) return errno_text(errno);
    sync_folder_of(target);
    return "";
}

// Opens path for reading when it is a regular file (links followed). It is
// looked at before it is opened, since opening a FIFO waits for a writer
// and a device may do something of its own; the open itself does not
// block (a FIFO put in its place meanwhile is refused below), and the file
// opened is the one judged. -1 with the reason otherwise.
int open_regular_file(const std::string& path, std::string& problem) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        problem = errno_text(errno);
        return -1;
    }
    const auto refuse = [&](const struct stat& seen) {
        problem = S_ISDIR(seen.st_mode) ? errno_text(EISDIR) : NOT_A_REGULAR_FILE;
        return -1;
    };
    if (!S_ISREG(st.st_mode)) return refuse(st);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        problem = errno_text(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(st);
    }
    return fd;
}

// What read_prefix found.
struct Prefix_Read {
    std::string problem;    // a read failed, or the program is ending
    bool whole = false;     // the file ended within the bound
    std::uint64_t seen = 0; // bytes read (one more than the bound when the file is longer)
};

// Reads the open file into content up to max_bytes, asking between pieces
// whether the program is ending.
Prefix_Read read_prefix(int fd, std::uint64_t max_bytes, std::string& content) {
    char buf[65536];
    while (true) {
        if (work_is_ending()) return {"stopped: the program is ending", false, content.size()};
        // One byte past the bound tells whether more follows.
        const std::uint64_t room = max_bytes - content.size();
        const std::size_t want = room >= sizeof buf ? sizeof buf : static_cast<std::size_t>(room) + 1;
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {errno_text(errno), false, content.size()};
        }
        if (n == 0) return {"", true, content.size()};
        const auto got = static_cast<std::uint64_t>(n);
        if (got > room) {
            content.append(buf, static_cast<std::size_t>(room));
            return {"", false, max_bytes + 1};
        }
        content.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

File_Stamp stamp_of_open_file(int fd, std::string_view bytes) {
    File_Stamp stamp;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return stamp;
    stamp.known = true;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.mtime_ns = mtime_ns_of(st);
    stamp.hash = fnv1a64(bytes);
    return stamp;
}

bool file_matches_stamp(const std::string& path, const File_Stamp& stamp) {
    if (!stamp.known) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<std::int64_t>(st.st_size) != stamp.size) return false;
    // Size and time alone miss a rewrite of the same length whose time was
    // put back: the bytes decide (project files are small).
    std::string bytes;
    return read_whole_file(path, bytes).empty() && fnv1a64(bytes) == stamp.hash;
}

Bounded_Read read_open_file_within(int fd, std::uint64_t max_bytes, std::string& content) {
    content.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        return {"", static_cast<std::uint64_t>(st.st_size)};
    }
    const Prefix_Read read = read_prefix(fd, max_bytes, content);
    if (!read.problem.empty() || !read.whole) {
        content.clear();
        content.shrink_to_fit();
    }
    if (!read.problem.empty()) return {read.problem, 0};
    return {"", read.whole ? 0 : read.seen};
}

Bounded_Read read_file_within(const std::string& path, std::uint64_t max_bytes, std::string& content,
                              File_Stamp* stamp, const Opened_File_Check& check) {
    content.clear();
    std::string problem;
    const int fd = open_regular_file(path, problem);
    if (fd < 0) return {problem, 0};
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (check) {
        problem = known ? check(st) : errno_text(errno);
        if (!problem.empty()) {
            ::close(fd);
            return {problem, 0};
        }
    }
    // The size first, so that a file over the bound costs nothing to refuse;
    // the count while reading catches one that grows meanwhile.
    if (known && static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return {"", static_cast<std::uint64_t>(st.st_size)};
    }
    const Prefix_Read read = read_prefix(fd, max_bytes, content);
    if (read.problem.empty() && read.whole && stamp != nullptr) *stamp = stamp_of_open_file(fd, content);
    ::close(fd);
    if (!read.problem.empty() || !read.whole) {
        content.clear();
        content.shrink_to_fit();
    }
    if (!read.problem.empty()) return {read.problem, 0};
    return {"", read.whole ? 0 : read.seen};
}

File_Start read_file_start(const std::string& path, std::uint64_t max_bytes, std::string& content) {
    content.clear();
    std::string problem;
    const int fd = open_regular_file(path, problem);
    if (fd < 0) return {problem, false};
    const Prefix_Read read = read_prefix(fd, max_bytes, content);
    ::close(fd);
    if (!read.problem.empty()) content.clear();
    return {read.problem, read.whole};
}

std::string read_whole_file(const std::string& path, std::string& content, File_Stamp* stamp) {
    return read_file_within(path, std::numeric_limits<std::uint64_t>::max(), content, stamp).problem;
}

void remove_stale_temp_files(const std::string& target) {
    const std::string prefix = temp_prefix_for(target);
    const std::int64_t now_ns = static_cast<std::int64_t>(std::time(nullptr)) * 1'000'000'000;
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!is_temp_suffix(std::string_view(name).substr(prefix.size()))) continue;
        struct stat st {};
        // Only the program's own: a file of that name that another user
        // made (in a shared folder) is theirs, whatever its age.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now_ns - mtime_ns_of(st) < STALE_TEMP_FILE_SECONDS * 1'000'000'000) continue;
        ::unlink(it->path().c_str());
    }
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string write_file_replacing(const std::string& requested_path, std::string_view content,
                                 const Write_Step& write_step, File_Stamp* written_stamp) {
    const Write_Target target = write_target(requested_path);
    if (!target.refusal.empty()) return target.refusal;
    const std::string& path = target.path;
    std::string temp_path, error;
    const int fd = open_temp_beside(path, temp_path, error);
    if (fd < 0) return error;
    errno = 0;
    bool written = write_step(fd, content);
    if (!written) error = errno != 0 ? errno_text(errno) : "write failed";
    if (written) keep_permissions_of(path, fd);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno_text(errno);
    }
    // The rename keeps the file (and its time), so this is the new file's stamp.
    const File_Stamp stamp = written ? stamp_of_open_file(fd, content) : File_Stamp{};
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno_text(errno);
    }
    if (written) error = move_into_place(temp_path, path);
    if (!written || !error.empty()) {
        ::unlink(temp_path.c_str());
        return error;
    }
    if (written_stamp != nullptr) *written_stamp = stamp;
    return "";
}

std::string copy_file_replacing(const std::string& source, const std::string& target, File_Stamp* written) {
    std::string content;
    const std::string problem = read_whole_file(source, content);
    if (!problem.empty()) return source + ": " + problem;
    return write_file_replacing(target, content, write_all, written);
}

std::optional<std::string> create_temp_file_beside(const std::string& target, std::string& error) {
    const Write_Target resolved = write_target(target);
    if (!resolved.refusal.empty()) {
        error = resolved.refusal;
        return std::nullopt;
    }
    std::string temp_path;
    const int fd = open_temp_beside(resolved.path, temp_path, error);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return temp_path;
}

std::string commit_temp_file(const std::string& temp_path, const std::string& requested_target) {
    const Write_Target resolved = write_target(requested_target);
    if (!resolved.refusal.empty()) {
        ::unlink(temp_path.c_str());
        return resolved.refusal;
    }
    const std::string& target = resolved.path;
    std::string error;
    const int fd = ::open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) keep_permissions_of(target, fd);
    if (fd < 0 || ::fsync(fd) != 0) error = errno_text(errno);
    if (fd >= 0) ::close(fd);
    if (error.empty()) error = move_into_place(temp_path, target);
    if (!error.empty()) ::unlink(temp_path.c_str());
    return error;
}

std::string rename_over(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno_text(errno);
    return "";
}

std::string make_folders(const std::string& folder) {
    // One folder a round: the first one missing on the path as it resolves
    // now, so that nothing is made through another user's link, wherever
    // it stands, also one that appears among the folders made meanwhile.
    constexpr int MAX_ROUNDS = 1024;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        const Resolved_Path resolved = resolve_for_write(folder);
        if (!resolved.refusal.empty()) return resolved.refusal;
        if (resolved.blocked) return errno_text(ENOTDIR);
        if (resolved.missing == std::string::npos) {
            struct stat st {};
            if (::stat(resolved.path.c_str(), &st) != 0) return errno_text(errno);
            return S_ISDIR(st.st_mode) ? "" : errno_text(ENOTDIR);
        }
        const std::string next = resolved.path.substr(0, resolved.path.find('/', resolved.missing));
        if (::mkdir(next.c_str(), 0777) != 0 && errno != EEXIST) return errno_text(errno);
    }
    return errno_text(ELOOP);
}

std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/";
    pattern.append(prefix);
    pattern += "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = errno_text(errno);
        return std::nullopt;
    }
    return pattern;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace inkloom
