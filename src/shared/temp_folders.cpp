/*
 * Makes the program's private temporary folder, writes new files into an open folder, renames
 * paths and removes trees. make_temp_dir creates the folder in the handle that the guarded walk of
 * TMPDIR (or /tmp) reached, so the folder that was judged is the one used.
 */
#include "shared/temp_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/file_names.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"

namespace inkloom {

std::optional<std::string> make_temp_dir(std::string_view prefix, std::string& error) {
    const char* base = std::getenv("TMPDIR");
    const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
    const Write_Target place = walk_to_folder(folder, Folder_Walk::guarded);
    if (!place.refusal.empty()) {
        error = "TMPDIR \"" + folder + "\" is not used: " + place.refusal;
        return std::nullopt;
    }
    // A random name, made in the very folder the walk judged; another name
    // when something already stands there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = std::string(prefix) + random_name_suffix();
        // 0700 less the umask: no other user gets any access.
        if (::mkdirat(place.folder.get(), name.c_str(), 0700) == 0) {
            // Joins the shown path and the name without a doubled slash at the root.
            return place.shown == "/" ? "/" + name : place.shown + "/" + name;
        }
        // Any error other than a name clash ends the tries; after 100 clashes errno still holds
        // EEXIST.
        if (errno != EEXIST) break;
    }
    error = place.shown + ": " + errno_text(errno);
    return std::nullopt;
}

std::string write_new_file_in(int folder, const std::string& name, std::string_view bytes) {
    // O_EXCL and O_NOFOLLOW refuse an existing name or link instead of opening it.
    Fd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.ok()) return errno_text(errno);
    // Cleared so that a failed write that set no errno reads "write failed".
    errno = 0;
    std::string reason;
    if (!write_all(fd.get(), bytes)) reason = errno != 0 ? errno_text(errno) : "write failed";
    if (!fd.close() && reason.empty()) reason = errno_text(errno);
    // A partial file is removed, which leaves the name free.
    if (!reason.empty()) ::unlinkat(folder, name.c_str(), 0);
    return reason;
}

std::string rename_over(const std::string& from, const std::string& to) {
    // Works by path and replaces the target in one step; it fails across file systems.
    if (::rename(from.c_str(), to.c_str()) != 0) return errno_text(errno);
    return "";
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    // The error_code overload throws nothing; failures are ignored, and a missing path is no
    // error.
    std::filesystem::remove_all(path, ec);
}

}  // namespace inkloom
