// The whole export: argument checks, the output's folder, the temporary
// folder, the pages, and each format's tail.

#include "adapters/export.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "adapters/archive.h"
#include "adapters/comic_info.h"
#include "adapters/export_command.h"
#include "adapters/export_output.h"
#include "adapters/export_page.h"
#include "adapters/image_command_folder.h"
#include "core/layout.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/process.h"
#include "shared/resource_limits.h"
#include "shared/temp_folders.h"

namespace inkloom {

namespace {

// Removes the export's temporary folder on every way out.
class Temp_Folder {
public:
    explicit Temp_Folder(std::string path) : path_(std::move(path)) {}
    ~Temp_Folder() { remove_tree(path_); }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The PDF: one page per page image, each sized from its pixels at the page
// size's dpi (an A4 comic prints as A4). img2pdf embeds the PNGs as they are.
// The pages carry no EXIF orientation, so img2pdf is told not to look for
// one: looking decodes every page and took most of its time. img2pdf is a
// Python program started by its own name, so its environment holds no
// PYTHON* setting (a PYTHONPATH with an empty entry would have its Python
// read modules from the working folder).
App_Error write_pdf(const std::string& temp_folder, const std::string& output_path,
                    const std::vector<std::string>& pages, Page_Size_Name page_size, Disk_Budget& budget) {
    const std::string dpi = std::to_string(get_page_size(page_size).dpi) + "dpi";
    std::vector<std::uint64_t> sizes;
    for (const std::string& page : pages) {
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(page, ec);
        sizes.push_back(ec ? 0 : static_cast<std::uint64_t>(bytes));
    }
    return write_finished_file(temp_folder, "comic.pdf", output_path, budget, pdf_size_bound(sizes),
                               "failed to create PDF: ", [&](const std::string& finished) {
        std::vector<std::string> args{"img2pdf", "--imgsize", dpi + "x" + dpi, "-o", finished, "--rotation=none", "--"};
        args.insert(args.end(), pages.begin(), pages.end());
        Process_Options options;
        options.without_python_settings = true;
        options.env = export_child_environment(std::getenv("GLIBC_TUNABLES"));
        const App_Error run = command_result(run_process(args, options));
        if (!is_ok(run)) return export_error("failed to create PDF: " + run.message);
        return ok();
    });
}

// The archive's entries are the regular files of root, where the pages
// are; the zip is made in a folder inside it, which the archiver passes over.
App_Error write_archive(Pending_Zip& zip, const std::string& root, const std::string& output_path,
                        bool include_comic_info, Disk_Budget& budget) {
    return write_finished_archive(root, root, include_comic_info, output_path, budget, [&](const std::string& finished) {
        return zip.finish(finished, root, include_comic_info);
    });
}

// The processors this process may run on.
unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

// Each page render holds well over 100 MiB while it runs.
constexpr unsigned MAX_PAGES_AT_ONCE = 8;

// Runs render(i) for i = 0 .. count-1 on up to `workers` threads (the
// caller's among them), taking the pages in order. Once a page has failed,
// no later page is started; the pages before it all finish, so the error
// returned is the one of the first failing page in page order, exactly as
// if the pages had been rendered one after another. The first worker that
// finds no page left to take (while none has failed) calls on_idle once,
// on its thread: from then on a core is free while the last pages render.
App_Error for_each_page(std::size_t count, unsigned workers, const std::function<App_Error(std::size_t)>& render,
                        const std::function<void()>& on_idle) {
    std::vector<App_Error> results(count, ok());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> first_failed{count};
    std::once_flag idle_once;
    // The helpers stop with the caller's work.
    const std::atomic<bool>* const stop = thread_stop_flag();
    const auto work = [&] {
        set_thread_stop_flag(stop);
        while (true) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count && first_failed.load() == count && on_idle) std::call_once(idle_once, on_idle);
            if (i >= count || i > first_failed.load()) return;
            App_Error result;
            try {
                result = render(i);
            } catch (const std::exception& e) {
                result = export_error("failed to render page " + std::to_string(i + 1) + ": " + e.what());
            }
            if (is_ok(result)) continue;
            results[i] = std::move(result);
            std::size_t seen = first_failed.load();
            while (i < seen && !first_failed.compare_exchange_weak(seen, i)) {
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < workers; ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads than hoped for: the others do the work
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    const std::size_t failed = first_failed.load();
    return failed < count ? results[failed] : ok();
}

// Renders every page and writes the format's output. root is the temporary
// folder. For PDF the pages are rendered in root itself; for the archives
// root holds the archive's entries only: CBZ pages are written there as
// JPEG straight away, PNG pages are rendered in a folder inside it (which
// the archiver passes over) and then moved into root under their entry
// names. The panel images are checked into the rendering folder (downloaded
// there, or a local image's checked bytes copied there), from where
// ImageMagick reads them. The finished PDF or archive is made in the folder
// "output" inside root (see write_finished_file), which the archiver
// passes over too.
App_Error export_pages(const std::string& root, const std::string& output_path,
                       const std::vector<Page_Layout>& layouts, const Panel_Map<Panel_Image>& panel_images,
                       const Export_Options& opts, const std::string& image_command,
                       const Local_Image_Places& local_places) {
    std::string render_dir = root;
    if (opts.format != Export_Format::PDF) {
        render_dir = root + "/render";
        std::error_code ec;
        if (!std::filesystem::create_directory(render_dir, ec)) {
            return export_error("failed to create temp dir: " + ec.message());
        }
    }

    // ImageMagick's temporary files, inside the folder that every way out
    // removes, and the disk they may take together.
    const std::string image_folder = render_dir + "/magick";
    const App_Error prepared = prepare_image_command_folder(image_folder);
    if (!is_ok(prepared)) return prepared;
    Disk_Budget disk_budget(resource_limits().max_export_disk_bytes);

    const unsigned cores = usable_cores();
    const unsigned workers = static_cast<unsigned>(
        std::min<std::size_t>({layouts.size(), static_cast<std::size_t>(cores), MAX_PAGES_AT_ONCE}));
    // The cores left over when there are fewer pages than cores go to
    // ImageMagick's own threads.
    const int threads_per_page = static_cast<int>(std::max(1u, cores / std::max(1u, workers)));

    // The archiver's python3 starts once a worker has no page left to take
    // and waits for its arguments while the last pages are drawn: its
    // start-up takes a core the pages no longer need, and no time of its
    // own. Every way out before the archive is written ends it unused.
    std::optional<Pending_Zip> zip;
    const std::atomic<bool>* const stop = thread_stop_flag();
    const std::function<void()> start_zip = [&] { zip.emplace(stop); };

    Picture_Staging pictures(render_dir, &local_places, disk_budget, {});
    std::vector<std::string> pages(layouts.size());
    std::atomic<std::size_t> pages_done{0};
    const App_Error rendered = for_each_page(layouts.size(), workers, [&](std::size_t i) {
        const auto page_idx = static_cast<std::int64_t>(i);
        Page_Render_Job job;
        job.page_idx = page_idx;
        job.page_size = opts.page_size;
        job.image_command = image_command;
        job.thread_limit = threads_per_page;
        job.image_folder = image_folder;
        job.disk_budget = &disk_budget;
        if (opts.format == Export_Format::CBZ) {
            job.page_path = root + "/" + numbered_name("page_", page_idx + 1, ".jpg");
            job.encoding = Page_Encoding{true, opts.quality};
        } else {
            job.page_path = render_dir + "/" + numbered_name("page_", page_idx + 1, ".png");
        }
        App_Error page = render_page(layouts[i], panel_images, job, pictures);
        if (!is_ok(page)) return page;
        if (opts.format == Export_Format::PNG) {
            const std::string entry = root + "/" + numbered_name("page_", page_idx + 1, ".png");
            const std::string reason = rename_over(job.page_path, entry);
            if (!reason.empty()) return export_error("failed to rename page image: " + reason);
        }
        pages[i] = job.page_path;
        const std::size_t done = pages_done.fetch_add(1) + 1;
        if (opts.on_page) opts.on_page(done, layouts.size());
        return ok();
    }, opts.format == Export_Format::PDF ? std::function<void()>{} : start_zip);
    if (!is_ok(rendered)) return rendered;
    if (opts.format != Export_Format::PDF && !zip) zip.emplace(stop);

    switch (opts.format) {
        case Export_Format::PDF:
            return write_pdf(root, output_path, pages, opts.page_size, disk_budget);
        case Export_Format::CBZ: {
            const App_Error info = write_counted_comic_info(root, static_cast<std::int64_t>(layouts.size()), disk_budget);
            if (!is_ok(info)) return info;
            return write_archive(*zip, root, output_path, true, disk_budget);
        }
        case Export_Format::PNG:
            return write_archive(*zip, root, output_path, false, disk_budget);
    }
    return export_error("unknown export format", false);
}

bool is_known_format(Export_Format format) {
    return format == Export_Format::PDF || format == Export_Format::CBZ || format == Export_Format::PNG;
}

}  // namespace

Page_Dimensions get_page_dimensions(Page_Size_Name page_size) {
    const Page_Size size = get_page_size(page_size);
    return {size.width, size.height};
}

Result<std::string> path_join2(const std::string& a, const std::string& b) {
    Result<std::string> joined = join_paths(a, b);
    if (!joined.is_ok()) return {"", export_error(joined.error.message)};
    return joined;
}

App_Error ensure_export_output_parent_dir(const std::string& output_path) {
    const std::string folder = path_directory(output_path);
    if (folder.empty()) return ok();
    const std::string reason = make_folders(folder);
    if (!reason.empty()) {
        return export_error("failed to create export output directory: " + reason_naming(folder, reason));
    }
    return ok();
}

App_Error export_comic_stub(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                            const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts) {
    return export_comic(output_path, layouts, panel_images, opts);
}

App_Error export_comic(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                       const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts) {
    // The places the export was asked with, else those of now: opening
    // another project meanwhile changes neither.
    const Local_Image_Places local_places = opts.local_places ? *opts.local_places : remembered_local_image_places();
    if (output_path.empty()) return export_error("output path is empty", false);
    if (holds_nul_byte(output_path)) return export_error("output path holds a NUL byte", false);
    if (layouts.empty()) return export_error("no layouts available for export", false);

    const App_Error folder = ensure_export_output_parent_dir(output_path);
    if (!is_ok(folder)) return folder;

    bool any_image = false;
    for (const auto& [id, image] : panel_images) any_image = any_image || !image.url.empty();
    if (!any_image) return export_error("no panel images available for export", false);

    if (!is_known_format(opts.format)) return export_error("unknown export format", false);

    // A target the finished file could not be put at fails now, not after
    // every page is drawn.
    const App_Error refused = export_output_refusal(output_path);
    if (!is_ok(refused)) return refused;

    const Result<std::string> image_command = resolve_image_command();
    if (!image_command.is_ok()) return image_command.error;

    std::string reason;
    const std::optional<std::string> made =
        make_temp_dir(opts.format == Export_Format::PDF ? "comic-pdf-" : "comic-export-", reason);
    if (!made) return export_error("failed to create temp dir: " + reason);
    // Absolute, so that no generated path can be read as an option.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*made, ec);
    const Temp_Folder temp(ec ? *made : absolute.string());

    return export_pages(temp.path(), output_path, layouts, panel_images, opts, image_command.value, local_places);
}

}  // namespace inkloom
