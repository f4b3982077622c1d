// Rendering of one page: panel sources (downloaded once per export or read
// in place), then one ImageMagick call that resizes and composes them all,
// or a plain white page when no panel is drawn.

#include "adapters/export_page.h"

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
#include "adapters/local_images.h"
#include "shared/file_names.h"
#include "shared/image_data.h"
#include "shared/image_file.h"
#include "shared/paths.h"
#include "shared/process.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

// Why a panel's image file cannot be drawn; empty when it can. Only a
// regular file holding a PNG, JPEG or WebP image within the size limit is
// read: a project that names any other file gets nothing of it out. Its
// header must also announce a size that ImageMagick can decode within the
// pixel limit, so that a cut, malformed or enormous image fails here as
// that panel's error, before the page is composed; and its data must pass
// the windows' look (image_data.h), so that a damaged PNG, one with huge
// compressed chunks or a JPEG of too many scans is refused with its name.
Opened_Image_File checked_image(const std::string& path) {
    Opened_Image_File opened = open_checked_image(path);
    if (opened.fd >= 0) ::close(opened.fd);
    opened.fd = -1;
    if (opened.problem.empty()) opened.problem = image_file_data_problem(path);
    return opened;
}

std::string image_problem(const std::string& path) { return checked_image(path).problem; }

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
        const std::string argument = image_file_argument(entries[i].path);
        if (message.find("`" + argument + "'") == std::string::npos &&
            message.find("'" + argument + "'") == std::string::npos) {
            continue;
        }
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

// A panel's image as the page reads it, worked out once per panel however
// many cells show it.
struct Panel_Source {
    App_Error error;          // the image's problem, named for the panel
    std::string path;         // the file read
    std::string shown;        // the file read, or the url downloaded
    Panel_Source_Handling handling;
    Image_Pixel_Size size;    // as its header announces it
};

Panel_Source panel_source(const std::string& panel_id, const std::string& url, const Page_Render_Job& job,
                          Panel_Downloads& downloads) {
    Panel_Source source;
    // A "file://" image is read in place; anything else is downloaded.
    if (is_file_url(url)) {
        const Local_Image found = job.local_places != nullptr ? find_local_image(file_url_path(url), *job.local_places)
                                                              : find_local_image(file_url_path(url));
        const Opened_Image_File checked = checked_image(found.path);
        if (!checked.problem.empty()) {
            source.error = panel_image_error(panel_id, found.places, checked.problem);
            return source;
        }
        source.path = absolute_path(found.path);
        source.shown = found.path;
        source.size = checked.size;
    } else {
        Result<std::string> fetched = downloads.fetch(panel_id, url);
        if (!fetched.is_ok()) {
            source.error = fetched.error;
            return source;
        }
        source.path = absolute_path(fetched.value);
        source.shown = url;
        const Opened_Image_File checked = checked_image(source.path);
        if (!checked.problem.empty()) {
            source.error = panel_image_error(panel_id, url, checked.problem);
            return source;
        }
        source.size = checked.size;
    }
    source.handling = panel_source_handling(source.path);
    return source;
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

Result<std::string> Panel_Downloads::fetch(const std::string& panel_id, const std::string& url) {
    const std::string file_id = sanitize_file_id(panel_id);
    std::promise<Result<std::string>> promise;
    std::shared_future<Result<std::string>> answer;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto [entry, inserted] = fetched_.try_emplace(file_id);
        if (inserted) entry->second = promise.get_future().share();
        answer = entry->second;
        first = inserted;
    }
    if (!first) return answer.get();
    const std::string target = folder_ + "/panel_" + file_id + file_ext_from_url(url);
    App_Error fetched = download_panel_image(panel_id, url, target);
    if (!is_ok(fetched)) {
        fetched = export_error(std::move(fetched.message), fetched.recoverable);
    } else if (const std::string problem = image_problem(target); !problem.empty()) {
        fetched = panel_image_error(panel_id, url, problem);
    }
    promise.set_value({is_ok(fetched) ? target : "", fetched});
    return answer.get();
}

App_Error download_or_copy_panel(const std::string& url, const std::string& out_path) {
    const App_Error fetched = download_image(url, out_path);
    if (!is_ok(fetched)) return export_error("failed to download panel image: " + fetched.message, fetched.recoverable);
    return ok();
}

App_Error render_page(const Page_Layout& layout, const Panel_Map<Panel_Image>& panel_images,
                      const Page_Render_Job& given, Panel_Downloads& downloads) {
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
            known = sources.emplace(panel.panel_id, panel_source(panel.panel_id, image->second.url, job, downloads)).first;
        }
        const Panel_Source& source = known->second;
        if (!is_ok(source.error)) return source.error;
        const Cell_Pixels cell = cell_in_pixels(panel.layout_cell, page.width, page.height);
        Panel_Render_Entry entry = placed_panel(source.path, cell, page.width, page.height, source.size.width,
                                                source.size.height);
        if (entry.pw <= 0 || entry.ph <= 0) continue;
        entry.handling = source.handling;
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

    // The most the page's pixel caches may take, held from the export's
    // disk budget while its calls run (the probes below need less).
    const std::string page_name = "failed to render page " + std::to_string(job.page_idx + 1);
    const Page_Cache_Need need = page_cache_need(page.width, page.height, entries);
    Disk_Budget own_budget(resource_limits().max_export_disk_bytes);
    Disk_Budget& budget = job.disk_budget != nullptr ? *job.disk_budget : own_budget;
    if (need.bytes > budget.total()) {
        std::string what = page_name;
        if (need.largest_entry && need.largest_entry_bytes > budget.total() - std::min(budget.total(), need.canvas_bytes)) {
            what += ", panel " + drawn[*need.largest_entry].panel_id + shown_source(drawn[*need.largest_entry].source);
        }
        const std::uint64_t mb = need.bytes / MIB + (need.bytes % MIB != 0 ? 1 : 0);
        return export_error(what + ": drawing it may take " + std::to_string(mb) +
                                " MB of temporary disk, more than the " + size_text(budget.total()) +
                                " limit of an export",
                            false);
    }
    const Disk_Hold hold(budget, need.bytes);
    if (!hold.held()) return export_error(page_name + ": command stopped: the program is ending", false);
    const Image_Command_Limits limits{job.thread_limit, resource_limits().max_image_pixels, need.bytes};

    const std::vector<std::string> words = compose_words(job.image_command, page.width, page.height, entries,
                                                         job.page_path, job.encoding, limits);
    Process_Options call;  // every ImageMagick call of the page
    call.env = image_command_environment(std::getenv("GLIBC_TUNABLES"));
    if (!job.image_folder.empty()) {
        for (Env_Setting& setting : image_command_folder_environment(job.image_folder)) {
            call.env.push_back(std::move(setting));
        }
    }
    call.working_folder = image_call_folder(job);
    const App_Error run = command_result(run_process(words, call));
    if (is_ok(run)) return ok();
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
    Panel_Downloads downloads(temp_dir);
    const App_Error rendered = render_page(layout, panel_images, job, downloads);
    if (!is_ok(rendered)) return {"", rendered};
    return {job.page_path, ok()};
}

}  // namespace inkloom
