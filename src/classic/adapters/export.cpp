#include "classic/adapters/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string_view>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "adapters/export_command.h"
#include "adapters/export_disk_budget.h"
#include "adapters/export_output.h"
#include "adapters/export_pictures.h"
#include "adapters/export_scripts.h"
#include "adapters/image_download.h"
#include "adapters/local_images.h"
#include "classic/adapters/image_data_check.h"
#include "classic/adapters/simple_pdf.h"
#include "shared/fd.h"
#include "shared/file_reads.h"
#include "shared/image_data.h"
#include "shared/image_file.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/replacing_writes.h"
#include "shared/resource_limits.h"
#include "shared/temp_folders.h"
#include "shared/url_scheme.h"

namespace inkloom::classic {

namespace {

App_Error ensure_output_folder(const std::string& output_path) {
    const std::string folder = path_directory(output_path);
    if (folder.empty()) return ok();
    const std::string failure = make_folders(folder);
    if (!failure.empty()) {
        return export_error("failed to create export output directory: " + reason_naming(folder, failure));
    }
    return ok();
}

// "%03d_page%03d_panel%03d": the staged file's name without its extension.
std::string staged_panel_base_name(std::int64_t position, const Ordered_Panel& panel) {
    char name[96];
    std::snprintf(name, sizeof name, "%03lld_page%03lld_panel%03lld", static_cast<long long>(position),
                  static_cast<long long>(panel.page_number), static_cast<long long>(panel.panel_number));
    return name;
}

// The staged file's extension: the url's when it names the kind the bytes
// show, else the kind's own (a PNG named .txt is staged as .png), so that a
// comic reader, which goes by the name, opens every entry.
std::string staged_image_extension(const std::string& url, Image_Kind kind) {
    const std::string ext = file_ext_from_url(url);
    bool names_kind = false;
    switch (kind) {
        case Image_Kind::Png: names_kind = ext == ".png"; break;
        case Image_Kind::Jpeg: names_kind = ext == ".jpg" || ext == ".jpeg"; break;
        case Image_Kind::Webp: names_kind = ext == ".webp"; break;
    }
    return names_kind ? ext : image_kind_extension(kind);
}

// Stages another entry of a picture staged before: a second name (a hard
// link) of its file in the staging folder, or a copy of it, with its
// permission bits, where the file system has none; the copy counts in the
// budget. Why it failed, empty when it did not.
std::string stage_again(Picture_Staging& pictures, Disk_Budget& budget, const std::string& first,
                        const std::string& name) {
    const int folder = pictures.folder_handle();
    if (::linkat(folder, first.c_str(), folder, name.c_str(), 0) == 0) return "";
    std::string bytes;
    if (const std::string problem = read_whole_file(pictures.folder() + "/" + first, bytes); !problem.empty()) {
        return problem;
    }
    if (!budget.keep(bytes.size())) return kept_copy_problem(bytes.size(), budget.total());
    struct stat info {};
    const mode_t mode = ::fstatat(folder, first.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? info.st_mode & 07777 : 0600;
    if (std::string reason = write_new_file_in(folder, name, bytes); !reason.empty()) return reason;
    if (::fchmodat(folder, name.c_str(), mode, 0) != 0) {
        const std::string reason = errno_text(errno);
        ::unlinkat(folder, name.c_str(), 0);
        return reason;
    }
    return "";
}

// Stages the panel's image (staging it once per url: a later panel's entry
// is a second name of that file). A local image is staged only when it
// passes the image check: a project that names any other file (a key, a
// password file, a device) or an image too large to decode gets nothing of
// it into the archive. A download passes the same check once it landed.
// The entry is named by the kind the bytes show.
App_Error stage_panel(Picture_Staging& pictures, Disk_Budget& budget, std::int64_t position,
                      const Ordered_Panel& panel, const std::string& url, std::vector<Staged_Panel>& staged) {
    const Staged_Picture picture = pictures.stage(url, [&](const std::string& staged_url, Image_Kind kind) {
        return staged_panel_file_name(position, panel, staged_url, kind);
    });
    const bool local = is_file_url(url);
    const std::string failure =
        local ? "failed to copy local panel image " + panel.panel_id + shown_source(picture.source) + ": "
              : "failed to download panel " + panel.panel_id + shown_source(url) + ": ";
    // What refuses a staged download's data: the file that landed.
    const std::string landed = local ? failure : failure + "downloaded file: ";
    if (!picture.problem.empty()) {
        return export_error((picture.download_failed ? failure : landed) + picture.problem, picture.recoverable);
    }
    const std::string name = staged_panel_file_name(position, panel, url, picture.kind);
    if (name != picture.file_name) {
        const std::string reason = stage_again(pictures, budget, picture.file_name, name);
        if (!reason.empty()) return export_error(failure + (local ? "" : "cannot write the download: ") + reason);
    }
    staged.push_back({name, landed});
    return ok();
}

// One python3 looks at the image data of the staged panels (the first that
// does not decode fails the export, naming its panel and where its image came
// from) and, when all do, zips the folder. It runs isolated (-I): a module
// file in the working folder (a "zipfile.py" beside the user's project) is
// never imported instead of the standard one, and no PYTHON* variable
// changes what the script does.
App_Error zip_folder(const std::string& zip_path, const std::string& folder, bool include_comic_info,
                     const std::vector<Staged_Panel>& staged) {
    static const std::string program = std::string(IMAGE_DATA_CHECK_PROGRAM) + std::string(ZIP_PROGRAM);
    std::vector<std::string> argv{"python3", "-I", "-c", program, zip_path, folder, include_comic_info ? "1" : "0"};
    for (const Staged_Panel& panel : staged) argv.push_back(panel.file_name);
    const Process_Result run = run_process(argv);
    const std::optional<Broken_Image> broken = broken_image_of(run);
    if (broken && broken->index < staged.size()) return export_error(staged[broken->index].refusal + broken->problem);
    return command_result(run);
}

// The zip is written by python3 into the folder "output" inside the staging
// folder (which the archiver passes over), never into the user's folder,
// counted in the export's disk budget beside the staged files at the most
// it may take (a picture staged once and shown by many panels is an entry
// for each), and moved to the output only when python3 succeeded
// (write_finished_archive).
App_Error write_archive(const std::string& output_path, const std::string& folder, bool include_comic_info,
                        const std::vector<Staged_Panel>& staged, Disk_Budget& budget) {
    return write_finished_archive(folder, folder, include_comic_info, output_path, budget,
                                  [&](const std::string& finished) {
                                      return zip_folder(finished, folder, include_comic_info, staged);
                                  });
}

// Stages the panels (and ComicInfo.xml for CBZ) in folder and zips them.
App_Error stage_and_zip(const std::string& folder, const std::string& output_path,
                        const std::vector<Page_Layout>& layouts, const std::vector<Ordered_Panel>& ordered,
                        const Panel_Map<Panel_Image>& panel_images, const Local_Image_Places& local_places,
                        bool cbz) {
    // Every file put in the folder counts: the staged pictures,
    // ComicInfo.xml and the zip.
    Disk_Budget budget(resource_limits().max_export_disk_bytes);
    const Result<std::vector<Staged_Panel>> staged =
        stage_panel_images(folder, ordered, panel_images, &local_places, &budget);
    if (!staged.is_ok()) return staged.error;
    if (cbz) {
        const App_Error err = write_counted_comic_info(folder, static_cast<std::int64_t>(layouts.size()), budget);
        if (!is_ok(err)) return err;
    }
    return write_archive(output_path, folder, cbz, staged.value, budget);
}

App_Error export_archive(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                         const std::vector<Ordered_Panel>& ordered, const Panel_Map<Panel_Image>& panel_images,
                         const Local_Image_Places& local_places, bool cbz) {
    // A target the archive could not be put at fails before anything is
    // staged.
    const App_Error refused = export_output_refusal(output_path);
    if (!is_ok(refused)) return refused;
    std::string reason;
    const std::optional<std::string> staging = make_temp_dir("comic-export-", reason);
    if (!staging) return export_error("failed to create temp dir: " + reason);
    const App_Error result = stage_and_zip(*staging, output_path, layouts, ordered, panel_images, local_places, cbz);
    // The staging folder goes on every way out, whatever the result.
    remove_tree(*staging);
    return result;
}

}  // namespace

std::vector<Ordered_Panel> collect_ordered_panels(const std::vector<Page_Layout>& layouts) {
    std::vector<Ordered_Panel> ordered;
    for (const Page_Layout& layout : layouts) {
        for (const Page_Layout_Panel& placed : layout.panels) {
            ordered.push_back({layout.page_number, placed.panel_number, placed.panel_id});
        }
    }
    return ordered;
}

std::string staged_panel_file_name(std::int64_t position, const Ordered_Panel& panel, const std::string& url,
                                   Image_Kind kind) {
    return staged_panel_base_name(position, panel) + staged_image_extension(url, kind);
}

Result<std::vector<Staged_Panel>> stage_panel_images(const std::string& temp_dir,
                                                     const std::vector<Ordered_Panel>& ordered,
                                                     const Panel_Map<Panel_Image>& panel_images,
                                                     const Local_Image_Places* local_places,
                                                     Disk_Budget* budget) {
    std::vector<Staged_Panel> staged;
    Disk_Budget own_budget(resource_limits().max_export_disk_bytes);
    Disk_Budget& counted = budget != nullptr ? *budget : own_budget;
    Picture_Staging pictures(temp_dir, local_places, counted, {.check_data = false, .keep_mode = true});
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const Ordered_Panel& panel = ordered[i];
        const auto image = panel_images.find(panel.panel_id);
        if (image == panel_images.end() || image->second.url.empty()) continue;
        const auto position = static_cast<std::int64_t>(i) + 1;
        const App_Error err = stage_panel(pictures, counted, position, panel, image->second.url, staged);
        if (!is_ok(err)) return {{}, err};
    }
    if (staged.empty()) return {{}, export_error("no panel images available for export", false)};
    return {std::move(staged), ok()};
}

App_Error export_comic(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                       const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts) {
    // The places the export was asked with, else those of now: opening
    // another project meanwhile changes neither.
    const Local_Image_Places local_places = opts.local_places ? *opts.local_places : remembered_local_image_places();
    if (output_path.empty()) return export_error("output path is empty", false);
    if (layouts.empty()) return export_error("no layouts available for export", false);
    const App_Error folder = ensure_output_folder(output_path);
    if (!is_ok(folder)) return folder;
    const std::vector<Ordered_Panel> ordered = collect_ordered_panels(layouts);
    if (ordered.empty()) return export_error("no panels available for export", false);

    switch (opts.format) {
        case Export_Format::PDF: return write_simple_pdf(output_path, static_cast<std::int64_t>(ordered.size()));
        case Export_Format::CBZ: return export_archive(output_path, layouts, ordered, panel_images, local_places, true);
        case Export_Format::PNG:
            return export_archive(output_path, layouts, ordered, panel_images, local_places, false);
    }
    return export_error("unknown export format", false);
}

}  // namespace inkloom::classic
