#pragma once
// File-system helpers shared by the store, the export and the console.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/fd.h"

namespace inkloom {

// Writes all of data to the open descriptor; false on failure. Tests inject
// failing writers to simulate a full disk.
using Write_Step = std::function<bool(int fd, std::string_view data)>;
bool write_all(int fd, std::string_view data);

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
// check, when given, judges the file opened by what fstat tells of the very
// descriptor that is then read (its owner, its mode): a reason it gives
// refuses the file, and that reason is the problem.
using Opened_File_Check = std::function<std::string(const struct stat& opened)>;
Bounded_Read read_file_within(const std::string& path, std::uint64_t max_bytes, std::string& content,
                              File_Stamp* stamp = nullptr, const Opened_File_Check& check = {});

inline constexpr const char* NOT_A_REGULAR_FILE = "not a regular file";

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

// How old a temporary file beside a target must be before a later write to
// that target removes it as left over by a killed run.
inline constexpr std::int64_t STALE_TEMP_FILE_SECONDS = 60;

// Removes the temporary files that writes to target make (".<name>.tmp-"
// and six letters or digits, beside it) when they are older than
// STALE_TEMP_FILE_SECONDS: a run killed in the middle of a write leaves one
// behind. Only regular files of the program's own user (its effective uid)
// are removed: one that another user made is theirs. Anything else in the
// folder is left alone. Every write below does this first, in the folder
// it walked to.
void remove_stale_temp_files(const std::string& target);

// Why a write to path would be refused as things stand (a link that is not
// followed, a target that is no regular file), empty when nothing refuses
// it; a folder on the way that does not exist yet is no refusal (a write
// that makes its folders first makes it). For writers that make something
// before they write (a project's asset folder), so that a refused write
// makes nothing.
std::string write_refusal(const std::string& path);

// Replaces path with content without ever destroying the previous file.
//
// The path is walked once, element by element, through folder handles:
// each element is looked at in the folder that holds it without following
// it, and each folder is opened from the handle of the one above, so what
// is written lands in the folder the walk reached, whatever another user
// renames or swaps on the path meanwhile. A link (at path or at any folder
// on the way, also one whose file does not exist yet) is read in its
// folder and followed from there, so the file it names is written and the
// link stays, when it is the user's own (its owner is the program's
// effective uid) or root's; a link owned by another user is never
// followed: nothing is written and the reason is "<link> is a link owned
// by another user". No link at all is followed in a folder that someone
// other than the user and root can change (folder_change_risk): the reason
// is "<link> is a link in a folder that another user owns", "... that
// other users can write" or "... that other members of its group can
// write". Only a regular file is replaced: when what path names (its links
// followed) is a folder the
// reason is "Is a directory", and when it is a device, a FIFO or a socket
// it is "<path> is not a regular file", and it stays as it was.
//
// The content goes to a new temporary file made in the target's folder
// handle (".<name>.tmp-XXXXXX", never opened through a link), is flushed
// and then renamed over the target in that same folder, which is flushed
// after the rename. A new file gets 0644 less the umask; it keeps the
// permission bits of the file it replaces only when that file is the
// user's own. On failure the temporary file is removed, path is untouched,
// and the reason (an strerror-like text) is returned; on success the
// result is empty. written, when given, receives the stamp of the new file.
std::string write_file_replacing(const std::string& path, std::string_view content,
                                 const Write_Step& write_step = write_all, File_Stamp* written = nullptr);

// Puts a copy of the finished file at source (a file in the program's own
// private temporary folder, where no other user can change it) at target,
// by the same rules and with the same refusals as write_file_replacing:
// child programs write into the private folder, never into the user's, and
// this is the one step that brings their result to the user's folder. The
// copy streams: the source is read and handed to write_step a bounded
// piece at a time (at most COPY_PIECE_BYTES), so memory does not grow with
// the file. The reason on failure (target then untouched), empty on
// success.
inline constexpr std::size_t COPY_PIECE_BYTES = 256 * 1024;
std::string copy_file_replacing(const std::string& source, const std::string& target,
                                const Write_Step& write_step = write_all);

// Puts the finished file at source (in the program's private temporary
// folder) at target by the rules of write_file_replacing, moving it: on the
// same file system it is renamed into the target's folder handle (given the
// new file's permission bits first, and flushed), so nothing is copied and
// no source is left; across file systems it is copied as
// copy_file_replacing does and the source stays for its folder's removal.
// The reason on failure (target untouched), empty on success.
std::string move_file_replacing(const std::string& source, const std::string& target);

// A write's reason for path with path named once: as it is when it names
// the path or an element on its way already (a refusal of a link there,
// which keeps the form path was given in), else "<path>: <reason>".
std::string reason_naming(const std::string& path, const std::string& reason);

// Renames from over to; the reason on failure, empty on success.
std::string rename_over(const std::string& from, const std::string& to);

// Makes folder with its missing parents (mode 0777 before the umask), each
// one in the handle of the folder above, walking as write_file_replacing
// does; a folder that exists already is fine. A link on the way is
// followed or refused by the same rules, and nothing is made below a
// refused one. The reason on failure,
// empty on success.
std::string make_folders(const std::string& folder);

// A handle (O_PATH) of the existing folder, walked to as make_folders
// walks (the same refusals), for work done inside it afterwards (listing,
// removing, touching) that must stay in that very folder whatever is
// renamed on its path meanwhile. A closed Fd with the reason on failure.
Fd open_walked_folder(const std::string& folder, std::string& error);

// How someone other than the user (the effective uid self) and root can
// change a file or folder.
enum class Change_Risk {
    none,
    another_owner,  // a folder that another user (not root) owns: theirs to rearrange, whatever its mode
    group_members,  // its group may write, and the group has a member besides its owner and the user
    other_users,    // anyone may write it
};

// For a file's contents: the write bits of others, and of the group when
// the group has another member (group_has_member_besides).
Change_Risk file_change_risk(const struct stat& st, uid_t self);

// For a folder, whose entries can be renamed or replaced: safe only when
// it is the user's or root's and no one else can write it; a sticky folder
// (such as /tmp) counts as safe when it is the user's or root's, since
// there nobody else can rename or remove what the user or root put there.
Change_Risk folder_change_risk(const struct stat& st, uid_t self);

// A new folder "<prefix>XXXXXX" under $TMPDIR (else /tmp), made with
// mkdtemp (mode 0700). Children and later steps use its path by name, so
// it is made only where no one but the user and root can rename it: every
// folder on the way to $TMPDIR must be safe as folder_change_risk judges,
// else nothing is made and the reason names it ("TMPDIR \"/shared/tmp\" is
// not used: other users can write /shared/tmp").
std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error);
// Writes bytes into a new file name in the open folder (which only the
// program may change, such as its private temporary folder): never through
// a link, never over an existing file, mode 0644 less the umask. The
// reason on failure, empty on success.
std::string write_new_file_in(int folder, const std::string& name, std::string_view bytes);

// Removes a folder and everything below it; errors are ignored.
void remove_tree(const std::string& path);

}  // namespace inkloom
