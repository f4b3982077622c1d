#pragma once
// File-system helpers shared by the store, the export and the console.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace inkloom {

// Writes all of data to the open descriptor; false on failure. Tests inject
// failing writers to simulate a full disk.
using Write_Step = std::function<bool(int fd, std::string_view data)>;
bool write_all(int fd, std::string_view data);

// Replaces path with content without ever destroying the previous file: the
// content goes to a new temporary file beside path (mode 0644 before the
// umask), is flushed to disk and then renamed over path. On failure the
// temporary file is removed, path is untouched, and the reason (an
// strerror-like text) is returned; on success the result is empty.
std::string write_file_replacing(const std::string& path, std::string_view content,
                                 const Write_Step& write_step = write_all);

// A new, empty, uniquely named file in the folder of target, for producers
// that write the file themselves (tools run as child programs) before it is
// renamed over target with rename_over(). Empty optional on failure, with
// the reason in error.
std::optional<std::string> create_temp_file_beside(const std::string& target, std::string& error);
// Renames from over to; the reason on failure, empty on success.
std::string rename_over(const std::string& from, const std::string& to);

// Makes folder with its missing parents (mode 0777 before the umask); a
// folder that exists already is fine. The reason on failure, empty on success.
std::string make_folders(const std::string& folder);

// A new folder "<prefix>XXXXXX" under $TMPDIR (else /tmp), made with mkdtemp.
std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error);
// Removes a folder and everything below it; errors are ignored.
void remove_tree(const std::string& path);

}  // namespace inkloom
