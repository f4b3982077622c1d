#pragma once
// The desktop's layout engine: an immediate-mode element tree declared anew
// every frame, laid out into boxes and turned into a flat list of render
// commands. Plain C++: no window, no drawing, no I/O.
//
// One frame, in this order:
//   clay::set_layout_dimensions({w, h});
//   clay::set_pointer_state({mx, my}, left_down);   // hover set from the previous layout
//   clay::update_scroll_containers(true, {0, wheel * 40}, dt);
//   clay::begin_layout();
//   { clay::Element root({.id = clay::make_id("Root"), .layout = {...}}); ... }
//   std::span<const clay::Render_Command> commands = clay::end_layout();
//
// Every call works on the current context (set by initialize or
// set_current_context). The context lives inside one block of memory given
// once at start (min_memory_size bytes); declaring frames allocates nothing.
//
// Who owns what a render command points to (the one rule, kept everywhere):
// the frame does. text() and the elements' id labels are copied into the
// context's text store of the frame as they are declared, and the commands
// and the labels visit_element_ids hands back point at those copies, valid
// as long as the commands are (until the next begin_layout). So the caller may change or free its
// strings right after the call: a click resolved after end_layout that
// rewrites the status line or a field's text never reaches the frame being
// drawn. The store holds Limits::max_elements * 64 bytes a frame; a frame
// that declares more text gets the rest cut (Arena_Capacity_Exceeded), so
// declare what a view shows, not whole long texts. The one thing not copied
// is an image's opaque reference (Image_Config::image_data): what it points
// to must stay as it is until the frame is drawn, so the caller passes a
// frame-owned copy of its record (the desktop's frame arena).

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace inkloom::clay {

// ---------------------------------------------------------------- basics

// A colour as four floats r, g, b, a on the scale 0 to 255.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

struct Vector2 {
    float x = 0;
    float y = 0;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Dimensions {
    float width = 0;
    float height = 0;

    friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

struct Bounding_Box {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const Bounding_Box&, const Bounding_Box&) = default;
};

// ---------------------------------------------------------------- ids

// An element id: a label and a numeric index hashed together. `value` 0 means
// "no id" (the element can be neither queried nor scrolled). `label` is kept
// for reports only: make_id refers to the caller's text, and declaring an
// element copies it into the frame.
struct Element_Id {
    std::uint64_t value = 0;
    std::uint32_t index = 0;
    std::string_view label;

    friend bool operator==(const Element_Id& a, const Element_Id& b) { return a.value == b.value; }
};

// ("Nav", 3), ("panel_card_p1", 0) ... The same label and index always give
// the same id; ("Nav", 0) and ("Nav0", 0) differ.
Element_Id make_id(std::string_view label, std::uint32_t index = 0);

// ---------------------------------------------------------------- layout

enum class Sizing_Type : std::uint8_t {
    Fit,      // the content's size, within min..max
    Grow,     // the content's size, then a share of the parent's free room, within min..max
    Percent,  // a fraction of the parent's inner size, within min..max
    Fixed,    // exactly `min` (= `max`)
};

inline constexpr float size_unbounded = FLT_MAX;

// One axis of an element's size. The maximum is applied after the minimum,
// but a minimum above the maximum keeps the minimum.
struct Sizing_Axis {
    Sizing_Type type = Sizing_Type::Fit;
    float min = 0;
    float max = size_unbounded;
    float percent = 0;  // Percent only: 0..1 of the parent's inner size
};

constexpr Sizing_Axis fit(float min = 0, float max = size_unbounded) {
    return {Sizing_Type::Fit, min, max, 0};
}
constexpr Sizing_Axis grow(float min = 0, float max = size_unbounded) {
    return {Sizing_Type::Grow, min, max, 0};
}
constexpr Sizing_Axis fixed(float size) { return {Sizing_Type::Fixed, size, size, 0}; }
constexpr Sizing_Axis percent(float fraction, float min = 0, float max = size_unbounded) {
    return {Sizing_Type::Percent, min, max, fraction};
}

struct Sizing {
    Sizing_Axis width;
    Sizing_Axis height;
};

struct Padding {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::uint16_t top = 0;
    std::uint16_t bottom = 0;

    static constexpr Padding all(std::uint16_t v) { return {v, v, v, v}; }
    // Left and right `x`, top and bottom `y`.
    static constexpr Padding xy(std::uint16_t x, std::uint16_t y) { return {x, x, y, y}; }
};

enum class Layout_Direction : std::uint8_t { Left_To_Right, Top_To_Bottom };
enum class Align_X : std::uint8_t { Left, Center, Right };
enum class Align_Y : std::uint8_t { Top, Center, Bottom };

// Where the children sit inside the element's padded box.
struct Child_Alignment {
    Align_X x = Align_X::Left;
    Align_Y y = Align_Y::Top;
};

struct Layout_Config {
    Sizing sizing;
    Padding padding;
    std::uint16_t child_gap = 0;
    Child_Alignment child_alignment;
    Layout_Direction direction = Layout_Direction::Left_To_Right;
};

// ---------------------------------------------------------------- looks

struct Corner_Radius {
    float top_left = 0;
    float top_right = 0;
    float bottom_left = 0;
    float bottom_right = 0;

    static constexpr Corner_Radius all(float r) { return {r, r, r, r}; }
};

struct Border_Width {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::uint16_t top = 0;
    std::uint16_t bottom = 0;
    std::uint16_t between_children = 0;  // drawn as bars in the gaps between children

    // The same width on the four outer sides, none between children.
    static constexpr Border_Width outside(std::uint16_t w) { return {w, w, w, w, 0}; }
};

struct Border_Config {
    Color color;
    Border_Width width;
};

// Clipping: children are cut at the element's box on the chosen axes and
// shifted by `child_offset`. A clipping element with an id is a scroll
// container: pass get_scroll_offset() as the offset to make it scroll.
struct Clip_Config {
    bool horizontal = false;
    bool vertical = false;
    Vector2 child_offset;
};

// A point of a box: horizontal part first.
enum class Attach_Point : std::uint8_t {
    Left_Top, Left_Center, Left_Bottom,
    Center_Top, Center_Center, Center_Bottom,
    Right_Top, Right_Center, Right_Bottom,
};

struct Attach_Points {
    Attach_Point element = Attach_Point::Left_Top;  // the point of the floating element ...
    Attach_Point parent = Attach_Point::Left_Top;   // ... placed on this point of the root (plus the offset)
};

// Capture: while a floating element lies under the pointer, nothing beneath
// it (lower z-index or the main tree) is under the pointer.
enum class Pointer_Capture : std::uint8_t { Capture, Passthrough };

enum class Attach_To : std::uint8_t {
    None,  // not floating: laid out in the flow of its parent
    Root,  // floating above the layout, placed against the whole layout area
};

// A floating element leaves its parent's flow and becomes a layer of its
// own: its size is resolved against the layout area (grow fills it, percent
// is of it), it is placed by its attach points and offset, and it and its
// children are drawn after the main tree, in order of z-index.
struct Floating_Config {
    Vector2 offset;
    std::int16_t z_index = 0;
    Attach_Points attach_points;
    Pointer_Capture pointer_capture = Pointer_Capture::Capture;
    Attach_To attach_to = Attach_To::None;
};

// An image: an opaque reference (the desktop passes a texture record) handed
// back in the image render command; the element's box is where it is drawn.
// Not copied: it must point at what stays unchanged until the frame is drawn.
struct Image_Config {
    const void* image_data = nullptr;
};

// Everything an element can be given. All parts are optional; an element
// with nothing set is an empty, transparent fit-to-content box.
struct Element_Declaration {
    Element_Id id;
    Layout_Config layout;
    Color background_color;    // not drawn while its alpha is 0
    Color overlay_color;       // alpha above 0: an overlay command pair around the element
    Corner_Radius corner_radius;
    Image_Config image;
    Floating_Config floating;
    Clip_Config clip;
    Border_Config border;
    void* user_data = nullptr;  // handed back in the element's render commands
};

// ---------------------------------------------------------------- text

enum class Text_Wrap : std::uint8_t {
    Words,     // break at blanks to fit the width, and at line feeds
    Newlines,  // break only at line feeds
    None,      // one line
};

struct Text_Config {
    Color color;
    std::uint16_t font_id = 0;
    std::uint16_t font_size = 16;
    std::uint16_t letter_spacing = 0;
    std::uint16_t line_height = 0;  // 0: the measured height of the font size
    Text_Wrap wrap = Text_Wrap::Words;
    void* user_data = nullptr;
};

// The size of a text in pixels. Called for whole texts and for single
// words; results are cached by the text's bytes, font id, size and spacing.
using Measure_Text_Function = Dimensions (*)(std::string_view text, const Text_Config& config,
                                             void* user_data);

// ---------------------------------------------------------------- render commands

enum class Render_Command_Type : std::uint8_t {
    None = 0,
    Rectangle = 1,
    Border = 2,
    Text = 3,
    Image = 4,
    Scissor_Start = 5,
    Scissor_End = 6,
    Overlay_Color_Start = 7,
    Overlay_Color_End = 8,
    Custom = 9,
};

struct Rectangle_Data {
    Color background_color;
    Corner_Radius corner_radius;
};

struct Border_Data {
    Color color;
    Corner_Radius corner_radius;
    Border_Width width;
};

// One line of a text element (a wrapped text gives one command per line).
struct Text_Data {
    std::string_view text;
    Color color;
    std::uint16_t font_id = 0;
    std::uint16_t font_size = 0;
    std::uint16_t letter_spacing = 0;
    std::uint16_t line_height = 0;
};

struct Image_Data {
    Color background_color;
    Corner_Radius corner_radius;
    const void* image_data = nullptr;
};

struct Overlay_Data {
    Color color;
};

// The record matching the command's type; the others are unset.
union Render_Data {
    Render_Data() : rectangle{} {}
    Rectangle_Data rectangle;
    Border_Data border;
    Text_Data text;
    Image_Data image;
    Overlay_Data overlay;
};

struct Render_Command {
    Bounding_Box bounding_box;
    Render_Data data;
    void* user_data = nullptr;
    std::uint64_t id = 0;  // the element's id value
    std::int16_t z_index = 0;
    Render_Command_Type type = Render_Command_Type::None;
};

// ---------------------------------------------------------------- errors

enum class Error_Type : std::uint8_t {
    Text_Measurement_Function_Not_Provided = 0,
    Arena_Capacity_Exceeded = 1,
    Elements_Capacity_Exceeded = 2,
    Text_Measurement_Capacity_Exceeded = 3,
    Duplicate_Id = 4,
    Floating_Container_Parent_Not_Found = 5,
    Percentage_Over_1 = 6,
    Internal_Error = 7,  // e.g. open and close calls that do not pair up
};

// The enumerator's name, e.g. "Duplicate_Id".
std::string_view error_type_name(Error_Type type);

struct Error_Data {
    Error_Type type = Error_Type::Internal_Error;
    std::string_view text;  // a fixed message
    void* user_data = nullptr;
};

struct Error_Handler {
    void (*function)(const Error_Data& error) = nullptr;
    void* user_data = nullptr;
};

// ---------------------------------------------------------------- context

// The fixed capacities of a context. Running out of elements reports
// Elements_Capacity_Exceeded and the frame goes on with what fits.
struct Limits {
    std::uint32_t max_elements = 8192;
};

struct Context;

// The bytes a context with these limits needs.
std::size_t min_memory_size(const Limits& limits = {});

// Builds a context inside `memory` (at least min_memory_size bytes, kept
// alive by the caller) and makes it current. Too small a block reports
// Arena_Capacity_Exceeded and gives nullptr.
Context* initialize(std::span<std::byte> memory, Dimensions layout_dimensions,
                    Error_Handler error_handler, const Limits& limits = {});

void set_current_context(Context* context);
Context* current_context();

void set_measure_text_function(Measure_Text_Function function, void* user_data);

// ---------------------------------------------------------------- per frame

// The size of the root of the next layout.
void set_layout_dimensions(Dimensions dimensions);
// The size given by the latest set_layout_dimensions, for views that choose
// an arrangement by the room they get.
Dimensions layout_dimensions();
// The size of one line of text as the measurement function gives it (zero
// when none is set), for views that choose an arrangement by their texts.
Dimensions measure_text(std::string_view text, const Text_Config& config);

// Feeds the pointer and computes the set of elements under it, against the
// boxes of the latest finished layout (so an element new in this frame is
// under the pointer from the next frame on). Clipping and floating layers
// are respected.
void set_pointer_state(Vector2 position, bool pointer_down);

// Moves scroll containers: `scroll_delta` (wheel) goes to the innermost
// container under the pointer that scrolls along a moved axis; with drag
// scrolling, a press on a container and a move drag its content along.
// Offsets are kept per id across frames and clamped to the content.
void update_scroll_containers(bool enable_drag_scrolling, Vector2 scroll_delta, float delta_time);

// An element under a point: in a floating layer or in the main tree, and
// beneath a floating layer that captures the pointer there (which hides it
// from set_pointer_state's set).
struct Element_Hit {
    std::uint64_t id = 0;
    bool floating = false;
    bool beneath = false;
};

// What one finished layout has under any point, kept as a value while the
// layouts after it are declared: a window judges a press by the picture that
// was on screen when the press was made, which may be older than the latest
// layout. Every element's box, the clip around it, its layer and whether it
// clips or scrolls. Taking it allocates (it is no part of declaring a frame).
struct Hit_Map {
    struct Node {
        std::uint64_t id = 0;     // 0: declared without one
        Bounding_Box box;
        Bounding_Box visible;     // the clip around it: x, y, right, bottom
        std::uint32_t end = 0;    // one past the last node of its subtree
        std::uint32_t parent = UINT32_MAX;
        bool floating = false;    // the root of a floating layer
        bool captures = false;    // a floating root that takes the pointer where it lies
        bool clips = false;
        bool scrolls_x = false;   // a scroll container (it clips, and has an id)
        bool scrolls_y = false;
        bool text = false;
        Vector2 scroll{0, 0};     // a scroll container's position the layout placed its content at
    };
    std::vector<Node> nodes;          // in declaration order: a parent before its children
    std::vector<std::uint32_t> roots;  // the main tree's root, then the floating roots by z-index

    // The position the scroll container `id` had in the map (0, 0 for an id
    // it does not hold as one).
    Vector2 scroll_of(std::uint64_t id) const {
        for (const Node& n : nodes) {
            if (n.id == id && (n.scrolls_x || n.scrolls_y)) return n.scroll;
        }
        return {0, 0};
    }
};

// The latest finished layout's map (empty while none is held or one is
// declared); `out` keeps its room for the next.
void take_hit_map(Hit_Map& out);

// How far a scroll container's content has moved since a map was taken (the
// container's position now less its position in the map).
struct Scroll_Move {
    std::uint64_t container = 0;
    Vector2 moved{0, 0};
};

// The elements under a point in a map, as set_pointer_state finds them (the
// topmost layer first, parents before children), and then those beneath a
// layer that captures the pointer there. The content of every container in
// `moved` lies moved by its amount: an element inside it is met where it
// then lies, within its container's clip and the clips that moved with it.
void visit_hit_map(const Hit_Map& map, Vector2 point, std::span<const Scroll_Move> moved,
                   void (*visit)(const Element_Hit& hit, void* user), void* user);

// The scroll container that a wheel movement by `delta` at the point moves,
// in a map whose containers lie moved as `moved` says: the innermost one
// under the point (not beneath a layer that captures it) that scrolls along
// a moved axis, in the topmost layer that has one; 0 for none.
std::uint64_t scroll_container_at(const Hit_Map& map, Vector2 point, std::span<const Scroll_Move> moved,
                                  Vector2 delta);

// Moves a scroll container of the latest layout by `delta`, clamped to its
// content (the next layout places its content there); how far it moved
// (nothing for an id that is no scroll container).
Vector2 scroll_container_by(std::uint64_t container, Vector2 delta);

void begin_layout();

// Lays out the declared tree. The commands hold the main tree in declaration
// order, then the floating layers by z-index (declaration order for equal
// z-indices). Valid until the next begin_layout. A frame that declares what
// the frame before declared is not laid out anew: its sizes and positions,
// and when nothing drawn changed its commands, are the frame before's.
std::span<const Render_Command> end_layout();

// ---------------------------------------------------------------- declaring

// Opens an element (as a child of the open element). Its configuration may
// follow with configure_open_element, so that hovered() can choose colours.
void open_element(Element_Id id = {});
// Sets the open element's configuration; `declaration.id` is not used.
void configure_open_element(const Element_Declaration& declaration);
// open_element(declaration.id) followed by configure_open_element(declaration).
void open_element(const Element_Declaration& declaration);
void close_element();

// A text element inside the open element. The text is copied into the frame.
void text(std::string_view text, const Text_Config& config);

// Whether the pointer is over the open element (in the latest finished layout).
bool hovered();

// The current scroll offset of the open element, (0, 0) when it is no
// scroll container (yet). Offsets are zero or negative.
Vector2 get_scroll_offset();

// Opens an element for the lifetime of the scope:
//   { clay::Element card({.id = clay::make_id("Card"), .layout = {...}}); children... }
// or, when the look depends on hover:
//   { clay::Element b(clay::make_id("btn_save")); b.configure({.background_color = clay::hovered() ? x : y}); }
class Element {
public:
    explicit Element(const Element_Declaration& declaration) { open_element(declaration); }
    explicit Element(Element_Id id) { open_element(id); }
    void configure(const Element_Declaration& declaration) { configure_open_element(declaration); }
    ~Element() { close_element(); }
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
};

// ---------------------------------------------------------------- queries

// Whether the pointer is over the element with this id (the set computed by
// set_pointer_state).
bool pointer_over(Element_Id id);

struct Element_Data {
    Bounding_Box bounding_box;
    bool found = false;
};

// The element's box in the latest finished layout (found false while the
// next layout is being declared, and for ids it does not hold).
Element_Data get_element_data(Element_Id id);

// Calls `visit` with the id of every element of the latest finished layout
// that was declared with one, in declaration order. The ids' labels are the
// frame's copies. For checks of what a frame declared (nothing is called
// while a layout is being declared).
void visit_element_ids(void (*visit)(const Element_Id& id, void* user), void* user);

struct Scroll_Container_Data {
    Vector2 scroll_position;  // zero or negative, as passed to the children
    Dimensions container_dimensions;
    Dimensions content_dimensions;
    bool found = false;
};

Scroll_Container_Data get_scroll_container_data(Element_Id id);

// Moves a scroll container that the latest layout declared to a position
// (zero or negative, as get_scroll_offset gives it); the next layout uses
// it, clamped to the content when that layout finishes. Nothing for an id
// that is no scroll container.
void set_scroll_position(Element_Id id, Vector2 position);

}  // namespace inkloom::clay
