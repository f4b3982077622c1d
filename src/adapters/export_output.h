#pragma once
// Where an export's finished file is made and how it reaches the user's
// folder. The child programs that make it (img2pdf, python3's zip writer)
// write only into the export's private temporary folder, never a path in
// the user's folders; the program then moves the finished file to its
// target by the rules of every other write.

#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

// Makes the folder "output" inside the export's temporary folder and
// returns the path of the finished file in it, file_name. The archivers
// take the regular files of a folder and pass over folders, so an archive
// made there is never one of its own entries, and no name of a page or an
// entry can be the finished file's. "failed to create temp dir: %v" when
// the folder cannot be made.
Result<std::string> private_output_file(const std::string& temp_folder, std::string_view file_name);

// A write's reason for refusing or failing at path, with path named where
// the reason alone does not name it or a folder on its way ("out.pdf: Is a
// directory", "out.pdf: No space left on device"; reason_naming).
std::string output_failure(const std::string& path, const std::string& reason);

// The refusal that put_export_output would meet at output_path as things
// stand (write_refusal: another user's link, a device, a FIFO, a folder),
// with the same message, so that an export can fail before it draws
// anything; ok when nothing refuses it now.
App_Error export_output_refusal(const std::string& output_path);

// Puts the finished file (made by a child program in the export's private
// temporary folder) at output_path with move_file_replacing: renamed from
// the private folder into the target's folder handle where both are on one
// file system, copied across file systems; the previous file stays until
// the new one is whole, and the same links and special files are refused. "failed to create export output file: %s" with the
// reason (see output_failure) when it does not land there.
App_Error put_export_output(const std::string& finished, const std::string& output_path);

}  // namespace inkloom
