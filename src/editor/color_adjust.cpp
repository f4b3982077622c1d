/*
 * Colour operations on the pixels of an Rgba_Image. A preset table fills Color_Adjustments, four
 * in-place channel passes leave alpha untouched, and one layer can be composited over another.
 * apply_color_adjustments runs the passes in a fixed order: brightness, then contrast, then
 * saturation, then tint. Each pass works on the previous pass's output.
 */
#include "editor/color_adjust.h"

#include <algorithm>
#include <cmath>

namespace inkloom {

namespace {

// Rounds to nearest before clamping. For example, 255.6 becomes 255 and -0.4 becomes 0.
unsigned char clamp_channel(float v) {
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

template <typename F>
void for_each_color_channel(Rgba_Image& image, F f) {
    for (Color& c : image.pixels) {
        c.r = f(c.r);
        c.g = f(c.g);
        c.b = f(c.b);
    }
}

struct Preset {
    Color_Filter filter;
    float brightness, contrast, saturation;
    bool sets_tint_color;
    Color tint_color;
    float tint_amount;
};

constexpr Preset PRESETS[] = {
    {Color_Filter::Vintage, -0.05f, 0.1f, -0.3f, true, {255, 230, 180, 255}, 0.15f},
    {Color_Filter::Noir, -0.1f, 0.4f, -1.0f, false, {}, 0},
    {Color_Filter::Cool_Tone, 0, 0.05f, -0.1f, true, {180, 200, 255, 255}, 0.12f},
    {Color_Filter::Warm_Tone, 0.05f, 0.05f, -0.1f, true, {255, 200, 150, 255}, 0.15f},
    {Color_Filter::High_Contrast, 0, 0.5f, 0.2f, false, {}, 0},
    {Color_Filter::Faded, 0.1f, -0.2f, -0.4f, true, {240, 235, 220, 255}, 0.1f},
    {Color_Filter::Dramatic, -0.15f, 0.6f, 0.15f, true, {200, 180, 255, 255}, 0.08f},
};

}  // namespace

Color_Adjustments editor_default_adjustments() { return Color_Adjustments{}; }

void editor_apply_filter_preset(Color_Adjustments& adj) {
    for (const Preset& p : PRESETS) {
        if (p.filter != adj.filter) continue;
        adj.brightness = p.brightness;
        adj.contrast = p.contrast;
        adj.saturation = p.saturation;
        // Rows without a tint colour keep the previous tint_color but still set tint_amount to 0,
        // which turns the tint pass off.
        if (p.sets_tint_color) adj.tint_color = p.tint_color;
        adj.tint_amount = p.tint_amount;
        return;
    }
}

void adjust_brightness(Rgba_Image& image, float brightness) {
    // For example, brightness 0.5 gives b = 127 (127.5 truncated), so a channel of 200 clamps to
    // 255.
    const int b = static_cast<int>(255.0f * std::clamp(brightness, -1.0f, 1.0f));
    for_each_color_channel(image, [b](unsigned char c) {
        return static_cast<unsigned char>(std::clamp(c + b, 0, 255));
    });
}

void adjust_contrast(Rgba_Image& image, float contrast) {
    // The factor is (1 + c) squared. For example, c = 0.5 gives 2.25, and c = -1 gives 0, which
    // flattens every channel to 127.
    const float factor = (1.0f + std::clamp(contrast, -1.0f, 1.0f)) * (1.0f + std::clamp(contrast, -1.0f, 1.0f));
    for_each_color_channel(image, [factor](unsigned char c) {
        const float v = ((c / 255.0f - 0.5f) * factor + 0.5f) * 255.0f;
        // Truncates rather than rounds, unlike clamp_channel.
        return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
    });
}

void adjust_saturation(Rgba_Image& image, float saturation) {
    // Uses the standard luma weights for grey. keep = 0 (saturation -1) turns each pixel into its
    // grey, and keep = 2 (saturation +1) doubles each channel's distance from grey.
    const float keep = 1.0f + std::clamp(saturation, -1.0f, 1.0f);
    for (Color& c : image.pixels) {
        const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        c.r = clamp_channel(grey + (c.r - grey) * keep);
        c.g = clamp_channel(grey + (c.g - grey) * keep);
        c.b = clamp_channel(grey + (c.b - grey) * keep);
    }
}

void apply_tint(Rgba_Image& image, Color tint, float amount) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // Each multiplier lies between the tint channel's fraction and 1. For example, amount 0.15
    // with a blue tint of 180 gives 0.85 + 0.15 × 180/255 ≈ 0.956.
    const float mr = 1.0f - a + a * tint.r / 255.0f;
    const float mg = 1.0f - a + a * tint.g / 255.0f;
    const float mb = 1.0f - a + a * tint.b / 255.0f;
    for (Color& c : image.pixels) {
        c.r = clamp_channel(c.r * mr);
        c.g = clamp_channel(c.g * mg);
        c.b = clamp_channel(c.b * mb);
    }
}

void apply_color_adjustments(Rgba_Image& image, const Color_Adjustments& adj) {
    // These are exact-zero tests, so a value of 0 skips its pass entirely. A tint_amount of 0 or
    // below skips the tint.
    if (adj.brightness != 0) adjust_brightness(image, adj.brightness);
    if (adj.contrast != 0) adjust_contrast(image, adj.contrast);
    if (adj.saturation != 0) adjust_saturation(image, adj.saturation);
    if (adj.tint_amount > 0) apply_tint(image, adj.tint_color, adj.tint_amount);
}

void draw_layer_over(Rgba_Image& base, const Rgba_Image& layer) {
    // Images of different sizes leave base unchanged.
    if (layer.width != base.width || layer.height != base.height) return;
    for (std::size_t i = 0; i < base.pixels.size(); ++i) {
        const Color src = layer.pixels[i];
        // A fully transparent source pixel leaves dst as it is. A fully opaque one replaces dst,
        // alpha included.
        if (src.a == 0) continue;
        Color& dst = base.pixels[i];
        if (src.a == 255) {
            dst = src;
            continue;
        }
        // Source-over blending: dst keeps its alpha scaled by what the source lets through. For
        // example, half-opaque over opaque gives da 0.5 and out_a 1, an even mix. out_a is at
        // least sa, which is above 0 here.
        const float sa = src.a / 255.0f;
        const float da = dst.a / 255.0f * (1.0f - sa);
        const float out_a = sa + da;
        dst.r = clamp_channel((src.r * sa + dst.r * da) / out_a);
        dst.g = clamp_channel((src.g * sa + dst.g * da) / out_a);
        dst.b = clamp_channel((src.b * sa + dst.b * da) / out_a);
        dst.a = clamp_channel(out_a * 255.0f);
    }
}

}  // namespace inkloom
