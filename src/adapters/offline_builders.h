#pragma once
// Offline stand-ins for the two services: a placeholder script and plain
// white placeholder panel images, so the console and the desktop windows can
// walk the whole pipeline without service keys.

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

// Largest page count or page number a console argument may give: a larger
// count would make the pipeline try to build that many pages. Local scripts
// asked for elsewhere are held to it too.
inline constexpr std::int64_t MAX_CONSOLE_PAGES = 1000;

// "panel_local_001", "panel_local_002", ... (the index plus one, at least
// three digits): every local panel has an id of its own. A negative index
// gives "panel_local_overflow".
std::string local_panel_id_by_index(std::int64_t index);

// One Grid page with one Medium panel per page; a count of 0 or less gives no pages.
Comic_Script build_local_script(const std::string& story_idea, std::int64_t page_count);

// The placeholder file of the panel at position (from 1):
// "panel_%03d_%s.png" with the panel id made safe for a file name.
std::string local_panel_file_name(std::int64_t position, const std::string& panel_id);

// One white 1024x1024 PNG per panel, made by one python3 run and written
// into a new "comic-local-panels-*" folder under $TMPDIR (else /tmp) that
// is kept. When it fails, the folder it made is removed again.
Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels);

// Removes a folder of placeholder panels that nothing names any longer,
// only when it holds nothing but panel files (regular files named as
// local_panel_file_name names them, drawn over or not): a folder that
// holds anything else, a link or a folder among them, is left whole, and
// so is the folder itself when it is a link. Whether it was removed.
bool remove_local_panel_folder(const std::string& folder);

// The python3 program that writes a w x h white PNG to its standard output.
std::string placeholder_png_program(int width, int height);

}  // namespace inkloom
