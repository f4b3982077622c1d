#pragma once
// Reads of whole files within a bound, and the stamps that tell a file as
// this program last wrote or read it from one changed since.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace inkloom {

// What a file held when this program last wrote or read it: its size, its
// modification time and a hash of its bytes. A file still matches its stamp
// while it has the same size and its bytes hash the same, whatever its time
// (a touch keeps it the same file; a rewrite of the same length with its
// time put back does not).
struct File_Stamp {
    bool known = false;
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t hash = 0;
};

// The modification time of st in nanoseconds, as stamps keep it.
std::int64_t mtime_ns_of(const struct stat& st);

// The stamp of bytes that the open descriptor fd holds.
File_Stamp stamp_of_open_file(int fd, std::string_view bytes);
// Whether the file at path is still the one stamped. False for an unknown
// stamp and for a path where no file is.
bool file_matches_stamp(const std::string& path, const File_Stamp& stamp);

// Reads the whole file at path into content: the reason on failure, empty
// on success. stamp, when given, receives the stamp of what was read.
std::string read_whole_file(const std::string& path, std::string& content, File_Stamp* stamp = nullptr);

// What read_file_within found.
struct Bounded_Read {
    std::string problem;          // why the file could not be read; empty otherwise
    std::uint64_t too_large = 0;  // when above the bound: the file's size (nothing is kept), else 0
};

// read_whole_file for a file of at most max_bytes: a larger one is refused
// by its size before anything is read (or, when it grows while being read,
// as soon as it passes the bound), and content is then left empty.
//
// Every read here takes a regular file only (links followed): anything
// else is refused before it is opened, "Is a directory" for a folder and
// NOT_A_REGULAR_FILE for a FIFO, a device or a socket, whose open or read
// may block for ever or never end (/dev/zero). A read stops between pieces
// once the program is ending or the thread's stop flag is raised
// (work_is_ending), with "stopped: the program is ending".
//
// check, when given, judges the file opened by the very descriptor that is
// then read and what fstat tells of it (its owner, its mode; the descriptor
// for what only it can tell, such as the file's access control list): a
// reason it gives refuses the file, and that reason is the problem.
using Opened_File_Check = std::function<std::string(int fd, const struct stat& opened)>;
Bounded_Read read_file_within(const std::string& path, std::uint64_t max_bytes, std::string& content,
                              File_Stamp* stamp = nullptr, const Opened_File_Check& check = {});

inline constexpr const char* NOT_A_REGULAR_FILE = "not a regular file";

// read_file_within for the file name in the open folder (a handle a walk
// reached, O_PATH will do), opened there without following a link: a link
// at name is refused as no regular file, so the bytes are those of the
// very file the caller walked to.
Bounded_Read read_file_in(int folder, const std::string& name, std::uint64_t max_bytes, std::string& content);

// read_file_within for a file the caller has opened and checked already:
// the rest of it from fd's offset, within max_bytes (a larger one is
// refused by its size first, or as soon as it passes the bound while being
// read), so that the bytes taken are those of the very file that was
// checked, whatever happened to its name since. fd stays the caller's.
Bounded_Read read_open_file_within(int fd, std::uint64_t max_bytes, std::string& content);

// What read_file_start found.
struct File_Start {
    std::string problem;  // why the file could not be read; empty otherwise
    bool whole = false;   // content holds the whole file (else its first max_bytes)
};

// The first max_bytes of the file at path (all of it when it is not
// longer), for a reader that can use the start of a file however long the
// rest is. The same refusals as read_file_within.
File_Start read_file_start(const std::string& path, std::uint64_t max_bytes, std::string& content);

}  // namespace inkloom
