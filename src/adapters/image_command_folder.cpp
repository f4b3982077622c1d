#include "adapters/image_command_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "adapters/export_command.h"
#include "shared/errors.h"
#include "shared/files.h"
#include "shared/resource_limits.h"

namespace inkloom {

std::string image_command_policy(std::uint64_t max_pixels, const Configured_Limits& user) {
    std::string policy = "<policymap>\n";
    const auto rule = [&](const char* name, std::uint64_t own) {
        const auto found = user.limits.find(name);
        // A limit the user's files may set where the export cannot read
        // them is left to ImageMagick, which reads them after this file.
        if (found == user.limits.end() && !user.complete) return;
        const std::uint64_t value = found != user.limits.end() ? std::min(own, found->second) : own;
        policy += "  <policy domain=\"resource\" name=\"" + std::string(name) + "\" value=\"" + std::to_string(value) +
                  "\"/>\n";
    };
    rule("width", max_pixels);
    rule("height", max_pixels);
    rule("area", max_pixels);
    rule("disk", max_pixels * 32);
    return policy + "</policymap>\n";
}

App_Error prepare_image_command_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (ec) return export_error("failed to prepare image tool folder: " + ec.message());
    // A scratch file inside the export's own folder: no flush, no rename.
    const char* user_path = std::getenv("MAGICK_CONFIGURE_PATH");
    const Configured_Limits user = configured_resource_limits(user_path != nullptr ? user_path : "");
    if (!user.problem.empty()) {
        return export_error("failed to prepare image tool folder: ImageMagick policy " + user.problem, false);
    }
    const std::string policy = image_command_policy(resource_limits().max_image_pixels, user);
    const int fd = ::open((folder + "/policy.xml").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return export_error("failed to prepare image tool folder: " + errno_text(errno));
    const bool written = write_all(fd, policy);
    const int saved = errno;
    ::close(fd);
    if (!written) return export_error("failed to prepare image tool folder: " + errno_text(saved));
    return ok();
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder,
                                                          const char* user_configure_path) {
    std::string configure_path = folder;
    if (user_configure_path != nullptr && *user_configure_path != '\0') {
        configure_path += ':';
        configure_path += user_configure_path;
    }
    return {{"MAGICK_TEMPORARY_PATH", folder}, {"MAGICK_CONFIGURE_PATH", configure_path}};
}

std::vector<Env_Setting> image_command_folder_environment(const std::string& folder) {
    return image_command_folder_environment(folder, std::getenv("MAGICK_CONFIGURE_PATH"));
}

}  // namespace inkloom
