#include "shared/jpeg_scans.h"

#include <array>
#include <cstring>

namespace inkloom {

namespace {

constexpr unsigned SOS = 0xDA;
constexpr unsigned EOI = 0xD9;
constexpr unsigned TEM = 0x01;
constexpr unsigned DRI = 0xDD;
constexpr unsigned DNL = 0xDC;
constexpr unsigned COM = 0xFE;

bool is_restart(unsigned marker) { return marker >= 0xD0 && marker <= 0xD7; }
bool is_app(unsigned marker) { return marker >= 0xE0 && marker <= 0xEF; }
// The frame headers libjpeg decodes: baseline, extended and progressive, by
// Huffman or arithmetic codes. Every other SOFn ends the reading.
bool is_decoded_frame(unsigned marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}
// Table segments (DHT, DQT, DAC): a length below 2 is fatal to them.
bool is_table(unsigned marker) { return marker == 0xC4 || marker == 0xDB || marker == 0xCC; }
// Markers reserved for extensions: fatal where a segment is expected, read
// past inside a scan that has restart intervals (libjpeg looks past them
// for the next restart marker).
bool is_reserved(unsigned marker) { return marker >= 0x02 && marker <= 0xBF; }

// The file as a decoder's reader gives it: past its end the reader hands
// out an end-of-image marker (FF D9) again and again, so a header cut by
// the end is read with those bytes in its place.
struct Jpeg_Bytes {
    std::string_view bytes;

    unsigned at(std::size_t i) const {
        if (i < bytes.size()) return static_cast<unsigned char>(bytes[i]);
        return (i - bytes.size()) % 2 == 0 ? 0xFF : EOI;
    }
    unsigned two_at(std::size_t i) const { return at(i) << 8 | at(i + 1); }

    // The first 0xFF at or after from, or the end.
    std::size_t next_ff(std::size_t from) const {
        if (from >= bytes.size()) return bytes.size();
        if (at(from) == 0xFF) return from;  // markers and stuffed bytes close together
        const void* ff = std::memchr(bytes.data() + from, 0xFF, bytes.size() - from);
        return ff == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(ff) - bytes.data());
    }
};

struct Marker {
    unsigned code = EOI;
    std::size_t after = 0;  // the place just past the marker's code
};

// The marker at ff (0xFF and any fill bytes 0xFF before its code), or an
// end of image when the file ends first.
Marker marker_at(const Jpeg_Bytes& in, std::size_t ff) {
    std::size_t code = ff + 1;
    while (code < in.bytes.size() && in.at(code) == 0xFF) ++code;
    if (code >= in.bytes.size()) return {EOI, in.bytes.size()};
    return {in.at(code), code + 1};
}

// The next marker where a segment is expected, as libjpeg's reader finds
// it: bytes other than 0xFF, and 0xFF 0x00 pairs (after any fill bytes),
// are junk passed over.
Marker next_marker(const Jpeg_Bytes& in, std::size_t from) {
    for (;;) {
        const std::size_t ff = in.next_ff(from);
        if (ff >= in.bytes.size()) return {EOI, in.bytes.size()};
        const Marker marker = marker_at(in, ff);
        if (marker.code != 0x00) return marker;
        from = marker.after;
    }
}

// Past a scan's coded data: the place of the 0xFF of the marker that ends
// it. Inside the data 0xFF 0x00 is a coded 0xFF and the restart markers
// and TEM are passed over; so is a reserved marker in a scan with restart
// intervals, which libjpeg's search for the next restart marker skips (in
// the scan's last interval, where no restart marker is looked for, libjpeg
// stops at it instead: counting on there errs on the safe side).
std::size_t past_coded_data(const Jpeg_Bytes& in, std::size_t from, bool restarts) {
    for (;;) {
        const std::size_t ff = in.next_ff(from);
        if (ff >= in.bytes.size()) return in.bytes.size();
        const Marker marker = marker_at(in, ff);
        const bool inside = marker.code == 0x00 || marker.code == TEM || is_restart(marker.code) ||
                            (restarts && is_reserved(marker.code));
        if (!inside) return ff;
        from = marker.after;
    }
}

// The component ids of the frame header, which each scan's components must
// name.
struct Frame {
    bool seen = false;
    std::array<bool, 256> ids{};
};

// Reads the frame header whose length starts at at; false when libjpeg
// stops at it (a second frame, an empty image, a length that does not fit
// the component count).
bool read_frame(const Jpeg_Bytes& in, std::size_t at, Frame& frame) {
    if (frame.seen) return false;
    const unsigned length = in.two_at(at);
    const unsigned height = in.two_at(at + 3);
    const unsigned width = in.two_at(at + 5);
    const unsigned components = in.at(at + 7);
    if (height == 0 || width == 0 || components == 0 || length != 8 + 3 * components) return false;
    for (unsigned i = 0; i < components; ++i) frame.ids[in.at(at + 8 + 3 * i)] = true;
    frame.seen = true;
    return true;
}

// Whether the scan header whose length starts at at is read as a scan: it
// follows the frame header, its length fits its one to four components, and
// each names a component of the frame (one named twice passes: libjpeg
// refuses it, not every decoder does).
bool scan_header_read(const Jpeg_Bytes& in, std::size_t at, const Frame& frame) {
    if (!frame.seen) return false;
    const unsigned length = in.two_at(at);
    const unsigned components = in.at(at + 2);
    if (components < 1 || components > 4 || length != 2 * components + 6) return false;
    for (unsigned i = 0; i < components; ++i)
        if (!frame.ids[in.at(at + 3 + 2 * i)]) return false;
    return true;
}

}  // namespace

// The segments are walked as libjpeg's marker reader walks them, ending
// where it ends: at the end of image or of the file, and at a marker or
// header that is fatal to it. A scan counts once its header is read, even
// when the file ends inside it.
std::uint64_t count_jpeg_scans(std::string_view b) {
    const Jpeg_Bytes in{b};
    std::uint64_t scans = 0;
    Frame frame;
    unsigned restart_interval = 0;
    std::size_t at = 2;  // past SOI
    for (;;) {
        const Marker marker = next_marker(in, at);
        const unsigned code = marker.code;
        at = marker.after;  // at the segment's length, if it has one
        if (code == TEM || is_restart(code)) continue;
        const unsigned length = in.two_at(at);
        if (is_app(code) || code == COM || code == DNL) {
            at += length < 2 ? 2 : length;  // a length below 2 skips only itself
        } else if (is_table(code) && length >= 2) {
            at += length;
        } else if (code == DRI && length == 4) {
            restart_interval = in.two_at(at + 2);
            at += length;
        } else if (is_decoded_frame(code) && read_frame(in, at, frame)) {
            at += length;
        } else if (code == SOS && scan_header_read(in, at, frame)) {
            ++scans;
            at = past_coded_data(in, at + length, restart_interval != 0);
        } else {
            return scans;  // end of image, or a marker libjpeg stops at
        }
        if (at >= b.size()) return scans;  // only the end of image follows
    }
}

std::string jpeg_scans_problem(std::string_view jpeg) {
    const std::uint64_t scans = count_jpeg_scans(jpeg);
    if (scans <= JPEG_MAX_SCANS) return "";
    return "it has " + std::to_string(scans) + " scans, more than the " + std::to_string(JPEG_MAX_SCANS) +
           " a JPEG may have";
}

}  // namespace inkloom
