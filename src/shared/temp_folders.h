#pragma once
// The program's private temporary folders (an export's working folder, a
// download's, the offline placeholder panels'): made where no other user
// can rearrange them, written into as new files, and removed.

#include <optional>
#include <string>
#include <string_view>

namespace inkloom {

// A new folder "<prefix>XXXXXX" (six random letters and digits) under
// $TMPDIR (else /tmp), made with mode 0700. Children and later steps use
// its path by name, so it is made only where no one but the user and root
// can rename anything on that path: $TMPDIR (a relative one taken from the
// working folder) is walked from "/" like any other path, each folder from
// its handle, and every folder the walk goes through must be the user's or
// root's and writable by no one else (walk_to_folder with
// Folder_Walk::guarded: mode bits, access control list and groups; sticky
// counts as safe, as /tmp is), and a link on the way is followed only when
// it is the user's own or root's. Otherwise nothing is made and the reason
// names TMPDIR and why ("TMPDIR \"/shared/tmp\" is not used: other users
// can write /shared/tmp", "TMPDIR \"/tmp/t\" is not used: /tmp/t is a link
// owned by another user", "TMPDIR \"/nowhere\" is not used: No such file
// or directory").
//
// The new folder is made in the handle the walk reached, and the path
// given back is the one the walk checked: $TMPDIR with every link on the
// way resolved, from "/", and the new folder's name.
std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error);

// Writes bytes into a new file name in the open folder (which only the
// program may change, such as its private temporary folder): never through
// a link, never over an existing file, mode 0644 less the umask. The
// reason on failure (the half-written file then removed), empty on success.
std::string write_new_file_in(int folder, const std::string& name, std::string_view bytes);

// Renames from over to, both names inside the program's private temporary
// folder; the reason on failure, empty on success.
std::string rename_over(const std::string& from, const std::string& to);

// Removes a folder and everything below it; errors are ignored.
void remove_tree(const std::string& path);

}  // namespace inkloom
