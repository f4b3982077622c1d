#include "adapters/export_pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "adapters/image_download.h"
#include "shared/errors.h"
#include "shared/temp_folders.h"
#include "shared/image_data.h"
#include "shared/url_scheme.h"

namespace inkloom {

Picture_Staging::Picture_Staging(std::string folder, const Local_Image_Places* local_places, Disk_Budget& budget,
                                 Picture_Staging_Rules rules)
    : folder_(std::move(folder)),
      folder_handle_(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      local_places_(local_places),
      budget_(budget),
      rules_(rules) {}

Staged_Picture Picture_Staging::stage(const std::string& url, const Name_Of& name_of) {
    std::promise<Staged_Picture> promise;
    std::shared_future<Staged_Picture> answer;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto [entry, inserted] = staged_.try_emplace(url);
        if (inserted) entry->second = promise.get_future().share();
        answer = entry->second;
        first = inserted;
    }
    if (first) {
        try {
            promise.set_value(is_file_url(url) ? stage_local(url, name_of) : stage_download(url, name_of));
        } catch (...) {
            // The callers waiting for it hear the same failure.
            promise.set_exception(std::current_exception());
        }
    }
    return answer.get();
}

Staged_Picture Picture_Staging::stage_local(const std::string& url, const Name_Of& name_of) {
    Staged_Picture picture;
    const Local_Image found = local_places_ != nullptr ? find_local_image(file_url_path(url), *local_places_)
                                                       : find_local_image(file_url_path(url));
    // Opened and read once: the bytes staged are the bytes checked,
    // whatever is put at the name afterwards.
    const Checked_Image image = read_checked_image(found.path, rules_.check_data);
    if (!image.problem.empty()) {
        picture.source = found.places;
        picture.problem = image.problem;
        return picture;
    }
    picture.source = found.path;
    if (!budget_.keep(image.bytes.size())) {
        picture.problem = kept_copy_problem(image.bytes.size(), budget_.total());
        picture.recoverable = false;
        return picture;
    }
    const std::string name = name_of(url, image.kind);
    std::string reason = folder_handle_.ok() ? write_new_file_in(folder_handle_.get(), name, image.bytes)
                                             : errno_text(EBADF);
    if (reason.empty() && rules_.keep_mode &&
        ::fchmodat(folder_handle_.get(), name.c_str(), static_cast<mode_t>(image.mode), 0) != 0) {
        // The permission bits of the file read, whatever the umask took away.
        reason = errno_text(errno);
        ::unlinkat(folder_handle_.get(), name.c_str(), 0);
    }
    if (!reason.empty()) {
        picture.problem = "cannot copy it into the export's folder: " + reason;
        return picture;
    }
    picture.file_name = name;
    picture.kind = image.kind;
    picture.size = image.size;
    picture.handling = panel_source_handling_of(image.bytes);
    return picture;
}

Staged_Picture Picture_Staging::stage_download(const std::string& url, const Name_Of& name_of) {
    Staged_Picture picture;
    picture.source = url;
    picture.download_failed = true;
    // While it runs, the download holds the most it may write; once it
    // landed, its real size is kept in place of that.
    Disk_Hold hold(budget_, download_hold_bytes());
    if (!hold.held()) {
        picture.problem = refused_hold_problem(download_hold_bytes(), budget_);
        picture.recoverable = false;
        return picture;
    }
    // A name of its own while it lands, until its bytes show its kind.
    std::string landing;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        landing = ".download-" + std::to_string(++downloads_);
    }
    const App_Error downloaded = download_image(url, folder_ + "/" + landing);
    if (!is_ok(downloaded)) {
        picture.problem = downloaded.message;
        picture.recoverable = downloaded.recoverable;
        return picture;
    }
    const auto drop = [&] { ::unlinkat(folder_handle_.get(), landing.c_str(), 0); };
    struct stat landed {};
    if (!folder_handle_.ok() || ::fstatat(folder_handle_.get(), landing.c_str(), &landed, AT_SYMLINK_NOFOLLOW) != 0) {
        picture.problem = "cannot write the download: " + errno_text(folder_handle_.ok() ? errno : EBADF);
        drop();
        return picture;
    }
    const auto size = static_cast<std::uint64_t>(landed.st_size);
    if (!hold.keep(size)) {
        picture.problem = kept_file_problem(size, false, budget_);
        picture.recoverable = false;
        drop();
        return picture;
    }
    picture.download_failed = false;
    // An export that draws the picture reads it whole (its data checked,
    // its handling told); an archive that takes the file as it landed reads
    // its header alone, so memory does not grow with the picture.
    Checked_Image image;
    if (rules_.check_data) {
        image = read_checked_image(folder_ + "/" + landing, true);
    } else {
        const Opened_Image_File opened = open_checked_image(folder_ + "/" + landing);
        if (opened.fd >= 0) ::close(opened.fd);
        image.problem = opened.problem;
        image.kind = opened.kind;
        image.size = opened.size;
    }
    if (!image.problem.empty()) {
        picture.problem = image.problem;
        drop();
        return picture;
    }
    const std::string name = name_of(url, image.kind);
    if (::renameat(folder_handle_.get(), landing.c_str(), folder_handle_.get(), name.c_str()) != 0) {
        picture.problem = "cannot write the download: " + errno_text(errno);
        picture.download_failed = true;
        drop();
        return picture;
    }
    picture.file_name = name;
    picture.kind = image.kind;
    picture.size = image.size;
    if (rules_.check_data) picture.handling = panel_source_handling_of(image.bytes);
    return picture;
}

}  // namespace inkloom
