#include "shared/replacing_writes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "shared/access_lists.h"
#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/file_names.h"
#include "shared/hash.h"
#include "shared/process.h"

namespace inkloom {

namespace {

constexpr std::string_view TEMP_MARK = ".tmp-";

// Leads the reason when a new file could not be given its permissions.
constexpr const char* PERMISSIONS_FAILED = "setting its permissions: ";

bool is_temp_suffix(std::string_view s) {
    if (s.size() != RANDOM_NAME_SUFFIX_LENGTH) return false;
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

// Removes the stale temporary files of the target name from the open
// folder (see write_into): a run killed in the middle of a write leaves one
// behind. Anything else in the folder is left alone.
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
        temp_name = stem + random_name_suffix();
        fd = ::openat(folder, temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) error = errno_text(errno);
    return fd;
}

// give_permissions_of, its reason saying what failed.
std::string permissions_given(int model, const struct stat& st, int fd) {
    const std::string failed = give_permissions_of(model, st, fd);
    return failed.empty() ? "" : PERMISSIONS_FAILED + failed;
}

// The file at the target when it is a regular file of the user's own, as
// it stands now (another user may have replaced it since the walk, in a
// folder they can write), open for reading its permissions; an empty Fd
// otherwise. Opened for reading where it may be (its list then needs no
// /proc), else as a bare handle.
Fd own_file_at(const Write_Target& target, struct stat& st) {
    if (!target.replaces_own_file()) return Fd();
    const int at = target.folder.get();
    const char* name = target.name.c_str();
    Fd fd(::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok() && errno == EACCES) fd = Fd(::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Fd();
    return fd;
}

// Gives the new file open at fd the permissions of the file it replaces
// when that file is the user's own: its access control list whole, its
// group and the mode bits they stand for, as an editor that renames a new
// file into place keeps them (done once the file is complete: bits without
// write permission must not keep the writer out). Another user's are never
// taken (a file they left open to everyone, 0666, would stay so under the
// writer's name): the new file keeps what a file made in the target's
// folder gets, the folder's default access control list or else 0644 less
// the umask. The reason on failure, empty on success.
std::string keep_own_permissions(const Write_Target& target, int fd) {
    struct stat st {};
    const Fd own = own_file_at(target, st);
    if (!own.ok()) return "";
    return permissions_given(own.get(), st, fd);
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
    if (error.empty()) error = keep_own_permissions(target, fd.get());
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

// Gives the finished file open at fd, made elsewhere, the permissions it
// would have had as the target's temporary file: those of the user's own
// file it replaces (keep_own_permissions), else those of a new file made in
// the target's folder, which an empty file made there for the purpose and
// removed again shows (the folder's default access control list, its
// group, or 0644 less the umask: what the kernel gives, whatever the file
// system). The reason on failure, empty on success.
std::string permissions_for_target(const Write_Target& target, int fd) {
    struct stat st {};
    if (const Fd own = own_file_at(target, st); own.ok()) return permissions_given(own.get(), st, fd);
    // No file can be made there (a read-only file system): the rename
    // would fail alike, and says so.
    std::string probe_name, error;
    const Fd probe(open_temp_in(target.folder.get(), target.name, probe_name, error));
    if (!probe.ok()) return error;
    struct stat made {};
    const bool looked = ::fstat(probe.get(), &made) == 0;
    error = looked ? permissions_given(probe.get(), made, fd) : PERMISSIONS_FAILED + errno_text(errno);
    // Removed by its name while that name is still the file made here (in
    // a folder another user can write, they may have put theirs there).
    struct stat now {};
    if (!looked || (::fstatat(target.folder.get(), probe_name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                    now.st_dev == made.st_dev && now.st_ino == made.st_ino)) {
        ::unlinkat(target.folder.get(), probe_name.c_str(), 0);
    }
    return error;
}

}  // namespace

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
    // The permissions of the user's own file it replaces, else those of a
    // new file made in the target's folder, never what the private folder
    // gave it ($TMPDIR's default access control list, its group).
    const std::string unkept = permissions_for_target(target, from.get());
    if (!unkept.empty()) return target.shown + ": " + unkept;
    // Only the file that is kept is flushed, before it takes the target's name.
    if (::fsync(from.get()) != 0) return source + ": " + errno_text(errno);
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

}  // namespace inkloom
