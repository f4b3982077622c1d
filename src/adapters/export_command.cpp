/*
 * Runs the export's child programs and turns how they ended into export errors, ranked with the
 * program's ending first, then a child that never started, then its exit status. find_on_path
 * walks PATH by hand, so resolve_image_command can choose magick before convert without running
 * either.
 */
#include "adapters/export_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "shared/process.h"

namespace inkloom {

App_Error export_error(std::string message, bool recoverable) {
    return new_error(App_Error_Code::Export, std::move(message), recoverable);
}

App_Error run_command(const std::vector<std::string>& args, const std::vector<Env_Setting>& env) {
    return command_result(run_process(args, std::nullopt, env));
}

// Cancellation is tested before started, so a child kept from starting because the program is
// ending reports the stop, not a start failure.
App_Error command_result(const Process_Result& run) {
    // The program is ending: the export stops here, and is not worth retrying.
    if (run.stop == Process_Stop::Cancelled) return export_error("command " + process_stop_text(run), false);
    if (!run.started) {
        return export_error("command failed to execute: " + run.start_error);
    }
    if (run.exit_code == 0) return ok();
    return export_error("command failed: " + run.err);
}

std::vector<Env_Setting> export_child_environment(const char* existing) {
    std::string tunables =
        "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=268435456";
    if (existing != nullptr && *existing != '\0') {
        tunables += ':';
        tunables += existing;
    }
    return {{"GLIBC_TUNABLES", tunables}};
}

std::optional<std::string> find_on_path(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const char* path_env = std::getenv("PATH");
    // Unset, PATH means what execvp then searches.
    const std::string path = path_env != nullptr ? path_env : "/bin:/usr/bin";
    std::size_t start = 0;
    // The test is <=, not <, so a PATH ending in ':' still yields its empty last element: "/bin:"
    // tries /bin/name, then ./name.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty element names the working folder, as for execvp.
        std::string candidate = end > start ? path.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += name;
        struct stat info {};
        // Only an executable regular file counts, so a folder or a non-executable file of that
        // name is passed over and the search goes on.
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
    return {"", export_error("command failed to execute: neither magick nor convert was found on PATH")};
}

}  // namespace inkloom
