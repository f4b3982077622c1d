// inkloom-classic: its immediate-mode window, the environment-only
// configuration, its own screen rule, script request body, image client,
// text-file placeholders and an export that zips the panel files or writes
// a one-page PDF (never ImageMagick).

#include "program/program.h"

#include "classic/adapters/export.h"
#include "classic/adapters/fal_generation.h"
#include "classic/adapters/script_request.h"
#include "classic/config.h"
#include "classic/gui/window.h"
#include "classic/placeholders.h"
#include "classic/screen_rule.h"

namespace inkloom {

const Program_Procedures& program_procedures() {
    static constexpr Program_Procedures procedures{
        .run_gui = classic::run_gui_app,
        .load_config = classic::load_config,
        .can_open_screen = classic::can_open_screen,
        .build_script_request_json = classic::build_deepseek_request_json,
        .generate_panel_images = classic::generate_all_panels_batched_stub,
        .build_local_panel_images = classic::build_local_panel_images,
        .export_comic = classic::export_comic,
    };
    return procedures;
}

}  // namespace inkloom
