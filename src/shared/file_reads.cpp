#include "shared/file_reads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/hash.h"
#include "shared/process.h"

namespace inkloom {

namespace {

constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The refusal of what seen shows is no regular file: "Is a directory" for
// a folder, NOT_A_REGULAR_FILE for the rest.
int refuse_kind(const struct stat& seen, std::string& problem) {
    problem = S_ISDIR(seen.st_mode) ? errno_text(EISDIR) : NOT_A_REGULAR_FILE;
    return -1;
}

// The descriptor open once the file looked at was a regular file: what it
// opened is judged again (another file may have taken the name between
// the look and the open; the open itself does not block, so a FIFO put in
// its place meanwhile is refused here). -1 with the reason otherwise.
int keep_if_regular(int fd, std::string& problem) {
    if (fd < 0) {
        problem = errno_text(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse_kind(st, problem);
    }
    return fd;
}

// Opens path for reading when it is a regular file (links followed). It is
// looked at before it is opened, since opening a FIFO waits for a writer
// and a device may do something of its own. -1 with the reason otherwise.
int open_regular_file(const std::string& path, std::string& problem) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        problem = errno_text(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) return refuse_kind(st, problem);
    return keep_if_regular(::open(path.c_str(), READ_FLAGS), problem);
}

// open_regular_file for name in the open folder, no link followed.
int open_regular_file_in(int folder, const std::string& name, std::string& problem) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        problem = errno_text(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) return refuse_kind(st, problem);
    return keep_if_regular(::openat(folder, name.c_str(), READ_FLAGS | O_NOFOLLOW), problem);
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

std::int64_t mtime_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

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
        problem = ::fstat(fd.get(), &st) == 0 ? check(fd.get(), st) : errno_text(errno);
        if (!problem.empty()) return {problem, 0};
    }
    const Bounded_Read read = read_open_file_within(fd.get(), max_bytes, content);
    if (read.problem.empty() && read.too_large == 0 && stamp != nullptr) *stamp = stamp_of_open_file(fd.get(), content);
    return read;
}

Bounded_Read read_file_in(int folder, const std::string& name, std::uint64_t max_bytes, std::string& content) {
    content.clear();
    std::string problem;
    const Fd fd(open_regular_file_in(folder, name, problem));
    if (!fd.ok()) return {problem, 0};
    return read_open_file_within(fd.get(), max_bytes, content);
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

}  // namespace inkloom
