/*
 * Checks that place_readouts lays texts left to right, 10 pixels apart, within a room. It cuts the
 * first text that does not fit with "..." and leaves out any after it. The measure used here
 * counts 6 pixels a byte.
 */
#include "editor/toolbar_readouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

// Six pixels a byte.
float six_a_byte(std::string_view text) { return 6.0f * static_cast<float>(text.size()); }

struct Case {
    const char* name;
    float end;  // the room runs from 0 to end
    std::vector<std::string> shown;
    std::vector<float> xs;
};

// Size (7 bytes, 42 px), zoom (10 bytes, 60 px) and the pen's pressure (6
// bytes, 36 px), 10 apart.
TEST(Toolbar_Readouts, TheFirstReadoutThatDoesNotFitIsCutWithDots) {
    const std::vector<std::string> texts{"Size: 4", "Zoom: 100%", "P: 50%"};
    // At end 155 the third text starts at 122 and has 33 pixels, and "P:..." is 30. At end 60 the
    // second has 8 pixels, too few for 18 pixels of dots, so the first takes them, and "Size:
    // 4..." is exactly 60.
    const Case cases[] = {
        {"all fit", 200, {"Size: 4", "Zoom: 100%", "P: 50%"}, {0, 52, 122}},
        {"the last is cut", 155, {"Size: 4", "Zoom: 100%", "P:..."}, {0, 52, 122}},
        {"the second is cut, the third left out", 100, {"Size: 4", "Zoom:..."}, {0, 52}},
        {"no room for dots at the second: the first is cut", 60, {"Size: 4..."}, {0}},
        {"just the dots", 20, {"..."}, {0}},
        {"no room at all", 10, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed_Readout> placed = place_readouts(texts, 0, c.end, six_a_byte);
        ASSERT_EQ(placed.size(), c.shown.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].text, c.shown[i]);
            EXPECT_FLOAT_EQ(placed[i].x, c.xs[i]);
            EXPECT_EQ(placed[i].source, i);
            EXPECT_LE(placed[i].x + six_a_byte(placed[i].text), c.end);
        }
    }
}

}  // namespace
}  // namespace inkloom
