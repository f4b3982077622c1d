#pragma once
// The procedures that differ between the programs built from this tree.
// Each program links exactly one definition of program_procedures(), so the
// shared code calls one seam and never asks which program it is in.

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

struct Config;
struct Generate_Script_Options;
struct Export_Options;
enum class App_Screen : std::int64_t;  // the screens, as ui/screens.h defines them

struct Program_Procedures {
    // Runs the desktop window on the state; on return the state holds the
    // session's final project. A window that cannot open is an error.
    App_Error (*run_gui)(Comic_State& state);

    // The service configuration, read afresh at every call: the entry
    // point's banner, the console's reports, hint and online commands.
    Config (*load_config)();

    // Whether navigation may open the screen for this project.
    bool (*can_open_screen)(const Comic_State& state, App_Screen target);

    // The script service's request body, built once per script request and
    // sent unchanged on every attempt.
    std::string (*build_script_request_json)(const Generate_Script_Options& opts);

    // The console's online panel command: one image per panel, requested one
    // after another through the program's image client on a queue of 2. On
    // the first failure the images made so far come back with its error.
    Result<Panel_Map<Panel_Image>> (*generate_panel_images)(
        const Config& cfg, const std::vector<Panel>& panels, const std::vector<Character>& characters,
        const std::string& art_style, const std::string& project_id, const std::string& genre,
        const std::string& audience);

    // The console's offline placeholder image per panel, keyed by panel id.
    Result<Panel_Map<Panel_Image>> (*build_local_panel_images)(const std::vector<Panel>& panels);

    // The export every front end runs: the page layouts and their panel
    // images into one file at output_path.
    App_Error (*export_comic)(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                              const Panel_Map<Panel_Image>& panel_images, const Export_Options& opts);
};

const Program_Procedures& program_procedures();

}  // namespace inkloom
