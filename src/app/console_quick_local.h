#pragma once
// The console's "quick local" commands: the whole pipeline offline, from a
// placeholder script to the export, on the controller's project.

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct App_Controller;

// The whole offline pipeline on the controller's project: a local script of
// page_count pages for the story idea ("A local adventure" when empty),
// placeholder images, the automatic layout and the export to export_path.
// Script, images and layouts are replaced in that order; a failure stops
// there and keeps what was replaced so far. On success the project is on
// the Export screen at the Complete step with the export format set; an
// export failure is also left in the workflow's error message. The folder
// the placeholder images were written into is added to panel_folders, also
// when a later step fails.
App_Error run_quick_local_pipeline(App_Controller& controller, Export_Format format, const std::string& export_path,
                                   std::int64_t page_count, std::vector<std::string>& panel_folders);

}  // namespace inkloom
