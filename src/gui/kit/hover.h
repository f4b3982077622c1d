#pragma once
// Hover looks. A widget asks whether the pointer is over its own element
// while that element is open; the answer comes from the pointer fed at the
// start of the frame against the previous frame's boxes.
//
// While the help card or the confirmation dialog is open, nothing beneath it
// may react. The backdrop takes the pointer from the second frame on; in the
// frame an overlay opens it is not laid out yet, so the frame's views hold a
// Hover_Block for as long as an overlay is open.

namespace inkloom::gui {

// Whether the open element is hovered, unless hover looks are blocked.
bool widget_hovered();

// Blocks hover looks for its lifetime when `blocked` is true; nests.
class Hover_Block {
public:
    explicit Hover_Block(bool blocked);
    ~Hover_Block();
    Hover_Block(const Hover_Block&) = delete;
    Hover_Block& operator=(const Hover_Block&) = delete;

private:
    bool previous_;
};

}  // namespace inkloom::gui
