#pragma once
// Writes that replace a file the user keeps without ever destroying the
// previous one: the new content goes to a temporary file beside the target
// (or comes finished from the program's private folder), is flushed, and
// takes the target's name in one rename, all through the folder handle a
// walk reached (Write_Target, shared/path_walk.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/file_reads.h"
#include "shared/path_walk.h"

namespace inkloom {

// Writes all of data to the open descriptor; false on failure. Tests inject
// failing writers to simulate a full disk.
using Write_Step = std::function<bool(int fd, std::string_view data)>;
bool write_all(int fd, std::string_view data);

// How old a temporary file beside a target must be before a later write to
// that target removes it as left over by a killed run.
inline constexpr std::int64_t STALE_TEMP_FILE_SECONDS = 60;

// Replaces the target with content without ever destroying the previous
// file. The content goes to a new temporary file made in the target's
// folder handle (".<name>.tmp-XXXXXX", never opened through a link), is
// flushed and then renamed over the target in that same folder, which is
// flushed after the rename. The new file has the permissions of the user's
// own file it replaces (its access control list whole, its group and the
// mode bits they stand for; when that group cannot be given, the owning
// group's write is taken away instead, so no group gains it), else those
// of a new file made in that folder (its default access control list, else
// 0644 less the umask): never another user's. The temporary files that writes to the target
// leave when a run is killed half way (".<name>.tmp-" and six letters or
// digits, older than STALE_TEMP_FILE_SECONDS, regular files of the
// program's own user: one another user made is theirs) go first. When
// another user put something else at the temporary name meanwhile (a
// folder they can write), the write fails with "<path>: another user
// replaced the file being written". On failure the temporary file is
// removed, the target is untouched, and the reason (an strerror-like text;
// a failure to make the temporary file or to rename it names the path) is
// returned; the target's refusal when it has one; on success the result is
// empty. written, when given, receives the stamp of the new file.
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
// permissions write_into gives (those of the user's own file it replaces,
// else those an empty file made in the target's folder for the purpose,
// and removed again, shows a new file gets there), never those the private
// folder gave it ($TMPDIR's default access control list or group), is
// flushed, and is renamed from the private folder straight to the target's
// name in the target's folder handle, in one step, so no name in the
// target's folder holds it on its way (nothing there for another user to
// swap) and nothing is copied. Across file systems it is copied as
// copy_into does, and the source stays for its folder's removal. The reason on failure (target untouched), empty on
// success.
std::string move_into(const Write_Target& target, int from_folder, const std::string& from_name,
                      const std::string& source);

// move_into of the finished file at source (in the program's own private
// temporary folder) to the file at target, whose path is walked once
// (walk_to_file).
std::string move_file_replacing(const std::string& source, const std::string& target);

}  // namespace inkloom
