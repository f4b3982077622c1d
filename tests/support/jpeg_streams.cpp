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

}  // namespace inkloom::test
