#pragma once
// The child-process runner of the export, with the export's own messages,
// and the choice of the ImageMagick command.

#include <optional>
#include <string>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

// An export error (code Export); recoverable unless the caller says no.
App_Error export_error(std::string message, bool recoverable = true);

// Runs args[0] (looked up on PATH) with args as its argument vector and
// waits for it. Success when it exits with status 0 (its output is dropped);
// "command failed to execute: %v" when it cannot be started; otherwise
// "command failed: %s" with the child's whole standard error, unchanged;
// "command stopped: the program is ending" (not recoverable) when the
// program ends meanwhile (the child is then stopped, or never started).
// All errors have code Export and, but the last, are recoverable.
// env: variables set for this child only (see run_process).
App_Error run_command(const std::vector<std::string>& args, const std::vector<Env_Setting>& env = {});

// What run_command returns for a child that has run (or was due to run).
App_Error command_result(const Process_Result& run);

// The environment of the export's ImageMagick calls and of img2pdf: glibc's
// malloc backs the large buffers with huge pages and keeps freed memory for
// reuse instead of giving it back and faulting it in again. A page render
// touches well over 100 MiB, and with small pages most of its time went to
// page faults and address-translation misses; img2pdf, which holds each
// page's bytes in memory a few times over, spent three quarters of its time
// so. The results are unchanged. existing is the caller's own
// GLIBC_TUNABLES (or null); its entries come last, so they still win.
std::vector<Env_Setting> export_child_environment(const char* existing);

// The full path of the first executable regular file called name in the
// folders of PATH, in order; empty when there is none.
std::optional<std::string> find_on_path(const std::string& name);

// The ImageMagick command of this export: "magick" when it is on PATH, else
// "convert" (ImageMagick 6 has no "magick"). When neither is there, the
// error is the runner's own "command failed to execute: %v".
Result<std::string> resolve_image_command();

}  // namespace inkloom
