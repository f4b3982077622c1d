#include "shared/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "shared/accounts.h"
#include "shared/errors.h"
#include "shared/hash.h"
#include "shared/process.h"

namespace inkloom {

namespace {

// A folder handle that names the folder itself and never a link: the walk
// below opens every folder this way, from the handle of the folder above.
constexpr int FOLDER_HANDLE_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

// What a write's walk is after.
enum class Walk_Goal {
    file,         // the last element is the file written; every folder on the way exists
    check,        // as file, but a folder missing on the way ends the walk without a refusal
    make_folder,  // every element is a folder; missing ones are made
    folder,       // every element is an existing folder
};

// Why a link in the folder here is not followed; empty when it is. The
// user's own links and root's (the system's own, such as a /home that
// points elsewhere; root could write anywhere anyway) are followed, but no
// link of another user: whoever planted it would choose where the writer's
// file goes. Nor any link at all in a folder that someone else can change
// (see folder_change_risk): there they can rename a link of the user's
// own, or put theirs in its place, between a look and a use.
std::string link_refusal(int here, const struct stat& link, uid_t self) {
    if (link.st_uid != self && link.st_uid != 0) return " is a link owned by another user";
    struct stat folder {};
    if (::fstat(here, &folder) != 0) return ": " + errno_text(errno);
    switch (folder_change_risk(folder, self)) {
        case Change_Risk::none: return "";
        case Change_Risk::another_owner: return " is a link in a folder that another user owns";
        case Change_Risk::group_members: return " is a link in a folder that other members of its group can write";
        case Change_Risk::other_users: break;
    }
    return " is a link in a folder that other users can write";
}

// Walks given element by element through folder handles (see Walk_Goal).
// Every element is looked at in the handle of the folder that holds it,
// without following it; a folder is then opened from that handle (and
// looked at again when it changed in between); a link is read in that
// handle and its target walked from there (an absolute one from "/") by
// the same rules, ".." going back to the folder the walk came from, as the
// kernel takes it. More links than the kernel follows in one lookup (a
// loop) are refused with the kernel's reason. Nothing is looked up from
// the top again: what is then done with the target is done through the
// folder handle. The shown path keeps the form it was given in (relative
// stays relative, a leading "./" stays), so messages name what the user
// typed.
Write_Target walk_path(const std::string& given, Walk_Goal goal, const Write_Target* from = nullptr) {
    constexpr int MAX_LINKS = 40;     // the kernel's own limit on links in one lookup
    constexpr int MAX_RETRIES = 100;  // elements looked at again after they changed under the walk
    // Folders made (or found made by someone else meanwhile) before the
    // walk gives up: more than any path holds, so only a folder removed
    // again and again ends it.
    constexpr int MAX_FOLDERS_MADE = 4096;
    const uid_t self = ::geteuid();
    Write_Target out;
    if (given.empty()) {
        out.refusal = errno_text(ENOENT);
        return out;
    }
    const bool file_goal = goal == Walk_Goal::file || goal == Walk_Goal::check;
    std::deque<std::string> todo = path_elements(given);
    std::string done = given.front() == '/' ? "/" : from != nullptr ? from->shown : "";
    std::vector<Fd> folders;  // the folders walked into, the last one where the walk stands
    const auto start_at = [&](const char* top) {
        folders.clear();
        Fd fd(::open(top, FOLDER_HANDLE_FLAGS));
        if (!fd.ok()) {
            out.refusal = errno_text(errno);
            return false;
        }
        folders.push_back(std::move(fd));
        return true;
    };
    if (from != nullptr && given.front() != '/') {
        // On from the folder an earlier walk reached, as if its path went on.
        Fd here(from->folder.ok() ? ::fcntl(from->folder.get(), F_DUPFD_CLOEXEC, 0) : -1);
        if (!here.ok()) {
            out.refusal = errno_text(from->folder.ok() ? errno : EBADF);
            return out;
        }
        folders.push_back(std::move(here));
    } else if (!start_at(given.front() == '/' ? "/" : ".")) {
        return out;
    }
    int links = 0;
    int retries = 0;
    int folders_made = 0;
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") {
            if (done.empty()) done = ".";  // a leading "./" stays as written
            continue;
        }
        if (name == "..") {
            done = folder_above(done);
            if (folders.size() > 1) {
                folders.pop_back();
            } else {
                Fd up(::openat(folders.back().get(), "..", FOLDER_HANDLE_FLAGS));
                if (!up.ok()) {
                    out.refusal = errno_text(errno);
                    return out;
                }
                folders.back() = std::move(up);
            }
            continue;
        }
        const int here = folders.back().get();
        const std::string next = joined_element(done, name);
        const bool last = file_goal && todo.empty();
        struct stat st {};
        if (::fstatat(here, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                out.refusal = errno_text(errno);
                return out;
            }
            if (last) {
                out.name = name;
                out.shown = next;
                out.folder = std::move(folders.back());
                return out;
            }
            if (goal == Walk_Goal::check) {
                out.missing_folder = true;
                return out;
            }
            if (goal == Walk_Goal::file || goal == Walk_Goal::folder) {
                out.refusal = errno_text(ENOENT);
                return out;
            }
            // Made here, then looked at again like any other element (what
            // stands there by then is what the walk goes by).
            const bool made = ::mkdirat(here, name.c_str(), 0777) == 0;
            const int make_error = errno;
            if ((!made && make_error != EEXIST) || ++folders_made > MAX_FOLDERS_MADE) {
                out.refusal = errno_text(made || make_error == EEXIST ? ELOOP : make_error);
                return out;
            }
            todo.push_front(name);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            const std::string why = link_refusal(here, st, self);
            if (!why.empty()) {
                out.refusal = next + why;
                return out;
            }
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(here, name.c_str(), target, sizeof target);
            int problem = 0;
            if (n < 0) {
                problem = errno;
            } else if (n == 0) {
                problem = ENOENT;
            } else if (n == static_cast<ssize_t>(sizeof target)) {
                problem = ENAMETOOLONG;
            } else if (++links > MAX_LINKS) {
                problem = ELOOP;
            }
            if (problem != 0) {
                out.refusal = errno_text(problem);
                return out;
            }
            const std::string text(target, static_cast<std::size_t>(n));
            std::deque<std::string> elements = path_elements(text);
            todo.insert(todo.begin(), elements.begin(), elements.end());
            if (text.front() == '/') {
                done = "/";
                if (!start_at("/")) return out;
            }
            continue;
        }
        if (last) {
            out.name = name;
            out.shown = next;
            out.exists = true;
            out.st = st;
            out.folder = std::move(folders.back());
            return out;
        }
        if (!S_ISDIR(st.st_mode)) {
            out.refusal = errno_text(ENOTDIR);
            return out;
        }
        Fd sub(::openat(here, name.c_str(), FOLDER_HANDLE_FLAGS));
        const int open_error = errno;
        struct stat opened {};
        const bool same = sub.ok() && ::fstat(sub.get(), &opened) == 0 && opened.st_dev == st.st_dev &&
                          opened.st_ino == st.st_ino;
        if (!same) {
            // Something else took its place between the look and the open.
            const bool changed = sub.ok() || open_error == ELOOP || open_error == ENOTDIR || open_error == ENOENT;
            if (!changed || ++retries > MAX_RETRIES) {
                out.refusal = errno_text(changed ? ELOOP : open_error);
                return out;
            }
            todo.push_front(name);
            continue;
        }
        folders.push_back(std::move(sub));
        done = next;
    }
    // The path ends at a folder: "/", ".", "..", or each element for a folder goal.
    if (file_goal) {
        out.refusal = errno_text(EISDIR);
        return out;
    }
    out.shown = done.empty() ? "." : done;
    out.folder = std::move(folders.back());
    return out;
}

// Only a regular file is ever replaced: a folder is refused as the rename
// would refuse it ("Is a directory"), and a device, a FIFO or a socket with
// "<path> is not a regular file" (replacing /dev/null, or a FIFO another
// program reads, would break what uses it).
std::string target_refusal(const Write_Target& walk) {
    if (!walk.refusal.empty()) return walk.refusal;
    if (!walk.exists || S_ISREG(walk.st.st_mode)) return "";
    if (S_ISDIR(walk.st.st_mode)) return errno_text(EISDIR);
    return walk.shown + " is " + NOT_A_REGULAR_FILE;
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

// The leading part of the temporary names made for a target of that name:
// ".<name>.tmp-".
std::string temp_prefix_for(const std::string& name) {
    return "." + (name.empty() ? std::string("file") : name) + std::string(TEMP_MARK);
}

// remove_stale_temp_files in the open folder, for the target name there.
void remove_stale_temp_files_in(int folder, const std::string& name) {
    const std::string prefix = temp_prefix_for(name);
    const std::int64_t now_ns = static_cast<std::int64_t>(std::time(nullptr)) * 1'000'000'000;
    Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.ok()) return;
    DIR* entries = ::fdopendir(listing.get());
    if (entries == nullptr) return;
    listing.release();
    std::vector<std::string> stale;
    while (const struct dirent* entry = ::readdir(entries)) {
        const std::string_view entry_name = entry->d_name;
        if (entry_name.size() <= prefix.size() || !entry_name.starts_with(prefix)) continue;
        if (!is_temp_suffix(entry_name.substr(prefix.size()))) continue;
        struct stat st {};
        // Only the program's own: a file of that name that another user
        // made (in a shared folder) is theirs, whatever its age.
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        if (now_ns - mtime_ns_of(st) >= STALE_TEMP_FILE_SECONDS * 1'000'000'000) stale.emplace_back(entry_name);
    }
    ::closedir(entries);
    for (const std::string& old : stale) ::unlinkat(folder, old.c_str(), 0);
}

// A new file ".<name>.tmp-XXXXXX" in the open folder, never through a link
// (O_EXCL and O_NOFOLLOW: whatever another user put at that name is
// refused, not opened), close-on-exec so that no child program started
// meanwhile holds it, with 0644 less the umask (the kernel applies the
// umask). -1 with the reason on failure.
int open_temp_in(int folder, const std::string& name, std::string& temp_name, std::string& error) {
    remove_stale_temp_files_in(folder, name);
    const std::string stem = temp_prefix_for(name);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_name = stem + random_suffix();
        fd = ::openat(folder, temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) error = errno_text(errno);
    return fd;
}

// Gives the new file the permission bits of the file it replaces when that
// file is the user's own (done once the file is complete: bits without
// write permission must not keep the writer out). Another user's bits are
// never taken: a file they left open to everyone (0666) would stay so under
// the writer's name; the new file keeps 0644 less the umask.
void keep_own_permissions(const Write_Target& target, int fd) {
    if (target.replaces_own_file()) ::fchmod(fd, target.st.st_mode & 0777);
}

// Flushes the open folder, so that a rename into it survives a crash. Best
// effort: some file systems cannot flush a folder, and the file is in place
// by now either way.
void sync_folder(int folder) {
    Fd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.ok()) ::fsync(fd.get());
}

// Renames the temporary file over the target, both in the walk's folder,
// and flushes the folder; the temporary file is removed on failure. The
// reason on failure, empty on success. made, when given, is the file this
// write made: when another user put something else at its name meanwhile
// (a folder they can write), that is not put at the target, and the write
// fails.
std::string move_into_place(const Write_Target& target, const std::string& temp_name, const struct stat* made = nullptr) {
    struct stat now {};
    const auto is_made = [&](const char* name) {
        return ::fstatat(target.folder.get(), name, &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) &&
               now.st_dev == made->st_dev && now.st_ino == made->st_ino;
    };
    if (made != nullptr && !is_made(temp_name.c_str())) {
        ::unlinkat(target.folder.get(), temp_name.c_str(), 0);
        return target.shown + ": another user replaced the file being written";
    }
    if (::renameat(target.folder.get(), temp_name.c_str(), target.folder.get(), target.name.c_str()) != 0) {
        const std::string error = target.shown + ": " + errno_text(errno);
        ::unlinkat(target.folder.get(), temp_name.c_str(), 0);
        return error;
    }
    sync_folder(target.folder.get());
    // What was swapped in between the look and the rename went to the
    // target instead (only a name in this folder, nothing outside it): the
    // write did not land, and says so.
    if (made != nullptr && !is_made(target.name.c_str())) {
        return target.shown + ": another user replaced the file being written";
    }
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

// The reason of a write step that failed: the system's, when it left one.
// (errno is cleared before each step.)
std::string failed_write_text() { return errno != 0 ? errno_text(errno) : "write failed"; }

// Makes a new temporary file in the target's folder handle, fills it with
// fill (which returns why it failed, empty on success), gives it its
// permission bits, flushes it and renames it over the target there. made
// receives what fstat told of the new file. The reason on failure (the
// temporary file then removed, the target untouched), empty on success.
std::string write_into_place(const Write_Target& target, const std::function<std::string(int fd)>& fill, struct stat& made) {
    std::string temp_name, error;
    Fd fd(open_temp_in(target.folder.get(), target.name, temp_name, error));
    if (!fd.ok()) return target.shown + ": " + error;
    errno = 0;
    error = fill(fd.get());
    if (error.empty()) keep_own_permissions(target, fd.get());
    // The new file stays open until it is in place: its inode number is
    // then nobody else's (a file another user put at its name cannot be
    // mistaken for it).
    if (error.empty() && (::fsync(fd.get()) != 0 || ::fstat(fd.get(), &made) != 0)) error = errno_text(errno);
    const Fd held(error.empty() ? ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (error.empty() && !held.ok()) error = errno_text(errno);
    if (!fd.close() && error.empty()) error = errno_text(errno);
    if (!error.empty()) {
        ::unlinkat(target.folder.get(), temp_name.c_str(), 0);
        return error;
    }
    return move_into_place(target, temp_name, &made);
}

// Streams the open file from (named source in messages) to the target by
// write_into_place, handing write_step at most COPY_PIECE_BYTES at a time.
std::string copy_into_place(const Write_Target& target, int from, const std::string& source, const Write_Step& write_step) {
    if (::lseek(from, 0, SEEK_SET) < 0) return source + ": " + errno_text(errno);
    struct stat made {};
    return write_into_place(
        target,
        [&](int fd) -> std::string {
            std::vector<char> buffer(COPY_PIECE_BYTES);
            while (true) {
                if (work_is_ending()) return "stopped: the program is ending";
                const ssize_t n = ::read(from, buffer.data(), buffer.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    return source + ": " + errno_text(errno);
                }
                if (n == 0) return "";
                errno = 0;
                if (!write_step(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
                    return failed_write_text();
                }
            }
        },
        made);
}

// What makes a private folder under the folder real (a path without links,
// as realpath gives it) unsafe: the first folder on the way that someone other than the user and root can
// change, named with how; empty when there is none.
std::string unsafe_folder_on_the_way(const std::string& real) {
    const uid_t self = ::geteuid();
    Fd here(::open("/", FOLDER_HANDLE_FLAGS));
    std::string done = "/";
    std::deque<std::string> todo = path_elements(real);
    while (true) {
        struct stat st {};
        if (!here.ok() || ::fstat(here.get(), &st) != 0) return done + ": " + errno_text(errno);
        switch (folder_change_risk(st, self)) {
            case Change_Risk::none: break;
            case Change_Risk::another_owner: return "another user owns " + done;
            case Change_Risk::group_members: return "other members of the group of " + done + " can write it";
            case Change_Risk::other_users: return "other users can write " + done;
        }
        if (todo.empty()) return "";
        const std::string name = std::move(todo.front());
        todo.pop_front();
        here = Fd(::openat(here.get(), name.c_str(), FOLDER_HANDLE_FLAGS));
        done = joined_element(done, name);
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
    // The size first, so that a file over the bound costs nothing to refuse;
    // the count while reading catches one that grows meanwhile.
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
    const Fd fd(open_regular_file(path, problem));
    if (!fd.ok()) return {problem, 0};
    if (check) {
        struct stat st {};
        problem = ::fstat(fd.get(), &st) == 0 ? check(st) : errno_text(errno);
        if (!problem.empty()) return {problem, 0};
    }
    const Bounded_Read read = read_open_file_within(fd.get(), max_bytes, content);
    if (read.problem.empty() && read.too_large == 0 && stamp != nullptr) *stamp = stamp_of_open_file(fd.get(), content);
    return read;
}

File_Start read_file_start(const std::string& path, std::uint64_t max_bytes, std::string& content) {
    content.clear();
    std::string problem;
    const Fd fd(open_regular_file(path, problem));
    if (!fd.ok()) return {problem, false};
    const Prefix_Read read = read_prefix(fd.get(), max_bytes, content);
    if (!read.problem.empty()) content.clear();
    return {read.problem, read.whole};
}

std::string read_whole_file(const std::string& path, std::string& content, File_Stamp* stamp) {
    return read_file_within(path, std::numeric_limits<std::uint64_t>::max(), content, stamp).problem;
}

void remove_stale_temp_files(const std::string& target) {
    const Write_Target walk = walk_path(target, Walk_Goal::file);
    if (walk.refusal.empty()) remove_stale_temp_files_in(walk.folder.get(), walk.name);
}

std::string write_refusal(const std::string& path) {
    const Write_Target walk = walk_path(path, Walk_Goal::check);
    if (walk.missing_folder) return "";
    return target_refusal(walk);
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

bool Write_Target::replaces_own_file() const {
    return exists && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

Write_Target walk_to_file(const std::string& path) {
    Write_Target walk = walk_path(path, Walk_Goal::file);
    walk.refusal = target_refusal(walk);
    return walk;
}

Write_Target walk_to_file_in(const Write_Target& folder, const std::string& name) {
    if (!folder.refusal.empty()) {
        Write_Target refused;
        refused.refusal = folder.refusal;
        return refused;
    }
    Write_Target walk = walk_path(name, Walk_Goal::file, &folder);
    walk.refusal = target_refusal(walk);
    return walk;
}

Write_Target walk_to_folder(const std::string& folder, Folder_Walk how) {
    return walk_path(folder.empty() ? "." : folder, how == Folder_Walk::make ? Walk_Goal::make_folder : Walk_Goal::folder);
}

std::string write_into(const Write_Target& target, std::string_view content, const Write_Step& write_step,
                       File_Stamp* written_stamp) {
    if (!target.refusal.empty()) return target.refusal;
    struct stat made {};
    const std::string error = write_into_place(
        target, [&](int fd) { return write_step(fd, content) ? std::string() : failed_write_text(); }, made);
    if (!error.empty()) return error;
    // The rename keeps the file (and its time), so this is the new file's stamp.
    if (written_stamp != nullptr) {
        *written_stamp = {true, static_cast<std::int64_t>(made.st_size), mtime_ns_of(made), fnv1a64(content)};
    }
    return "";
}

std::string copy_into(const Write_Target& target, int from, const std::string& source, const Write_Step& write_step) {
    if (!target.refusal.empty()) return target.refusal;
    return copy_into_place(target, from, source, write_step);
}

std::string move_into(const Write_Target& target, int from_folder, const std::string& from_name,
                      const std::string& source) {
    if (!target.refusal.empty()) return target.refusal;
    // The finished file as it stands in the private folder (no link followed
    // there: only the program puts anything in it).
    Fd from(::openat(from_folder, from_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat made {};
    if (!from.ok()) return source + ": " + errno_text(errno);
    if (::fstat(from.get(), &made) != 0) return source + ": " + errno_text(errno);
    if (!S_ISREG(made.st_mode)) return source + ": " + (S_ISDIR(made.st_mode) ? errno_text(EISDIR) : NOT_A_REGULAR_FILE);
    remove_stale_temp_files_in(target.folder.get(), target.name);
    // The mode of a new file (0644 less the umask, as the kernel applies it
    // to a file made in the private folder), unless it replaces a file of
    // the user's own, whose bits it keeps.
    mode_t mode = 0;
    if (target.replaces_own_file()) {
        mode = target.st.st_mode & 0777;
    } else {
        std::string probe_name, error;
        const Fd probe(open_temp_in(from_folder, from_name, probe_name, error));
        struct stat fresh {};
        if (!probe.ok() || ::fstat(probe.get(), &fresh) != 0) return source + ": " + (probe.ok() ? errno_text(errno) : error);
        ::unlinkat(from_folder, probe_name.c_str(), 0);
        mode = fresh.st_mode & 0777;
    }
    // Only the file that is kept is flushed, before it takes the target's name.
    if (::fchmod(from.get(), mode) != 0 || ::fsync(from.get()) != 0) return source + ": " + errno_text(errno);
    // From the private folder straight to the target's name in the target's
    // folder handle, in one step: no name of the shared folder ever holds
    // the file before it is the target, so no other user can swap it on its
    // way, and whatever stands at the target's name by now (another user's
    // link, in a folder they can write) is replaced as a name, never
    // followed.
    if (::renameat(from_folder, from_name.c_str(), target.folder.get(), target.name.c_str()) != 0) {
        if (errno != EXDEV) return target.shown + ": " + errno_text(errno);
        return copy_into_place(target, from.get(), source, write_all);
    }
    sync_folder(target.folder.get());
    return "";
}

std::string write_file_replacing(const std::string& path, std::string_view content, const Write_Step& write_step,
                                 File_Stamp* written_stamp) {
    return write_into(walk_to_file(path), content, write_step, written_stamp);
}

std::string copy_file_replacing(const std::string& source, const std::string& target, const Write_Step& write_step) {
    std::string problem;
    const Fd from(open_regular_file(source, problem));
    if (!from.ok()) return source + ": " + problem;
    return copy_into(walk_to_file(target), from.get(), source, write_step);
}

std::string move_file_replacing(const std::string& source, const std::string& target) {
    // The private folder by its path (only the program changes it), the
    // finished file by its name there.
    const std::size_t slash = source.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : source.substr(0, slash);
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const Fd from_folder(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!from_folder.ok()) return source + ": " + errno_text(errno);
    return move_into(walk_to_file(target), from_folder.get(), name, source);
}

std::string reason_naming(const std::string& path, const std::string& reason) {
    const std::size_t slash = path.find('/');
    const std::string head = slash == std::string::npos ? path : path.substr(0, slash + 1);
    if (!head.empty() && reason.starts_with(head)) return reason;
    return path + ": " + reason;
}

std::string rename_over(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno_text(errno);
    return "";
}

std::string make_folders(const std::string& folder) { return walk_to_folder(folder, Folder_Walk::make).refusal; }

Change_Risk file_change_risk(const struct stat& st, uid_t self) {
    if ((st.st_mode & S_IWOTH) != 0) return Change_Risk::other_users;
    if ((st.st_mode & S_IWGRP) != 0 && group_has_member_besides(st.st_gid, st.st_uid, self)) {
        return Change_Risk::group_members;
    }
    return Change_Risk::none;
}

Change_Risk folder_change_risk(const struct stat& st, uid_t self) {
    if (st.st_uid != self && st.st_uid != 0) return Change_Risk::another_owner;
    if ((st.st_mode & S_ISVTX) != 0) return Change_Risk::none;
    return file_change_risk(st, self);
}

std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error) {
    const char* base = std::getenv("TMPDIR");
    const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        error = errno_text(errno);
        return std::nullopt;
    }
    const std::string unsafe = unsafe_folder_on_the_way(resolved);
    std::free(resolved);
    if (!unsafe.empty()) {
        error = "TMPDIR \"" + folder + "\" is not used: " + unsafe;
        return std::nullopt;
    }
    std::string pattern = folder + "/";
    pattern.append(prefix);
    pattern += "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = errno_text(errno);
        return std::nullopt;
    }
    return pattern;
}

std::string write_new_file_in(int folder, const std::string& name, std::string_view bytes) {
    Fd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.ok()) return errno_text(errno);
    std::string reason;
    if (!write_all(fd.get(), bytes)) reason = failed_write_text();
    if (!fd.close() && reason.empty()) reason = errno_text(errno);
    if (!reason.empty()) ::unlinkat(folder, name.c_str(), 0);
    return reason;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace inkloom
