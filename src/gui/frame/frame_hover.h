#pragma once
// The frame's views (sidebar, bars, workspace and the screen inside it) show
// no hover look while the help card or the confirmation dialog is open.

#include "gui/kit/hover.h"
#include "gui/types.h"

namespace inkloom::gui {

inline bool overlay_open(const GUI_App_State& app) { return app.show_help_overlay || app.show_confirm_overlay; }

// Blocks the hover looks of everything declared in its scope while an overlay is open.
class Frame_Hover_Block : public Hover_Block {
public:
    explicit Frame_Hover_Block(const GUI_App_State& app) : Hover_Block(overlay_open(app)) {}
};

}  // namespace inkloom::gui
