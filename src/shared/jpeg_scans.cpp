#include "shared/jpeg_scans.h"

namespace inkloom {

namespace {

unsigned byte_at(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

// A marker that stands alone, with no length after it: TEM, RST0-7, SOI.
bool stands_alone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

// Past a scan's coded data: the place of the next marker's 0xFF. Inside the
// data a 0xFF byte is followed by 0x00 (a stuffed byte) or by a restart
// marker, which belong to the scan.
std::size_t past_coded_data(std::string_view b, std::size_t at) {
    for (;;) {
        const std::size_t ff = b.find('\xff', at);
        if (ff == std::string_view::npos || ff + 1 >= b.size()) return b.size();
        const unsigned next = byte_at(b, ff + 1);
        if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) return ff;
        at = ff + 2;
    }
}

}  // namespace

std::uint64_t count_jpeg_scans(std::string_view b) {
    std::uint64_t scans = 0;
    std::size_t at = 2;  // past SOI
    while (at + 1 < b.size()) {
        if (byte_at(b, at) != 0xFF) {  // not at a marker: data the segments do not account for
            at = past_coded_data(b, at);
            continue;
        }
        const unsigned marker = byte_at(b, at + 1);
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xD9) break;  // end of image
        if (stands_alone(marker)) continue;
        if (at + 2 > b.size()) break;
        const std::size_t length = byte_at(b, at) << 8 | byte_at(b, at + 1);
        if (length < 2 || at + length > b.size()) break;
        at += length;
        if (marker == 0xDA) {
            ++scans;
            at = past_coded_data(b, at);
        }
    }
    return scans;
}

std::string jpeg_scans_problem(std::string_view jpeg) {
    const std::uint64_t scans = count_jpeg_scans(jpeg);
    if (scans <= JPEG_MAX_SCANS) return "";
    return "it has " + std::to_string(scans) + " scans, more than the " + std::to_string(JPEG_MAX_SCANS) +
           " a JPEG may have";
}

}  // namespace inkloom
