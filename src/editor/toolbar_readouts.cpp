#include "editor/toolbar_readouts.h"

namespace inkloom {

namespace {

// The longest start of text that, followed by "...", fits in width; none
// when "..." alone does not fit. The cut falls between characters.
bool cut_to_fit(std::string_view text, float width, const std::function<float(std::string_view)>& measure,
                std::string& out) {
    for (std::size_t n = text.size() + 1; n-- > 0;) {
        if (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) continue;
        std::string candidate(text.substr(0, n));
        candidate += READOUT_CUT_MARK;
        if (measure(candidate) <= width) {
            out = std::move(candidate);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Placed_Readout> place_readouts(const std::vector<std::string>& texts, float x, float end,
                                           const std::function<float(std::string_view)>& measure) {
    std::vector<Placed_Readout> placed;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float w = measure(texts[i]);
        if (x + w <= end) {
            placed.push_back({i, texts[i], x});
            x += w + READOUT_GAP;
            continue;
        }
        // Cut here; where not even "..." fits, the readout before gives up
        // its end instead.
        std::string cut;
        if (cut_to_fit(texts[i], end - x, measure, cut)) {
            placed.push_back({i, std::move(cut), x});
            return placed;
        }
        while (!placed.empty()) {
            Placed_Readout last = std::move(placed.back());
            placed.pop_back();
            if (cut_to_fit(texts[last.source], end - last.x, measure, cut)) {
                placed.push_back({last.source, std::move(cut), last.x});
                return placed;
            }
        }
        return placed;
    }
    return placed;
}

}  // namespace inkloom
