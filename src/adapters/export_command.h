#pragma once
// The child-process runner of the export, with the export's own messages,
// and the choice of the ImageMagick command.

#include <optional>
#include <string>
#include <vector>

#include "shared/errors.h"

namespace inkloom {

// An export error (code Export); recoverable unless the caller says no.
App_Error export_error(std::string message, bool recoverable = true);

// Runs args[0] (looked up on PATH) with args as its argument vector and
// waits for it. Success when it exits with status 0 (its output is dropped);
// "command failed to execute: %v" when it cannot be started; otherwise
// "command failed: %s" with the child's whole standard error, unchanged.
// All errors have code Export and are recoverable.
App_Error run_command(const std::vector<std::string>& args);

// The full path of the first executable regular file called name in the
// folders of PATH, in order; empty when there is none.
std::optional<std::string> find_on_path(const std::string& name);

// The ImageMagick command of this export: "magick" when it is on PATH, else
// "convert" (ImageMagick 6 has no "magick"). When neither is there, the
// error is the runner's own "command failed to execute: %v".
Result<std::string> resolve_image_command();

}  // namespace inkloom
