// inkloom and inkloom-lite: the desktop window built on the layout engine.

#include "app/program.h"

namespace inkloom {

namespace {

App_Error run_gui_not_built(Comic_State&) {
    return new_error(App_Error_Code::Config, "the desktop window is not built yet", false);
}

}  // namespace

const Program_Procedures& program_procedures() {
    static constexpr Program_Procedures procedures{
        .run_gui = run_gui_not_built,
    };
    return procedures;
}

}  // namespace inkloom
