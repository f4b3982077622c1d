// A picture decoded for the editor comes out as RGBA pixels whatever the
// channels of its file: grey, grey and alpha, RGB and RGBA at 8 bits are
// spread byte by byte (raylib's own conversion takes a copy of four floats a
// pixel, seconds for a large picture), 16-bit ones through raylib.

#include "editor/rgba_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_streams.h"

namespace inkloom {
namespace {

TEST(Rgba_Image_Decode, EveryKindOfPngPixelBecomesRgba) {
    // 16-bit samples: each byte twice, so the 8-bit value is exact.
    const auto wide = [](std::initializer_list<unsigned char> samples) {
        std::string out;
        for (const unsigned char s : samples) out += {static_cast<char>(s), static_cast<char>(s)};
        return out;
    };
    const auto bytes = [](std::initializer_list<unsigned char> samples) {
        return std::string(samples.begin(), samples.end());
    };
    struct Case {
        const char* name;
        int bit_depth;
        int colour_type;
        std::string row;  // two pixels
        std::vector<Color> pixels;
    };
    const Case cases[] = {
        {"grey", 8, 0, bytes({40, 200}), {{40, 40, 40, 255}, {200, 200, 200, 255}}},
        {"grey and alpha", 8, 4, bytes({40, 128, 200, 0}), {{40, 40, 40, 128}, {200, 200, 200, 0}}},
        {"RGB", 8, 2, bytes({10, 20, 30, 40, 50, 60}), {{10, 20, 30, 255}, {40, 50, 60, 255}}},
        {"RGBA", 8, 6, bytes({10, 20, 30, 128, 40, 50, 60, 7}), {{10, 20, 30, 128}, {40, 50, 60, 7}}},
        {"16-bit RGB", 16, 2, wide({10, 20, 30, 40, 50, 60}), {{10, 20, 30, 255}, {40, 50, 60, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel_Image_File file;
        file.bytes = test::png_with_data(2, 1, c.bit_depth, c.colour_type, false, test::zlib_stored('\0' + c.row));
        file.width = 2;
        file.height = 1;
        const Result<Rgba_Image> decoded = decode_rgba_image(file);
        ASSERT_TRUE(decoded.is_ok()) << decoded.error.message;
        ASSERT_EQ(decoded.value.width, 2);
        ASSERT_EQ(decoded.value.height, 1);
        for (int x = 0; x < 2; ++x) {
            const Color want = c.pixels[static_cast<std::size_t>(x)];
            const Color got = decoded.value.at(x, 0);
            EXPECT_TRUE(same_color(got, want)) << x << ": " << +got.r << "," << +got.g << "," << +got.b << ","
                                               << +got.a;
        }
    }
}

}  // namespace
}  // namespace inkloom
