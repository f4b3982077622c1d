// inkloom and inkloom-lite: the desktop window built on the layout engine.

#include "app/program.h"
#include "gui/runtime.h"

namespace inkloom {

const Program_Procedures& program_procedures() {
    static constexpr Program_Procedures procedures{
        .run_gui = run_gui_app,
    };
    return procedures;
}

}  // namespace inkloom
