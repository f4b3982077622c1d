#pragma once
// The window's export on a thread of its own: it works on a copy of the
// pages and images taken when it starts (so the user may go on changing,
// saving or opening projects meanwhile), counts its pages as they are
// drawn, and leaves its result for the frame to take in. One export runs at
// a time. The program's end (SIGTERM, or stop_export_job when the window
// closes) stops its children at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/export.h"
#include "core/types.h"
#include "gui/types.h"
#include "shared/errors.h"

namespace inkloom {

// Starts exporting the layouts and images to path on a new thread (the job
// must not be running). wake, when set, is called from that thread after
// each page and once the export has ended, so that an idle window runs its
// next frame. When no thread can be started the export's error is left
// for the first poll.
void start_export_job(Export_Job& job, std::string path, Export_Format format, std::vector<Page_Layout> layouts,
                      Panel_Map<Panel_Image> images, Export_Options opts, std::function<void()> wake);

bool export_job_running(const Export_Job& job);

// Takes in the thread's page count; once the export has ended, its result
// (the job is then empty again, its format, path and auto_all kept for the
// caller).
std::optional<App_Error> poll_export_job(Export_Job& job);

// The program is ending: a running export's children are stopped, and its
// thread is waited for (it ends at once, its temporary files removed).
void stop_export_job(Export_Job& job);

}  // namespace inkloom
