#pragma once
// The overlays' floating layers, attached to the window (the layout root),
// and the darkened backdrop under an overlay card: it covers the whole
// window and, taking the pointer, keeps everything beneath it from reacting.

#include <cstdint>
#include <string_view>

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

// A layer whose `point` lies on the same point of the window, moved by `offset`.
clay::Floating_Config window_layer(std::int16_t z_index, clay::Attach_Point point, clay::Vector2 offset = {},
                                   clay::Pointer_Capture capture = clay::Pointer_Capture::Capture);

// Black at `alpha` times the look's full backdrop alpha. A backdrop that
// lets the pointer pass (an answered question's, fading out) keeps nothing
// beneath it from a click.
void declare_backdrop(std::string_view id, std::int16_t z_index, float alpha,
                      clay::Pointer_Capture capture = clay::Pointer_Capture::Capture);

}  // namespace inkloom::gui
