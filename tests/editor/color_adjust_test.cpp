/*
 * Checks apply_color_adjustments, the filter presets and draw_layer_over against exact pixel
 * values on small one-row images. Each case builds a fresh row with image_row and compares the
 * whole pixel vector, so no case affects another. A preset takes two calls:
 * editor_apply_filter_preset fills the adjustment fields from adj.filter, then
 * apply_color_adjustments applies those fields to the image. A preset overwrites only the fields
 * it sets.
 */
#include "editor/color_adjust.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace inkloom {
namespace {

using test::image_row;

// The three pixels have different alphas (255, 128 and 200); every expected row keeps these
// alphas, showing that the adjustments change only the colour channels.
const std::vector<Color> SAMPLE = {{200, 100, 50, 255}, {20, 240, 40, 128}, {70, 150, 230, 200}};

struct Adjust_Case {
    const char* name;
    Color_Adjustments adj;
    std::vector<Color> expected;
};

// Builds adjustments with no filter; the tint defaults to white at amount 0, so only the given
// brightness, contrast and saturation take effect.
Color_Adjustments with(float brightness, float contrast, float saturation, Color tint = {255, 255, 255, 255},
                       float tint_amount = 0) {
    return {brightness, contrast, saturation, tint, tint_amount, Color_Filter::None};
}

TEST(Color_Adjustments, EachAdjustmentOnAKnownImage) {
    // The expected rows add 12 for brightness +0.05 and 25 for +0.1, which is 0.05 and 0.1 of 255
    // with the fraction dropped; 240 + 25 would be 265, so it is held at 255.
    const Adjust_Case cases[] = {
        {"neutral", editor_default_adjustments(), SAMPLE},
        {"brightness +0.05 adds 12", with(0.05f, 0, 0), {{212, 112, 62, 255}, {32, 252, 52, 128}, {82, 162, 242, 200}}},
        {"brightness -0.05 takes 12", with(-0.05f, 0, 0), {{188, 88, 38, 255}, {8, 228, 28, 128}, {58, 138, 218, 200}}},
        {"brightness clamps", with(0.1f, 0, 0), {{225, 125, 75, 255}, {45, 255, 65, 128}, {95, 175, 255, 200}}},
        {"contrast -1 is flat grey",
         with(0, -1, 0),
         {{127, 127, 127, 255}, {127, 127, 127, 128}, {127, 127, 127, 200}}},
        {"saturation -1 is grey", with(0, 0, -1), {{124, 124, 124, 255}, {151, 151, 151, 128}, {135, 135, 135, 200}}},
        {"saturation -0.3 blends 30% grey",
         with(0, 0, -0.3f),
         {{177, 107, 72, 255}, {59, 213, 73, 128}, {90, 146, 202, 200}}},
        {"saturation +0.5 moves away from grey",
         with(0, 0, 0.5f),
         {{238, 88, 13, 255}, {0, 255, 0, 128}, {37, 157, 255, 200}}},
        {"tint keeps alpha",
         with(0, 0, 0, {255, 200, 150, 255}, 0.5f),
         {{200, 89, 40, 255}, {20, 214, 32, 128}, {70, 134, 183, 200}}},
        {"tint amount 0 leaves the image", with(0, 0, 0, {0, 0, 0, 255}, 0), SAMPLE},
    };
    // The image is built anew for each case because apply_color_adjustments changes it in place.
    for (const Adjust_Case& c : cases) {
        Rgba_Image image = image_row(SAMPLE);
        apply_color_adjustments(image, c.adj);
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
}

TEST(Color_Adjustments, EveryPresetOnAKnownImage) {
    const std::vector<std::pair<Color_Filter, std::vector<Color>>> cases = {
        {Color_Filter::None, SAMPLE},
        {Color_Filter::Vintage, {{173, 87, 44, 255}, {44, 215, 47, 128}, {67, 133, 194, 200}}},
        {Color_Filter::Noir, {{80, 80, 80, 255}, {150, 150, 150, 128}, {101, 101, 101, 200}}},
        {Color_Filter::Cool_Tone, {{192, 97, 50, 255}, {22, 235, 43, 128}, {68, 146, 230, 200}}},
        {Color_Filter::Warm_Tone, {{212, 109, 59, 255}, {36, 238, 53, 128}, {84, 158, 228, 200}}},
        {Color_Filter::High_Contrast, {{255, 55, 0, 255}, {0, 255, 0, 128}, {0, 187, 255, 200}}},
        {Color_Filter::Faded, {{169, 130, 110, 255}, {105, 186, 112, 128}, {122, 152, 181, 200}}},
        {Color_Filter::Dramatic, {{234, 0, 0, 255}, {0, 249, 0, 128}, {0, 86, 255, 200}}},
    };
    for (const auto& [filter, expected] : cases) {
        // Each preset starts from the defaults so that no field set by an earlier case carries
        // over.
        Color_Adjustments adj = editor_default_adjustments();
        adj.filter = filter;
        editor_apply_filter_preset(adj);
        Rgba_Image image = image_row(SAMPLE);
        apply_color_adjustments(image, adj);
        EXPECT_EQ(image.pixels, expected) << "filter " << static_cast<int>(filter);
    }
}

TEST(Color_Adjustments, PresetsKeepWhatTheyDoNotSet) {
    // Noir after Vintage keeps Vintage's tint colour but drops its amount;
    // None keeps every value.
    Color_Adjustments adj = editor_default_adjustments();
    adj.filter = Color_Filter::Vintage;
    editor_apply_filter_preset(adj);
    adj.filter = Color_Filter::Noir;
    editor_apply_filter_preset(adj);
    EXPECT_EQ(adj.tint_color, (Color{255, 230, 180, 255}));
    EXPECT_EQ(adj.tint_amount, 0);
    EXPECT_FLOAT_EQ(adj.saturation, -1);

    // The snapshot is taken after Noir, so the checks below compare against the values Noir left.
    const Color_Adjustments before = adj;
    adj.filter = Color_Filter::None;
    editor_apply_filter_preset(adj);
    EXPECT_EQ(adj.brightness, before.brightness);
    EXPECT_EQ(adj.contrast, before.contrast);
    EXPECT_EQ(adj.saturation, before.saturation);
    EXPECT_EQ(adj.tint_color, before.tint_color);
    EXPECT_EQ(adj.tint_amount, before.tint_amount);
}

TEST(Color_Adjustments, LayerOverBase) {
    Rgba_Image base = image_row({{10, 20, 30, 255}, {10, 20, 30, 255}, {0, 0, 0, 0}, {100, 100, 100, 255}});
    const Rgba_Image layer = image_row({{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
    // The layer's transparent pixel leaves the base pixel as it was, and its opaque pixels replace
    // the base even where the base is transparent. The half-transparent white over grey 100 gives
    // 100 + 155 x 128 / 255, about 177.8, rounded to 178, with alpha 255.
    draw_layer_over(base, layer);
    EXPECT_EQ(base.pixels, (std::vector<Color>{{10, 20, 30, 255}, {255, 0, 0, 255}, {0, 0, 255, 255},
                                                {178, 178, 178, 255}}));
}

}  // namespace
}  // namespace inkloom
