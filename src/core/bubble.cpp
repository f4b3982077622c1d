/*
 * Sizes speech bubbles from their text length and style, then places them inside a panel by bubble
 * type, relative to a speaker point. auto_place_panel_bubbles builds one bubble per dialogue line
 * and spreads the speaker points across the panel by each speaker's index among the characters
 * present. It hands each bubble to auto_place_bubble, which sizes it with calculate_bubble_size,
 * then staggers it and appends a fixed caption box last. Every position is clamped with clampf so
 * that bubbles keep margins from the panel edges.
 */
#include "core/bubble.h"

#include <string>

namespace inkloom {

float clampf(float v, float minv, float maxv) {
    if (v < minv) return minv;
    if (v > maxv) return maxv;
    return v;
}

Size calculate_bubble_size(std::string_view text, const Speech_Bubble_Style& style) {
    const float char_width = 0.6f * style.font_size;
    const float char_height = 1.4f * style.font_size;
    const auto length = static_cast<float>(text.size());
    float lines = length / 25.0f;
    if (lines < 1.0f) lines = 1.0f;
    // The width is kept between 100 and 300: a 3-byte text computes 25.2+24 = 49.2 and is widened
    // to 100.
    const float width = clampf(length * char_width / lines + 2.0f * style.padding, 100.0f, 300.0f);
    const float height = lines * char_height + 2.0f * style.padding + 20.0f;
    return Size{width, height};
}

Speech_Bubble auto_place_bubble(const Speech_Bubble& bubble, float panel_w, float panel_h, Position speaker_pos) {
    Speech_Bubble out = bubble;
    const Size size = calculate_bubble_size(bubble.text, bubble.style);
    out.size = size;
    float sx = speaker_pos.x;
    float sy = speaker_pos.y;
    // An exact (0, 0) speaker point counts as unset and becomes half the width and 70 percent of
    // the height: (200, 210) in a 400 by 300 panel.
    if (sx == 0.0f && sy == 0.0f) {
        sx = 0.5f * panel_w;
        sy = 0.7f * panel_h;
    }
    const float w = size.width;
    const float h = size.height;
    switch (bubble.type) {
        case Bubble_Type::Normal:
        case Bubble_Type::Whisper:
            // Centres the bubble on the speaker with its bottom 30 pixels above the speaker point,
            // keeping 20 pixels from the left, right and top edges and 10 from the bottom.
            // Example: a 400 by 300 panel, speaker (200, 210) and a 234 by 83.2 bubble give x = 83
            // (range 20..146) and y = 96.8 (range 20..206.8).
            out.position = {clampf(sx - w / 2.0f, 20.0f, panel_w - w - 20.0f),
                            clampf(sy - h - 30.0f, 20.0f, panel_h - h - 10.0f)};
            out.tail_target = {sx, sy - 20.0f};
            out.tail_direction = "bottom";
            break;
        case Bubble_Type::Thought:
            // Thought bubbles sit 10 pixels higher than normal ones; the tail is the same.
            out.position = {clampf(sx - w / 2.0f, 20.0f, panel_w - w - 20.0f),
                            clampf(sy - h - 40.0f, 20.0f, panel_h - h - 10.0f)};
            out.tail_target = {sx, sy - 20.0f};
            out.tail_direction = "bottom";
            break;
        case Bubble_Type::Shout: {
            // Shout bubbles grow by 10 percent in both directions, replacing the size set above,
            // and keep only 10-pixel margins.
            const float big_w = 1.1f * w;
            const float big_h = 1.1f * h;
            out.size = {big_w, big_h};
            out.position = {clampf(sx - big_w / 2.0f, 10.0f, panel_w - big_w - 10.0f),
                            clampf(sy - big_h - 30.0f, 10.0f, panel_h - big_h - 10.0f)};
            out.tail_target = {sx, sy - 10.0f};
            out.tail_direction = "bottom";
            break;
        }
        case Bubble_Type::Narration:
            // Narration ignores the speaker: it spans 80 percent of the width from 10 percent in,
            // 20 pixels from the top, and keeps the input bubble's tail_target.
            out.size = {0.8f * panel_w, h};
            out.position = {0.1f * panel_w, 20.0f};
            out.tail_direction = "bottom";
            break;
        case Bubble_Type::Sound_Effect:
            // Sound effects start 20 pixels right of the speaker and sit 50 pixels above it, with
            // the tail direction bottom-left.
            out.position = {clampf(sx + 20.0f, 10.0f, panel_w - w - 10.0f),
                            clampf(sy - h - 50.0f, 10.0f, panel_h - h - 10.0f)};
            out.tail_target = {sx + 30.0f, sy - 30.0f};
            out.tail_direction = "bottom-left";
            break;
    }
    return out;
}

std::vector<Speech_Bubble> auto_place_panel_bubbles(const Panel& panel, float panel_w, float panel_h) {
    std::vector<Speech_Bubble> bubbles;
    if (panel.dialogue.empty() && panel.caption.empty()) return bubbles;
    const std::size_t present = panel.characters_present.size();
    for (std::size_t i = 0; i < panel.dialogue.size(); ++i) {
        const Dialogue& line = panel.dialogue[i];
        // A speaker not listed among the characters present keeps index 0 and is placed like the
        // first character.
        std::size_t speaker_index = 0;
        for (std::size_t k = 0; k < present; ++k) {
            if (panel.characters_present[k] == line.speaker_id) {
                speaker_index = k;
                break;
            }
        }
        float sx = 0.5f * panel_w;
        // With several characters present, the speaker points divide the width evenly: three
        // characters in a 400-pixel panel give x = 100, 200 and 300. With one character or none,
        // the speaker stands at the centre.
        if (present > 1) {
            sx = panel_w / static_cast<float>(present + 1) * static_cast<float>(speaker_index + 1);
        }
        const float sy = 0.75f * panel_h;
        // The id depends only on the panel id and the line index, so placing the same panel twice
        // yields the same ids; position and size are overwritten by auto_place_bubble.
        const Speech_Bubble fresh{
            .id = "bubble_" + panel.panel_id + "_" + std::to_string(i),
            .panel_id = panel.panel_id,
            .type = line.bubble_type,
            .text = line.text,
            .position = {0.0f, 0.0f},
            .size = {100.0f, 50.0f},
            .tail_direction = "bottom",
            .tail_target = {sx, sy},
            .style = DEFAULT_BUBBLE_STYLE,
            .speaker_id = line.speaker_id,
        };
        Speech_Bubble placed = auto_place_bubble(fresh, panel_w, panel_h, Position{sx, sy});
        // Each later line is lifted 10 pixels more (the line at index 2 by 20), so lines of one
        // speaker are staggered. It is then clamped again with 10-pixel margins on every side.
        placed.position.y = clampf(placed.position.y - 10.0f * static_cast<float>(i), 10.0f,
                                   panel_h - placed.size.height - 10.0f);
        placed.position.x = clampf(placed.position.x, 10.0f, panel_w - placed.size.width - 10.0f);
        bubbles.push_back(std::move(placed));
    }
    if (!panel.caption.empty()) {
        // The caption box has a fixed 40-pixel height, is not sized from its text, and always
        // follows every dialogue bubble.
        bubbles.push_back(Speech_Bubble{
            .id = "caption_" + panel.panel_id,
            .panel_id = panel.panel_id,
            .type = Bubble_Type::Narration,
            .text = panel.caption,
            .position = {0.1f * panel_w, 20.0f},
            .size = {0.8f * panel_w, 40.0f},
            .tail_direction = "bottom",
            .tail_target = {0.5f * panel_w, 60.0f},
            .style = CAPTION_BUBBLE_STYLE,
            .speaker_id = "",
        });
    }
    return bubbles;
}

}  // namespace inkloom
