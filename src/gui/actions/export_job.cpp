/*
 * Runs one export on a background run and tracks it in an Export_Job. start_export_job fills the
 * job and moves the pages, images and options into the thread. poll_export_job copies the page
 * count each frame and, once the run has finished, joins it and returns the result.
 * stop_export_job abandons a running export. The job counts as running exactly while run is
 * non-null.
 */
#include "gui/actions/export_job.h"

#include <utility>

#include "gui/actions/background_run.h"

namespace inkloom {

void start_export_job(Export_Job& job, std::string path, Export_Format format, std::vector<Page_Layout> layouts,
                      Panel_Map<Panel_Image> images, Export_Options opts, std::function<void()> wake) {
    // Taken here because layouts is moved into the lambda below; path is copied into the job for
    // the same reason.
    const auto total = static_cast<std::int64_t>(layouts.size());
    job.format = format;
    job.path = path;
    job.pages_done = 0;
    job.pages_total = layouts.size();
    // Shared by the job and the thread, so the thread can still write the result after
    // stop_export_job drops the job's copy.
    auto result = std::make_shared<App_Error>();
    job.result = result;
    job.run = start_background_run(
        [result, total, path = std::move(path), layouts = std::move(layouts), images = std::move(images),
         opts = std::move(opts)](Background_Run& run) mutable {
            opts.on_page = [&run, total](std::size_t done, std::size_t) {
                report_background_progress(run, static_cast<std::int64_t>(done), total);
            };
            *result = export_comic_stub(path, layouts, images, opts);
        },
        std::move(wake),
        [result](const std::string& why) {
            *result = new_error(App_Error_Code::Export, "failed to start the export: " + why, true);
        });
}

bool export_job_running(const Export_Job& job) { return job.run != nullptr; }

std::optional<App_Error> poll_export_job(Export_Job& job) {
    if (!job.run) return std::nullopt;
    job.pages_done = static_cast<std::size_t>(job.run->done.load());
    if (!background_run_finished(*job.run)) return std::nullopt;
    const std::shared_ptr<Background_Run> run = std::move(job.run);
    join_background_run(*run);
    App_Error result = std::move(*job.result);
    job.result.reset();
    return result;
}

void stop_export_job(Export_Job& job) {
    if (!job.run) return;
    const std::shared_ptr<Background_Run> run = std::move(job.run);
    stop_background_run(*run);
    job.result.reset();
}

}  // namespace inkloom
