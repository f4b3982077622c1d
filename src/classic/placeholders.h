#pragma once
// inkloom-classic's offline stand-ins: a small fixed script for the desktop
// window, and placeholder panel images, one per panel, so that the whole
// pipeline can be walked without either service. Each is the same tiny
// white PNG carrying the placeholder text as its comment: nothing decodes
// it (the classic window shows no panel images), but the export takes only
// files that are images by their bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom::classic {

// The placeholder's text (17 bytes, no line end).
inline constexpr std::string_view LOCAL_PANEL_FILE_TEXT = "LOCAL PANEL IMAGE";
// What every placeholder file holds: a 1 x 1 white PNG (106 bytes) whose
// "Comment" text chunk is LOCAL_PANEL_FILE_TEXT.
inline constexpr std::string_view LOCAL_PANEL_FILE_BYTES(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde"
    "\x00\x00\x00\x19tEXtComment\x00LOCAL PANEL IMAGE\x6b\x54\xcb\x9b"
    "\x00\x00\x00\x0cIDAT\x78\xda\x63\xf8\xff\xff\x3f\x00\x05\xfe\x02\xfe\x33\x12\x95\x14"
    "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
    106);
inline constexpr std::string_view CONSOLE_PLACEHOLDER_FOLDER_PREFIX = "comic-local-panels-";
inline constexpr std::string_view DESKTOP_PLACEHOLDER_FOLDER_PREFIX = "comic-gui-local-panels-";

// One placeholder per panel in a new folder "<folder_prefix>XXXXXX" under
// $TMPDIR (else /tmp), which is kept: the file "panel_%03d_%s.png" with the
// panel's position from 1 and its id (made safe for a file name), and the
// image {"file://" + path, 1024, 1024, seed = position, prompt "local"}
// under the panel id (a later panel with the same id replaces the entry).
// Errors (Generation, recoverable): "failed to create local panel temp dir",
// "failed writing local panel image"; the map is then empty and the folder
// removed again.
Result<Panel_Map<Panel_Image>> build_placeholder_panel_images(const std::vector<Panel>& panels,
                                                              std::string_view folder_prefix);

// The console's placeholders, in "comic-local-panels-*".
Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels);

}  // namespace inkloom::classic

namespace inkloom::classic::gui {

// The console's panel ids: "panel_local_001", "panel_local_002", ... (the
// index plus one, at least three digits), so every page's panel has its own
// image, error entry and Regenerate.
std::string local_panel_id_by_index(std::int64_t index);

// The desktop's offline script: the console's local script for the story
// idea (title "Local Script", one character, one Grid page with one Medium
// panel per page, the ids above). A count of 0 or less gives no pages; a
// count above the console's page limit (1,000) gives that limit.
Comic_Script build_local_script(const std::string& story_idea, std::int64_t pages);

// The desktop's placeholders, in "comic-gui-local-panels-*".
Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels);

}  // namespace inkloom::classic::gui
