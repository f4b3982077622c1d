// Rendering of one page: panel sources (the export's staged pictures), then
// one ImageMagick call that resizes and composes them all, or a plain white
// page when no panel is drawn.

#include "adapters/export_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "adapters/export.h"
#include "adapters/export_command.h"
#include "adapters/image_command_folder.h"
#include "adapters/image_download.h"
#include "shared/file_names.h"
#include "shared/image_data.h"
#include "shared/image_file.h"
#include "shared/paths.h"
#include "shared/process.h"
#include "shared/replacing_writes.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

// "failed to read panel image %s (%s): %s": the panel id, where its image
// came from (a path or a url) and why.
App_Error panel_image_error(const std::string& panel_id, const std::string& source, const std::string& problem) {
    return export_error("failed to read panel image " + panel_id + shown_source(source) + ": " + problem);
}

// A drawn panel as messages name it.
struct Drawn_Panel {
    std::string panel_id;
    std::string source;  // the file read, or the url downloaded
};

// What made the page's call fail.
struct Page_Blame {
    bool canvas = false;               // the page's own canvas
    std::optional<std::size_t> entry;  // one image
};

// The entry whose image made the page's call fail: the page itself when
// ImageMagick's message names its canvas; else the one image the message
// names ("`./x.png'"); else the page itself when its canvas alone fails
// (its size passes a limit); else the first whose source fails when
// read and resized alone, each image tried once and at most
// PAGE_FAILURE_PROBES of them. Nothing when no single image is to blame,
// none was found within the bound, or the program is ending.
Page_Blame page_blame(const std::string& message, const std::vector<Panel_Render_Entry>& entries,
                      const Page_Render_Job& job, const Image_Command_Limits& limits, const Page_Dimensions& page,
                      const Process_Options& call) {
    // The canvas is read from "xc:white", which ImageMagick names "white".
    if (message.find("`white'") != std::string::npos || message.find("'white'") != std::string::npos) {
        return {true, std::nullopt};
    }
    std::optional<std::size_t> named;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // ImageMagick names a file read with its format given by the path alone.
        const std::string argument = image_file_argument(entries[i].path);
        const std::string with_format = source_file_argument(entries[i]);
        const auto names = [&](const std::string& a) {
            return message.find("`" + a + "'") != std::string::npos || message.find("'" + a + "'") != std::string::npos;
        };
        if (!names(argument) && !names(with_format)) continue;
        if (named && entries[*named].path != entries[i].path) return {};  // more than one image
        if (!named) named = i;
    }
    if (named) return {false, named};
    const App_Error canvas =
        command_result(run_process(canvas_probe_words(job.image_command, page.width, page.height, limits), call));
    if (!is_ok(canvas)) return {canvas.recoverable, std::nullopt};
    std::set<std::string> tried;
    for (std::size_t i = 0; i < entries.size() && tried.size() < PAGE_FAILURE_PROBES; ++i) {
        if (!tried.insert(entries[i].path).second) continue;
        const App_Error probe = command_result(run_process(probe_words(job.image_command, entries[i], limits), call));
        if (is_ok(probe)) continue;
        if (!probe.recoverable) return {};  // the program is ending
        return {false, i};
    }
    return {};
}

// The path from the program's working folder, for ImageMagick, which runs
// in a folder of the export's own; as it is when the working folder is gone.
std::string absolute_path(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path made = std::filesystem::absolute(path, ec);
    return ec ? path : made.string();
}

// The folder ImageMagick's calls for the page run in: the one its page file
// goes to, the export's own. In the working folder ImageMagick would read a
// file called "xc:white" in place of the page's white canvas, and write the
// probes' "null:/dev/null" through a "null:" folder planted there.
std::string image_call_folder(const Page_Render_Job& job) { return path_directory(job.page_path); }

// ImageMagick's name of the format the checked bytes show: given before the
// file's path, so that the format is never guessed from the name.
std::string image_format_name(Image_Kind kind) {
    switch (kind) {
        case Image_Kind::Png: return "PNG";
        case Image_Kind::Jpeg: return "JPEG";
        case Image_Kind::Webp: return "WEBP";
    }
    return "PNG";
}

// Leaves out the cells that a later cell hides wholly: one of the same
// place and size whose image is opaque covers every pixel of it. A page
// that lists one panel many times in one place draws it once.
void drop_hidden_cells(std::vector<Panel_Render_Entry>& entries, std::vector<Drawn_Panel>& drawn) {
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>> covered;
    std::vector<bool> hidden(entries.size(), false);
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Panel_Render_Entry& e = entries[i];
        const auto place = std::make_tuple(e.px, e.py, e.pw, e.ph);
        if (covered.contains(place)) {
            hidden[i] = true;
        } else if (!e.handling.may_be_transparent) {
            covered.insert(place);
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (hidden[i]) continue;
        if (kept != i) {
            entries[kept] = std::move(entries[i]);
            drawn[kept] = std::move(drawn[i]);
        }
        ++kept;
    }
    entries.resize(kept);
    drawn.resize(kept);
}

}  // namespace

Panel_Source panel_source(Picture_Staging& pictures, const std::string& panel_id, const std::string& url) {
    // A picture's file is named after the first panel that asks for it.
    const std::string file_id = sanitize_file_id(panel_id);
    const Staged_Picture picture = pictures.stage(url, [&](const std::string& staged_url, Image_Kind kind) {
        return is_file_url(staged_url) ? "local_" + file_id + image_kind_extension(kind)
                                       : "panel_" + file_id + file_ext_from_url(staged_url);
    });
    Panel_Source source;
    if (!picture.problem.empty()) {
        if (picture.download_failed) {
            source.error = export_error("failed to download panel image " + panel_id + shown_source(url) + ": " +
                                            picture.problem,
                                        picture.recoverable);
        } else {
            source.error = panel_image_error(panel_id, picture.source, picture.problem);
            source.error.recoverable = picture.recoverable;
        }
        return source;
    }
    source.path = absolute_path(pictures.folder() + "/" + picture.file_name);
    source.format = image_format_name(picture.kind);
    source.shown = picture.source;
    source.handling = picture.handling;
    source.size = picture.size;
    return source;
}

App_Error download_or_copy_panel(const std::string& url, const std::string& out_path) {
    const App_Error fetched = download_image(url, out_path);
    if (!is_ok(fetched)) return export_error("failed to download panel image: " + fetched.message, fetched.recoverable);
    return ok();
}

App_Error render_page(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                      const Page_Render_Job& given, Picture_Staging& pictures) {
    // ImageMagick runs in the page's folder (image_call_folder), so every
    // path it is given is absolute.
    Page_Render_Job job = given;
    job.page_path = absolute_path(given.page_path);
    if (!given.image_folder.empty()) job.image_folder = absolute_path(given.image_folder);
    const Page_Dimensions page = get_page_dimensions(job.page_size);

    std::vector<Panel_Render_Entry> entries;
    std::vector<Drawn_Panel> drawn;  // beside entries
    std::map<std::string, Panel_Source> sources;  // panel id -> its image, once per panel
    for (const Page_Layout_Panel& panel : layout.panels) {
        const auto image = panel_images.find(panel.panel_id);
        if (image == panel_images.end() || image->second.url.empty()) continue;
        auto known = sources.find(panel.panel_id);
        if (known == sources.end()) {
            known = sources.emplace(panel.panel_id, panel_source(pictures, panel.panel_id, image->second.url)).first;
        }
        const Panel_Source& source = known->second;
        if (!is_ok(source.error)) return source.error;
        const Cell_Pixels cell = cell_in_pixels(panel.layout_cell, page.width, page.height);
        Panel_Render_Entry entry = placed_panel(source.path, cell, page.width, page.height, source.size.width,
                                                source.size.height);
        if (entry.pw <= 0 || entry.ph <= 0) continue;
        entry.handling = source.handling;
        entry.format = source.format;
        entries.push_back(std::move(entry));
        drawn.push_back({panel.panel_id, source.shown});
    }
    drop_hidden_cells(entries, drawn);
    if (entries.size() > MAX_PAGE_CELLS) {
        return export_error("failed to render page " + std::to_string(job.page_idx + 1) + ": " +
                            std::to_string(entries.size()) + " panel cells to draw, more than the " +
                            std::to_string(MAX_PAGE_CELLS) + "-cell limit",
                            false);
    }

    // The most the page's pixel caches may take and the most its file may
    // take, held from the export's disk budget while its calls run (the
    // probes below need less); the file's real size is then kept in their
    // place.
    const std::string page_name = "failed to render page " + std::to_string(job.page_idx + 1);
    const Page_Cache_Need need = page_cache_need(page.width, page.height, entries);
    const std::uint64_t file_bound = page_file_bound(page.width, page.height, job.encoding.jpeg);
    const std::uint64_t page_need = need.bytes + file_bound;
    Disk_Budget own_budget(resource_limits().max_export_disk_bytes);
    Disk_Budget& budget = job.disk_budget != nullptr ? *job.disk_budget : own_budget;
    // What the budget leaves for the page beside the files kept (the panel
    // images' copies and the pages drawn); a page that only they keep out
    // says so.
    const auto too_large = [&] {
        const std::uint64_t total = budget.total();
        const bool beyond_total = page_need > total;
        const std::uint64_t room = beyond_total ? total : total - std::min(total, budget.kept());
        std::string what = page_name;
        if (need.largest_entry && need.largest_entry_bytes > room - std::min(room, need.canvas_bytes + file_bound)) {
            what += ", panel " + drawn[*need.largest_entry].panel_id + shown_source(drawn[*need.largest_entry].source);
        }
        const std::uint64_t mb = page_need / MIB + (page_need % MIB != 0 ? 1 : 0);
        const std::string limit = beyond_total ? "more than the " + size_text(total) + " limit of an export"
                                               : "more than the " + std::to_string(room / MIB) + " MB that the " +
                                                     size_text(total) +
                                                     " limit of an export leaves beside its panel images and pages";
        return export_error(what + ": drawing it may take " + std::to_string(mb) + " MB of temporary disk, " + limit,
                            false);
    };
    if (page_need > budget.total() - std::min(budget.total(), budget.kept())) return too_large();
    Disk_Hold hold(budget, page_need);
    if (!hold.held()) {
        if (!work_is_ending()) return too_large();  // files kept meanwhile took the room
        return export_error(page_name + ": command stopped: the program is ending", false);
    }
    const Image_Command_Limits limits{job.thread_limit, resource_limits().max_image_pixels, need.bytes};

    const std::vector<std::string> words = compose_words(job.image_command, page.width, page.height, entries,
                                                         job.page_path, job.encoding, limits);
    Process_Options call;  // every ImageMagick call of the page
    call.env = export_child_environment(std::getenv("GLIBC_TUNABLES"));
    if (!job.image_folder.empty()) {
        for (Env_Setting& setting : image_command_folder_environment(job.image_folder)) {
            call.env.push_back(std::move(setting));
        }
    }
    call.working_folder = image_call_folder(job);
    const App_Error run = command_result(run_process(words, call));
    if (is_ok(run)) {
        // The page file stays until the export ends: its real size counts
        // from now on in place of what the call held.
        struct stat written {};
        const std::uint64_t size =
            ::stat(job.page_path.c_str(), &written) == 0 ? static_cast<std::uint64_t>(written.st_size) : 0;
        if (hold.keep(size)) return ok();
        const std::string problem = kept_file_problem(size, false, budget);
        ::unlink(job.page_path.c_str());
        return export_error(page_name + ": " + problem, false);
    }
    // Whatever the failed call left of the page file goes now.
    ::unlink(job.page_path.c_str());
    if (entries.empty()) return export_error("failed to create blank page: " + run.message);
    std::string what = page_name;
    if (run.recoverable) {
        const Page_Blame blame = page_blame(run.message, entries, job, limits, page, call);
        if (blame.canvas) {
            what += ", the page itself (" + std::to_string(page.width) + " x " + std::to_string(page.height) +
                    " pixels)";
        } else if (blame.entry) {
            what += ", panel " + drawn[*blame.entry].panel_id + shown_source(drawn[*blame.entry].source);
        }
    }
    return export_error(what + ": " + run.message);
}

Result<std::string> render_page_to_image(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                                         const std::string& temp_dir, std::int64_t page_idx,
                                         Page_Size_Name page_size, const std::string& image_command) {
    Page_Render_Job job;
    job.page_path = temp_dir + "/" + numbered_name("page_", page_idx + 1, ".png");
    job.page_idx = page_idx;
    job.page_size = page_size;
    job.image_command = image_command;
    job.image_folder = temp_dir + "/magick";
    const App_Error prepared = prepare_image_command_folder(job.image_folder);
    if (!is_ok(prepared)) return {"", prepared};
    Disk_Budget budget(resource_limits().max_export_disk_bytes);
    job.disk_budget = &budget;
    Picture_Staging pictures(temp_dir, nullptr, budget, {});
    const App_Error rendered = render_page(layout, panel_images, job, pictures);
    if (!is_ok(rendered)) return {"", rendered};
    return {job.page_path, ok()};
}

}  // namespace inkloom
