#include "gui/kit/hover.h"

#include "layout_engine/layout_engine.h"

namespace inkloom::gui {

namespace {
// Only the frame's declaration reads and writes it, on the frame's thread.
bool hover_blocked = false;
}  // namespace

bool widget_hovered() { return !hover_blocked && clay::hovered(); }

Hover_Block::Hover_Block(bool blocked) : previous_(hover_blocked) { hover_blocked = previous_ || blocked; }

Hover_Block::~Hover_Block() { hover_blocked = previous_; }

}  // namespace inkloom::gui
