#pragma once
// Where an export's finished file is made and how it reaches the user's
// folder. The child programs that make it (img2pdf, python3's zip writer)
// write only into the export's private temporary folder, never a path in
// the user's folders; the program then moves the finished file to its
// target by the rules of every other write.

#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/archive.h"
#include "adapters/export_disk_budget.h"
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

// The export's finished file, whole: made by make (a child program, handed
// the path it writes) as file_name in the folder "output" of the export's
// temporary folder (private_output_file), counted in the export's disk
// budget at bound before make starts (make_counted_file: one that does not
// fit fails with failure and why, before anything is written), then put at
// output_path (put_export_output) only when make succeeded; otherwise
// whatever was at output_path stays.
template <typename Make>
App_Error write_finished_file(const std::string& temp_folder, std::string_view file_name,
                              const std::string& output_path, Disk_Budget& budget, std::uint64_t bound,
                              const std::string& failure, Make make) {
    const Result<std::string> finished = private_output_file(temp_folder, file_name);
    if (!finished.is_ok()) return finished.error;
    const App_Error made =
        make_counted_file(budget, bound, finished.value, failure, [&] { return make(finished.value); });
    if (!is_ok(made)) return made;
    return put_export_output(finished.value, output_path);
}

// The finished zip of an export (write_finished_file): the regular files of
// source_dir, ComicInfo.xml only with include_comic_info, zipped by zip
// (handed the archive's path) into "comic.cbz" or "comic.zip", counted at
// the most such a zip may take (zip_size_bound of its entries); "failed to
// create archive: " when that does not fit.
template <typename Zip>
App_Error write_finished_archive(const std::string& temp_folder, const std::string& source_dir,
                                 bool include_comic_info, const std::string& output_path, Disk_Budget& budget,
                                 Zip zip) {
    const std::uint64_t bound = zip_size_bound(archive_entry_sizes(source_dir, include_comic_info));
    return write_finished_file(temp_folder, include_comic_info ? "comic.cbz" : "comic.zip", output_path, budget,
                               bound, "failed to create archive: ", zip);
}

}  // namespace inkloom
