#include "support/jpeg_streams.h"

namespace inkloom::test {

namespace {

// A marker segment: 0xFF, the marker, the length (itself included) and the body.
std::string segment(unsigned marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

}  // namespace

std::string jpeg_with_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans) {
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
    // One component, DC table 0, spectral 0..0, no approximation.
    const std::string sos = segment(0xDA, std::string{1, 1, 0, 0, 0, 0});
    out.reserve(out.size() + scans * (sos.size() + 1) + 2);
    for (std::uint64_t i = 0; i < scans; ++i) {
        out += sos;
        out += '\0';
    }
    out += "\xff\xd9";
    return out;
}

}  // namespace inkloom::test
