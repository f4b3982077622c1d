#pragma once
// The placeholder panel folders of one console session. Every local panel
// generation makes a folder of its own under TMPDIR; a later generation
// replaces the project's images, and the folder of the ones it replaced is
// then named by nothing. The session removes such a folder once nothing it
// holds names it: not the project, and not a project the session saved
// (that file needs its pictures). A folder the session did not make (the
// panels of a project opened from a file) is never touched.

#include <string>
#include <vector>

#include "app/console_types.h"
#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct Console_Panel_Folders {
    // Made by the session's local generations, neither removed yet nor
    // named by a project the session saved, oldest first.
    std::vector<std::string> made;
};

// The program's local panel images for panels, as the console's commands
// make them; the folder they were written into is added to made.
Result<Panel_Map<Panel_Image>> build_console_panel_images(const std::vector<Panel>& panels,
                                                          std::vector<std::string>& made);

// After each command, with the project the session holds then (after a
// command that threw, the one from before it): the folders the command
// made join the session's; when it saved the project, the folders that
// project names stay for good; then each folder of the session's that the
// project no longer names (by any file URL of it, however spelt) is
// removed when it holds nothing but its panels, and is forgotten either
// way (one holding anything else stays as it is).
void tidy_console_panel_folders(Console_Panel_Folders& folders, const Console_Command_Result& command,
                                const Comic_State& held);

}  // namespace inkloom
