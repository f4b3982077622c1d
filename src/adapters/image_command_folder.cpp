#include "adapters/image_command_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "adapters/export_command.h"
#include "shared/errors.h"
#include "shared/files.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::string image_command_policy(std::uint64_t max_pixels) {
    const std::string pixels = std::to_string(max_pixels);
    const std::string disk = std::to_string(max_pixels * 32);
    return "<policymap>\n"
           "  <policy domain=\"resource\" name=\"width\" value=\"" + pixels + "\"/>\n"
           "  <policy domain=\"resource\" name=\"height\" value=\"" + pixels + "\"/>\n"
           "  <policy domain=\"resource\" name=\"area\" value=\"" + pixels + "\"/>\n"
           "  <policy domain=\"resource\" name=\"disk\" value=\"" + disk + "\"/>\n"
           "</policymap>\n";
}

App_Error prepare_image_command_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (ec) return export_error("failed to prepare image tool folder: " + ec.message());
    // A scratch file inside the export's own folder: no flush, no rename.
    const std::string policy = image_command_policy(resource_limits().max_image_pixels);
    const int fd = ::open((folder + "/policy.xml").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return export_error("failed to prepare image tool folder: " + errno_text(errno));
    const bool written = write_all(fd, policy);
    const int saved = errno;
    ::close(fd);
    if (!written) return export_error("failed to prepare image tool folder: " + errno_text(saved));
    return ok();
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder) {
    return {{"MAGICK_TEMPORARY_PATH", folder}, {"MAGICK_CONFIGURE_PATH", folder}};
}

}  // namespace inkloom
