// Render commands to drawing operations: rounding, roundness, border bars
// and rings, image fitting, scissors, texts and the lite image trace.

#include <gtest/gtest.h>

#include <ostream>

#include "gui/bridge/clay_bridge.h"
#include "gui/bridge/draw_operations.h"

namespace inkloom::gui {
namespace {

using clay::Render_Command;
using clay::Render_Command_Type;

// The command carries only a type and a box; each helper below fills in the data its type needs.
Render_Command command(Render_Command_Type type, clay::Bounding_Box box) {
    Render_Command c;
    c.type = type;
    c.bounding_box = box;
    return c;
}

// The colour is fixed, so the expected operations depend only on the box and the radius.
Render_Command rectangle(clay::Bounding_Box box, clay::Corner_Radius radius) {
    Render_Command c = command(Render_Command_Type::Rectangle, box);
    c.data.rectangle = {{10, 20, 30, 255}, radius};
    return c;
}

// The same radius is applied to all four corners; only the widths vary per side.
Render_Command border(clay::Bounding_Box box, float radius, clay::Border_Width width) {
    Render_Command c = command(Render_Command_Type::Border, box);
    c.data.border = {{38, 38, 56, 255}, clay::Corner_Radius::all(radius), width};
    return c;
}

Render_Command image(clay::Bounding_Box box, const Texture2D* texture) {
    Render_Command c = command(Render_Command_Type::Image, box);
    c.data.image.image_data = texture;
    return c;
}

// The trace is thrown away unless a string is passed in. In the default options the second field
// is false, which leaves the trace empty.
std::vector<Draw_Op> ops_of(std::initializer_list<Render_Command> commands, std::string* trace = nullptr,
                            Draw_Options options = {3, false}) {
    std::vector<Render_Command> list(commands);
    std::vector<Draw_Op> ops;
    std::string ignored;
    append_draw_operations(list, options, ops, trace != nullptr ? *trace : ignored);
    return ops;
}

// A compact description of one operation, for comparing lists.
std::string describe(const Draw_Op& op) {
    // `%g` prints 1.5 as "1.5" and 0.5 as "0.5", so the expected strings stay short. Text longer
    // than the buffer is cut off.
    char s[200];
    switch (op.kind) {
        case Draw_Kind::Rectangle: std::snprintf(s, sizeof s, "rect %d,%d %dx%d", op.x, op.y, op.width, op.height); break;
        case Draw_Kind::Rounded_Rectangle:
            std::snprintf(s, sizeof s, "rounded %g,%g %gx%g r=%g seg=%d", op.rect.x, op.rect.y, op.rect.width,
                          op.rect.height, op.roundness, op.segments);
            break;
        case Draw_Kind::Ring:
            std::snprintf(s, sizeof s, "ring %g,%g %g..%g %g..%g seg=%d", op.center.x, op.center.y, op.inner_radius,
                          op.outer_radius, op.start_angle, op.end_angle, op.segments);
            break;
        case Draw_Kind::Text:
            std::snprintf(s, sizeof s, "text '%.*s' font=%d at %g,%g size=%g spacing=%g", static_cast<int>(op.text.size()),
                          op.text.data(), op.font_id, op.position.x, op.position.y, op.font_size, op.spacing);
            break;
        case Draw_Kind::Texture:
            std::snprintf(s, sizeof s, "texture %u at %g,%g scale=%g", op.texture.id, op.position.x, op.position.y,
                          op.scale);
            break;
        case Draw_Kind::Scissor_Begin:
            std::snprintf(s, sizeof s, "scissor %d,%d %dx%d", op.x, op.y, op.width, op.height);
            break;
        case Draw_Kind::Scissor_End: std::snprintf(s, sizeof s, "scissor end"); break;
    }
    return s;
}

std::vector<std::string> describe_all(const std::vector<Draw_Op>& ops) {
    std::vector<std::string> out;
    for (const Draw_Op& op : ops) out.push_back(describe(op));
    return out;
}

// For the wide texture in a 100x100 box at 10,20, the scale is min(100/200, 100/100) = 0.5. That
// gives 100x50, centred (100 - 50) / 2 = 25 below the top, at y = 45.
const Texture2D wide_texture{.id = 7, .width = 200, .height = 100, .mipmaps = 1, .format = 7};
// A zero width makes this texture one that draws nothing.
const Texture2D empty_texture{.id = 9, .width = 0, .height = 100, .mipmaps = 1, .format = 7};

struct Draw_Case {
    const char* name;
    Render_Command command;
    std::vector<std::string> ops;
};

// This lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const Draw_Case& c, std::ostream* os) { *os << c.name; }

// Rounding goes half away from zero: 10.5 becomes 11 and 20.4 becomes 20. Roundness is the radius
// over half the shorter side, so 14 / (28 / 2) = 1 and 10 / (40 / 2) = 0.5, and it is capped at 1.
// For a border of width 1 and radius 14 in a 100x50 box, the bars skip the corners (height 50 - 28
// = 22, width 100 - 28 = 72) and each ring runs from 14 - 1 = 13 to 14. A width of 3 over radius 2
// clamps the inner radius to 0.
const Draw_Case draw_cases[] = {
    {"square rectangle rounded to whole pixels, halves away from zero",
     rectangle({10.5f, 20.4f, 30.5f, 40.6f}, {}), {"rect 11,20 31x41"}},
    {"only the top-left radius counts", rectangle({0, 0, 50, 28}, {0, 5, 5, 5}), {"rect 0,0 50x28"}},
    {"radius half the shorter side gives roundness 1", rectangle({1.5f, 2, 100, 28}, clay::Corner_Radius::all(14)),
     {"rounded 1.5,2 100x28 r=1 seg=8"}},
    {"a larger radius stays fully rounded", rectangle({0, 0, 100, 28}, clay::Corner_Radius::all(40)),
     {"rounded 0,0 100x28 r=1 seg=8"}},
    {"a small radius", rectangle({0, 0, 100, 40}, clay::Corner_Radius::all(10)), {"rounded 0,0 100x40 r=0.5 seg=8"}},
    {"border of width 1 and radius 14: shortened bars and four quarter rings",
     border({0, 0, 100, 50}, 14, clay::Border_Width::outside(1)),
     {"rect 0,14 1x22", "rect 99,14 1x22", "rect 14,0 72x1", "rect 14,49 72x1", "ring 14,14 13..14 180..270 seg=10",
      "ring 86,14 13..14 270..360 seg=10", "ring 14,36 13..14 90..180 seg=10", "ring 86,36 13..14 0.1..90 seg=10"}},
    {"bottom border of width 2 and radius 6: bottom bar, thick bottom rings, empty top rings",
     border({0, 0, 80, 30}, 6, {0, 0, 0, 2, 0}),
     {"rect 6,28 68x2", "ring 6,6 6..6 180..270 seg=10", "ring 74,6 6..6 270..360 seg=10",
      "ring 6,24 4..6 90..180 seg=10", "ring 74,24 4..6 0.1..90 seg=10"}},
    {"border with radius 0 draws no rings", border({0, 0, 10, 10}, 0, clay::Border_Width::outside(2)),
     {"rect 0,0 2x10", "rect 8,0 2x10", "rect 0,0 10x2", "rect 0,8 10x2"}},
    {"border wider than its radius fills the corner", border({0, 0, 20, 20}, 2, {0, 0, 3, 0, 0}),
     {"rect 2,0 16x3", "ring 2,2 0..2 180..270 seg=10", "ring 18,2 0..2 270..360 seg=10", "ring 2,18 2..2 90..180 seg=10",
      "ring 18,18 2..2 0.1..90 seg=10"}},
    {"200x100 texture in a 100x100 box: half size, 25 below the top", image({10, 20, 100, 100}, &wide_texture),
     {"texture 7 at 10,45 scale=0.5"}},
    {"a box 1 pixel wide shows no image", image({0, 0, 1, 100}, &wide_texture), {}},
    {"a texture without size shows nothing", image({0, 0, 100, 100}, &empty_texture), {}},
    {"scissor box rounded", command(Render_Command_Type::Scissor_Start, {10.5f, 0.4f, 99.5f, 50}),
     {"scissor 11,0 100x50"}},
    {"scissor end", command(Render_Command_Type::Scissor_End, {}), {"scissor end"}},
    {"overlay start fills the box; end, custom and none draw nothing",
     command(Render_Command_Type::Overlay_Color_Start, {0, 0, 10, 10}), {"rect 0,0 10x10"}},
    {"overlay end", command(Render_Command_Type::Overlay_Color_End, {0, 0, 10, 10}), {}},
    {"custom", command(Render_Command_Type::Custom, {0, 0, 10, 10}), {}},
    {"none", command(Render_Command_Type::None, {0, 0, 10, 10}), {}},
};

class Draw_Operations_Test : public ::testing::TestWithParam<Draw_Case> {};

TEST_P(Draw_Operations_Test, CommandGivesTheseOperations) {
    EXPECT_EQ(describe_all(ops_of({GetParam().command})), GetParam().ops);
}

// Parameter names may hold only letters, digits and underscores, so every other character becomes
// '_'.
INSTANTIATE_TEST_SUITE_P(Commands, Draw_Operations_Test, ::testing::ValuesIn(draw_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// The text keeps its unrounded position of 10.25,5.5. The copy whose font id is 3 yields no
// operation at all.
TEST(Draw_Text_Test, TextAtItsUnroundedPlaceOnlyWithAKnownFont) {
    Render_Command known = command(Render_Command_Type::Text, {10.25f, 5.5f, 40, 14});
    known.data.text = {"Save", {240, 240, 248, 255}, 1, 14, 1, 0};
    Render_Command unknown = known;
    unknown.data.text.font_id = 3;
    const std::vector<Draw_Op> ops = ops_of({known, unknown});
    EXPECT_EQ(describe_all(ops), (std::vector<std::string>{"text 'Save' font=1 at 10.25,5.5 size=14 spacing=1"}));
    EXPECT_EQ(ops[0].color.r, 240);
}

// Each image command is traced, including the 1-pixel box: its scale is 1/200 = 0.005, giving dh =
// 0.5 and oy = (100 - 0.5) / 2 = 49.75, printed as 49.8. The sizeless texture gets an IMG_SKIP
// line. With tracing off, nothing is written.
TEST(Draw_Image_Trace_Test, LiteTracesEveryImageCommandBeforeTheSizeTest) {
    std::string trace;
    ops_of({image({10, 20, 100, 100}, &wide_texture), image({0, 0, 1, 100}, &wide_texture),
            image({0, 0, 5, 5}, &empty_texture)},
           &trace, {3, true});
    const std::string expected_prefix =
        "IMG: tid=7 tex=200x100 bnd=100.0x100.0+10.0+20.0 sc=0.5000 dw=100.0 dh=50.0 ox=10.0 oy=45.0\n"
        "IMG: tid=7 tex=200x100 bnd=1.0x100.0+0.0+0.0 sc=0.0050 dw=1.0 dh=0.5 ox=0.0 oy=49.8\n"
        "IMG_SKIP: tex=";
    EXPECT_EQ(trace.substr(0, expected_prefix.size()), expected_prefix);
    EXPECT_NE(trace.find(" id=9 size=0x100\n"), std::string::npos);
    std::string quiet;
    ops_of({image({10, 20, 100, 100}, &wide_texture)}, &quiet, {3, false});
    EXPECT_TRUE(quiet.empty());
}

TEST(Color_Test, ComponentsAreTruncatedToTheirLowEightBits) {
    // Each component is truncated toward zero and then keeps its low eight bits, so 99.99 gives 99
    // and 256 wraps to 0.
    const Color c = clay_color_to_rl({255.9f, 0.5f, 99.99f, 256});
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 99);
    EXPECT_EQ(c.a, 0);
}

}  // namespace
}  // namespace inkloom::gui
