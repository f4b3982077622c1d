/*
 * Builds the output paths for an export's finished file and reports failures placing it at the
 * user's target. private_output_file must run before the file is made; export_output_refusal can
 * be checked early and put_export_output last, both wrapping an empty-or-reason string into the
 * same "failed to create export output file" error.
 */
#include "adapters/export_output.h"

#include <sys/stat.h>

#include <cerrno>

#include "adapters/export_command.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/replacing_writes.h"

namespace inkloom {

Result<std::string> private_output_file(const std::string& temp_folder, std::string_view file_name) {
    const Result<std::string> folder = join_paths(temp_folder, "output");
    if (!folder.is_ok()) return {"", export_error(folder.error.message)};
    // Inside the export's own folder (mode 0700), where no other user can
    // reach: the folder's mode adds nothing.
    if (::mkdir(folder.value.c_str(), 0700) != 0) {
        // mkdir fails on an existing folder too (EEXIST), so each temporary folder yields an
        // output path only once.
        return {"", export_error("failed to create temp dir: " + errno_text(errno))};
    }
    const Result<std::string> file = join_paths(folder.value, file_name);
    if (!file.is_ok()) return {"", export_error(file.error.message)};
    return file;
}

std::string output_failure(const std::string& path, const std::string& reason) {
    return reason_naming(path, reason);
}

App_Error export_output_refusal(const std::string& output_path) {
    const std::string refusal = write_refusal(output_path);
    // An empty refusal means the target accepts a write now.
    if (!refusal.empty()) {
        return export_error("failed to create export output file: " + output_failure(output_path, refusal));
    }
    return ok();
}

App_Error put_export_output(const std::string& finished, const std::string& output_path) {
    // The move reports success as an empty reason, and any other text is the failure.
    const std::string reason = move_file_replacing(finished, output_path);
    if (!reason.empty()) {
        return export_error("failed to create export output file: " + output_failure(output_path, reason));
    }
    return ok();
}

}  // namespace inkloom
