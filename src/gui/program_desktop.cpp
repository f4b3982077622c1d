// inkloom and inkloom-lite: the desktop window built on the layout engine,
// the reference service clients, the white placeholder images and the page
// export through ImageMagick.

#include "gui/runtime/runtime.h"
#include "program/program.h"

#include "adapters/deepseek_client.h"
#include "adapters/export.h"
#include "adapters/fal_generation.h"
#include "adapters/offline_builders.h"
#include "shared/config.h"
#include "ui/screens.h"

namespace inkloom {

const Program_Procedures& program_procedures() {
    static constexpr Program_Procedures procedures{
        .run_gui = run_gui_app,
        .load_config = load_config,
        .can_open_screen = can_open_screen,
        .build_script_request_json = build_deepseek_request_json,
        .generate_panel_images = generate_all_panels_batched_stub,
        .build_local_panel_images = build_local_panel_images,
        .export_comic = export_comic_stub,
    };
    return procedures;
}

}  // namespace inkloom
