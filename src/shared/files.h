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

// Where a write goes: the handle of the folder that holds the target and
// the target's name in it, found by one walk of the target's path.
//
// The walk goes element by element through folder handles: each element
// is looked at in the folder that holds it without following it, and each
// folder is opened from the handle of the one above, so what is written
// lands in the folder the walk reached, whatever another user renames or
// swaps on the path meanwhile. A link (at the path or at any folder on the
// way, also one whose file does not exist yet) is read in its folder and
// followed from there, so the file it names is written and the link stays,
// when it is the user's own (its owner is the program's effective uid) or
// root's; a link owned by another user is never followed: the refusal is
// "<link> is a link owned by another user". No link at all is followed in
// a folder that someone other than the user and root can change
// (folder_change_risk): "<link> is a link in a folder that another user
// owns", "... that other users can write" or "... that other members of
// its group can write". Only a regular file is replaced: when what the
// path names (its links followed) is a folder the refusal is "Is a
// directory", and when it is a device, a FIFO or a socket it is "<path> is
// not a regular file". Nothing is looked up from the top again: every
// writer below works through the folder handle.
struct Write_Target {
    Fd folder;            // the folder that holds the target (O_PATH); for a folder walk, the folder itself
    std::string name;     // the target's name in folder (empty for a folder walk)
    std::string shown;    // the path as the walk reached it, in the form it was given, for messages
    std::string refusal;  // why nothing may be written there; empty otherwise
    bool exists = false;  // something stands at name (st says what, no link followed)
    struct stat st {};
    bool missing_folder = false;  // write_refusal's walk: a folder on the way does not exist yet
    // Whether the target is a regular file of the user's own, whose
    // permission bits a new file at its name keeps. Any other new file gets
    // 0644 less the umask: another user's bits are never taken (a file they
    // left open to everyone, 0666, would stay so under the writer's name).
    bool replaces_own_file() const;
};

// The target of a write to the file at path, with its refusal.
Write_Target walk_to_file(const std::string& path);
// The target of a write to name (a path relative to the folder) in the
// folder that an earlier walk reached, walked on from that folder's handle
// by the same rules; the folder walk's refusal when it has one.
Write_Target walk_to_file_in(const Write_Target& folder, const std::string& name);

// What a walk to a folder does with folders that are missing.
enum class Folder_Walk {
    existing,  // every folder exists: a missing one is refused
    make,      // missing folders are made (mode 0777 before the umask), each in the handle of the one above
};
// The target that is the folder itself (its handle, an empty name), for
// work done inside it afterwards (making, listing, removing, touching) that
// must stay in that very folder whatever is renamed on its path meanwhile.
// A link on the way is followed or refused by the same rules, and nothing
// is made below a refused one.
Write_Target walk_to_folder(const std::string& folder, Folder_Walk how);

// Replaces the target with content without ever destroying the previous
// file. The content goes to a new temporary file made in the target's
// folder handle (".<name>.tmp-XXXXXX", never opened through a link), is
// flushed and then renamed over the target in that same folder, which is
// flushed after the rename; stale temporary files of earlier runs there go
// first (remove_stale_temp_files). When another user put something else at
// the temporary name meanwhile (a folder they can write), the write fails
// with "<path>: another user replaced the file being written". On failure
// the temporary file is removed, the target is untouched, and the reason
// (an strerror-like text; a failure to make the temporary file or to
// rename it names the path) is returned; the target's refusal when it has
// one; on success the result is empty. written, when given, receives the
// stamp of the new file.
std::string write_into(const Write_Target& target, std::string_view content, const Write_Step& write_step = write_all,
                       File_Stamp* written = nullptr);

// write_into of the open file from (named source in messages), streamed
// from its start: handed to write_step a bounded piece at a time (at most
// COPY_PIECE_BYTES), so memory does not grow with the file.
inline constexpr std::size_t COPY_PIECE_BYTES = 256 * 1024;
std::string copy_into(const Write_Target& target, int from, const std::string& source,
                      const Write_Step& write_step = write_all);

// Puts the finished file from_name of the open folder from_folder (the
// program's own private temporary folder, where no other user can change
// anything; named source in messages) at the target, moving it: it gets the
// new file's permission bits, is flushed, and is renamed from the private
// folder straight to the target's name in the target's folder handle, in
// one step, so no name in the target's folder holds it on its way (nothing
// there for another user to swap) and nothing is copied. Across file
// systems it is copied as copy_into does, and the source stays for its
// folder's removal. The reason on failure (target untouched), empty on
// success.
std::string move_into(const Write_Target& target, int from_folder, const std::string& from_name,
                      const std::string& source);

// The path-taking forms, for callers that hold a path: each walks path
// once (walk_to_file) and works through its target.
//
// write_file_replacing: write_into the file at path.
std::string write_file_replacing(const std::string& path, std::string_view content,
                                 const Write_Step& write_step = write_all, File_Stamp* written = nullptr);
// copy_file_replacing: copy_into target of the finished file at source (a
// file in the program's own private temporary folder).
std::string copy_file_replacing(const std::string& source, const std::string& target,
                                const Write_Step& write_step = write_all);
// move_file_replacing: move_into target of the finished file at source (in
// the program's own private temporary folder).
std::string move_file_replacing(const std::string& source, const std::string& target);

// A write's reason for path with path named once: as it is when it names
// the path or an element on its way already (a refusal of a link there,
// which keeps the form path was given in), else "<path>: <reason>".
std::string reason_naming(const std::string& path, const std::string& reason);

// Renames from over to; the reason on failure, empty on success.
std::string rename_over(const std::string& from, const std::string& to);

// Makes folder with its missing parents: walk_to_folder(folder,
// Folder_Walk::make)'s refusal, empty on success (a folder that exists
// already is fine).
std::string make_folders(const std::string& folder);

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
