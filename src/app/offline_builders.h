#pragma once
// Offline stand-ins for the two services: a placeholder script and plain
// white placeholder panel images, so the console can walk the whole
// pipeline without service keys.

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct App_Controller;

// "panel_local_001", "panel_local_002", ... (the index plus one, at least
// three digits): every local panel has an id of its own. A negative index
// gives "panel_local_overflow".
std::string local_panel_id_by_index(std::int64_t index);

// One Grid page with one Medium panel per page; a count of 0 or less gives no pages.
Comic_Script build_local_script(const std::string& story_idea, std::int64_t page_count);

// The placeholder file of the panel at position (from 1):
// "panel_%03d_%s.png" with the panel id made safe for a file name.
std::string local_panel_file_name(std::int64_t position, const std::string& panel_id);

// One white 1024x1024 PNG per panel, all written by one python3 run into a
// new "comic-local-panels-*" folder under $TMPDIR (else /tmp) that is kept.
Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels);

// The whole offline pipeline on the controller's project: a local script of
// page_count pages for the story idea ("A local adventure" when empty),
// placeholder images, the automatic layout and the export to export_path.
// Script, images and layouts are replaced in that order; a failure stops
// there and keeps what was replaced so far. On success the project is on
// the Export screen at the Complete step with the export format set; an
// export failure is also left in the workflow's error message.
App_Error run_quick_local_pipeline(App_Controller& controller, Export_Format format, const std::string& export_path,
                                   std::int64_t page_count);

// The python3 program that writes a w x h white PNG to every path of its
// standard input (NUL-separated).
std::string placeholder_png_program(int width, int height);

}  // namespace inkloom
