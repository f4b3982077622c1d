#include "support/jpeg_streams.h"

#include <algorithm>

namespace inkloom::test {

namespace {

// A marker segment: 0xFF, the marker, the length (itself included) and the body.
std::string segment(unsigned marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

// SOI, the quantisation table, the frame header and the Huffman table.
std::string jpeg_head(std::uint32_t width, std::uint32_t height) {
    std::string out("\xff\xd8", 2);
    out += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));  // table 0, all ones
    out += segment(0xC2, std::string{8, static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                                     static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), 1, 1, 0x11, 0});
    // DC table 0: one code of one bit, for the category 0.
    std::string dht(1, '\0');
    dht += std::string{1};
    dht += std::string(15, '\0');
    dht += std::string(1, '\0');
    out += segment(0xC4, dht);
    return out;
}

// One component, DC table 0, spectral 0..0, no approximation; one byte of
// coded data.
std::string dc_scan() { return segment(0xDA, std::string{1, 1, 0, 0, 0, 0}) + std::string(1, '\0'); }

}  // namespace

std::string jpeg_with_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans) {
    std::string out = jpeg_head(width, height);
    const std::string scan = dc_scan();
    out.reserve(out.size() + scans * scan.size() + 2);
    for (std::uint64_t i = 0; i < scans; ++i) out += scan;
    out += "\xff\xd9";
    return out;
}

std::string jpeg_with_hidden_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans) {
    std::string out = jpeg_head(width, height);
    const std::string scan = dc_scan();
    out.reserve(out.size() + scans * (scan.size() + 1) + 2);
    if (scans > 0) out += scan;
    // A length below 0xFF00: its first byte is no 0xFF, which would start a marker.
    constexpr std::uint64_t per_group = 5000;
    for (std::uint64_t left = scans > 0 ? scans - 1 : 0; left > 0;) {
        const std::uint64_t group = std::min(left, per_group);
        const std::uint64_t length = 2 + group * scan.size();
        out += std::string{'\xff', '\xff', '\0', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
        for (std::uint64_t i = 0; i < group; ++i) out += scan;
        left -= group;
    }
    out += "\xff\xd9";
    return out;
}

std::string arithmetic_coded_jpeg() {
    static const char bytes[] =
        "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43"
        "\x00\x06\x04\x05\x06\x05\x04\x06\x06\x05\x06\x07\x07\x06\x08\x0a\x10\x0a\x0a\x09\x09\x0a\x14\x0e"
        "\x0f\x0c\x10\x17\x14\x18\x18\x17\x14\x16\x16\x1a\x1d\x25\x1f\x1a\x1b\x23\x1c\x16\x16\x20\x2c\x20"
        "\x23\x26\x27\x29\x2a\x29\x19\x1f\x2d\x30\x2d\x28\x30\x25\x28\x29\x28\xff\xdb\x00\x43\x01\x07\x07"
        "\x07\x0a\x08\x0a\x13\x0a\x0a\x13\x28\x1a\x16\x1a\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28"
        "\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28"
        "\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\xff\xc9\x00\x11\x08\x00\x10\x00\x10\x03"
        "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xcc\x00\x0a\x00\x10\x10\x05\x01\x10\x11\x05\xff\xda\x00"
        "\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\xff\x00\xbb\x5e\x74\x4a\x80\x92\xc1\x6b\x1a\x31\x24"
        "\x6e\xd4\xbe\x89\x2a\x3f\x3c\xff\xd9";
    return std::string(bytes, sizeof bytes - 1);
}

}  // namespace inkloom::test
