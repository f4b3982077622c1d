#pragma once
// The editor's colour adjustments and filter presets, applied to CPU images.

#include "editor/editor_types.h"
#include "editor/rgba_image.h"

namespace inkloom {

// Brightness, contrast and saturation 0, white tint of amount 0, no filter.
Color_Adjustments editor_default_adjustments();

// Writes the preset values of the filter that adj.filter holds; None keeps
// every value.
void editor_apply_filter_preset(Color_Adjustments& adj);

// Each keeps the alpha channel. brightness adds 255 * b (truncated) to each
// colour channel; contrast scales around mid-grey by (1 + c)^2; saturation
// moves each channel away from (s > 0) or towards (s < 0) the pixel's grey;
// the tint multiplies each channel by the tint colour weighed by amount.
void adjust_brightness(Rgba_Image& image, float brightness);
void adjust_contrast(Rgba_Image& image, float contrast);
void adjust_saturation(Rgba_Image& image, float saturation);
void apply_tint(Rgba_Image& image, Color tint, float amount);

// All four, in that order, skipping the neutral ones.
void apply_color_adjustments(Rgba_Image& image, const Color_Adjustments& adj);

// Draws layer over base with alpha blending (both the same size).
void draw_layer_over(Rgba_Image& base, const Rgba_Image& layer);

}  // namespace inkloom
