// A picture decoded for the editor comes out as RGBA pixels whatever the
// channels of its file: grey, grey and alpha, RGB and RGBA at 8 bits are
// spread byte by byte (raylib's own conversion takes a copy of four floats a
// pixel, seconds for a large picture), 16-bit ones through raylib. The
// editor writes an opaque picture as RGB and any other as RGBA, never larger
// than encoded_png_max_bytes says.

#include "editor/rgba_image.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "shared/png_data.h"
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

// Pixels that do not compress: every channel random, alpha too unless opaque.
Rgba_Image noise(int width, int height, bool opaque, unsigned seed) {
    std::mt19937 random(seed);
    Rgba_Image image = make_rgba_image(width, height, Color{0, 0, 0, 255});
    for (Color& c : image.pixels) {
        c.r = static_cast<unsigned char>(random());
        c.g = static_cast<unsigned char>(random());
        c.b = static_cast<unsigned char>(random());
        if (!opaque) c.a = static_cast<unsigned char>(random());
    }
    return image;
}

// An opaque picture is written without alpha, any other with it, and each
// reads back pixel for pixel. A photograph's noise, which no compression
// shrinks, once grew by a third as RGBA (a 4096 x 4096 picture of 50 MB
// became 67 MB, past the size limit it was then read with).
TEST(Rgba_Image_Encode, AnOpaquePictureIsWrittenWithoutAlpha) {
    Rgba_Image with_alpha = noise(40, 30, true, 1);
    with_alpha.at(39, 29).a = 254;
    struct Case {
        const char* name;
        Rgba_Image image;
        int colour_type;
    };
    const Case cases[] = {
        {"opaque noise", noise(40, 30, true, 2), 2},
        {"one pixel not opaque", with_alpha, 6},
        {"transparent", make_rgba_image(5, 7, Color{0, 0, 0, 0}), 6},
        {"one opaque pixel", make_rgba_image(1, 1, Color{9, 8, 7, 255}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel_Image_File file;
        file.bytes = encode_png(c.image);
        Png_Header header;
        ASSERT_TRUE(read_png_header(file.bytes, header));
        EXPECT_EQ(header.colour_type, c.colour_type);
        EXPECT_EQ(header.bit_depth, 8);
        EXPECT_EQ(png_data_problem(file.bytes), "");
        const Result<Rgba_Image> back = decode_rgba_image(file);
        ASSERT_TRUE(back.is_ok()) << back.error.message;
        EXPECT_EQ(back.value.width, c.image.width);
        EXPECT_EQ(back.value.pixels, c.image.pixels);
    }
}

// Noise is written at the most encoded_png_max_bytes allows, exactly (its
// rows stored), and a picture that compresses well below it; the bound for
// a number of pixels holds every shape of that many, the single column
// (a filter byte a pixel) the largest.
TEST(Rgba_Image_Encode, NoPictureIsWrittenLargerThanItsBound) {
    struct Case {
        int width, height;
        bool opaque;
    };
    // Rows that fill one stored block exactly (32,767 bytes), a row more,
    // and many blocks of tall, wide and square shapes.
    const Case cases[] = {{54, 151, false}, {54, 152, false}, {10, 1057, true}, {1, 20000, false},
                          {97, 61, true},   {300, 200, false}, {300, 200, true}, {20000, 2, false}};
    unsigned seed = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.opaque ? " opaque" : ""));
        const std::string png = encode_png(noise(c.width, c.height, c.opaque, ++seed));
        EXPECT_EQ(png.size(), encoded_png_max_bytes(c.width, c.height, c.opaque));
        EXPECT_LE(png.size(), encoded_png_max_bytes_within(static_cast<std::uint64_t>(c.width) * c.height));
        const Rgba_Image flat = make_rgba_image(c.width, c.height, Color{10, 200, 30, static_cast<unsigned char>(c.opaque ? 255 : 128)});
        EXPECT_LT(encode_png(flat).size(), encoded_png_max_bytes(c.width, c.height, c.opaque) / 10);
    }
    for (const std::uint64_t pixels : {std::uint64_t{7}, std::uint64_t{40000}, PANEL_IMAGE_MAX_PIXELS}) {
        for (std::uint64_t width = 1; width <= pixels; width = width * 3 + 1) {
            EXPECT_LE(encoded_png_max_bytes(width, pixels / width, false), encoded_png_max_bytes_within(pixels))
                << pixels << " pixels " << width << " wide";
        }
    }
}

}  // namespace
}  // namespace inkloom
