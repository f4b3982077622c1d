#include "adapters/export_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "shared/process.h"

namespace inkloom {

App_Error run_command(const std::vector<std::string>& args) {
    const Process_Result run = run_process(args);
    if (!run.started) {
        return new_error(App_Error_Code::Export, "command failed to execute: " + run.start_error, true);
    }
    if (run.exit_code == 0) return ok();
    return new_error(App_Error_Code::Export, "command failed: " + run.err, true);
}

std::optional<std::string> find_on_path(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const char* path_env = std::getenv("PATH");
    const std::string path = path_env != nullptr ? path_env : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty element names the working folder, as for execvp.
        std::string folder = path.substr(start, end - start);
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

Result<std::string> resolve_image_command() {
    if (find_on_path("magick")) return {"magick", ok()};
    if (find_on_path("convert")) return {"convert", ok()};
    return {"", new_error(App_Error_Code::Export,
                          "command failed to execute: neither magick nor convert was found on PATH", true)};
}

}  // namespace inkloom
