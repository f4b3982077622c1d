#include "gui/actions/export_job.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "shared/termination.h"

namespace inkloom {

// Shared by the frame and the export's thread. The thread writes result
// before it raises finished; the frame reads result only after it saw
// finished. The frame owns the record: the thread only borrows it, and the
// record's end waits for the thread.
struct Export_Run {
    std::thread worker;
    std::atomic<std::size_t> pages_done{0};
    std::size_t pages_total = 0;
    std::atomic<bool> finished{false};
    App_Error result;
    ~Export_Run() {
        if (worker.joinable()) worker.join();
    }
};

void start_export_job(Export_Job& job, std::string path, Export_Format format, std::vector<Page_Layout> layouts,
                      Panel_Map<Panel_Image> images, Export_Options opts, std::function<void()> wake) {
    auto run = std::make_shared<Export_Run>();
    run->pages_total = layouts.size();
    job.format = format;
    job.path = path;
    job.pages_done = 0;
    job.pages_total = layouts.size();
    Export_Run* shared = run.get();
    opts.on_page = [shared, wake](std::size_t done, std::size_t) {
        // Pages end in any order on several threads: the count only grows.
        std::size_t seen = shared->pages_done.load();
        while (seen < done && !shared->pages_done.compare_exchange_weak(seen, done)) {
        }
        if (wake) wake();
    };
    try {
        run->worker = std::thread([shared, wake, path = std::move(path), layouts = std::move(layouts),
                                   images = std::move(images), opts = std::move(opts)] {
            shared->result = export_comic_stub(path, layouts, images, opts);
            shared->finished.store(true);
            if (wake) wake();
        });
    } catch (const std::system_error& e) {
        run->result = new_error(App_Error_Code::Export, std::string("failed to start the export: ") + e.what(), true);
        run->finished.store(true);
    }
    job.run = std::move(run);
}

bool export_job_running(const Export_Job& job) { return job.run != nullptr; }

std::optional<App_Error> poll_export_job(Export_Job& job) {
    if (!job.run) return std::nullopt;
    job.pages_done = job.run->pages_done.load();
    if (!job.run->finished.load()) return std::nullopt;
    const std::shared_ptr<Export_Run> run = std::move(job.run);
    if (run->worker.joinable()) run->worker.join();
    return run->result;
}

void stop_export_job(Export_Job& job) {
    if (!job.run) return;
    // Every wait on a child ends at once, and no new child starts.
    if (!job.run->finished.load()) request_termination();
    const std::shared_ptr<Export_Run> run = std::move(job.run);
    if (run->worker.joinable()) run->worker.join();
}

}  // namespace inkloom
