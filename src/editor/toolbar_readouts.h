#pragma once
// The editor toolbar's readouts (brush size, zoom, pen pressure) in a bar
// too narrow for their own places: laid one after another in the room left
// before the Adjust button, the first one that does not fit whole cut with
// "...", so the user sees that something is cut.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace inkloom {

struct Placed_Readout {
    std::size_t source = 0;  // which readout it shows, as its index in the list given
    std::string text;        // the readout, or its cut form ending in "..."
    float x = 0;
};

inline constexpr std::string_view READOUT_CUT_MARK = "...";
inline constexpr float READOUT_GAP = 10;

// The readouts from x on, READOUT_GAP apart, none past end; measure gives a
// text's drawn width. A readout that does not fit whole shows the longest
// start of it that fits followed by "..." and the ones after it are left
// out; when not even "..." fits at its place, the readout before it is cut
// instead. Nothing is placed when "..." alone does not fit at x.
std::vector<Placed_Readout> place_readouts(const std::vector<std::string>& texts, float x, float end,
                                           const std::function<float(std::string_view)>& measure);

}  // namespace inkloom
