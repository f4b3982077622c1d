#include "shared/png_data.h"

#include <algorithm>
#include <array>
#include <vector>

#include "shared/resource_limits.h"

namespace inkloom {

namespace {

std::uint32_t big_endian_32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The CRC-32 of PNG chunks (and zlib), a byte at a time.
std::uint32_t crc32_of(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> TABLE = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) crc = TABLE[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Samples a pixel has for the colour type; 0 for an unknown type.
int png_channels(int colour_type) {
    switch (colour_type) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette index
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

bool depth_fits(int colour_type, int depth) {
    switch (colour_type) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// The rows of a pass of w x h pixels: a filter byte before each row.
std::uint64_t pass_bytes(std::uint64_t w, std::uint64_t h, std::uint64_t bits_per_pixel) {
    if (w == 0 || h == 0) return 0;
    return h * (1 + (w * bits_per_pixel + 7) / 8);
}

// The seven passes of an interlaced image: first column and row, steps.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> ADAM7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

std::uint64_t pass_side(std::uint32_t side, std::uint32_t first, std::uint32_t step) {
    return side > first ? (std::uint64_t{side} - first + step - 1) / step : 0;
}

// The compressed stream as the IDAT chunks hold it, read across them.
struct Idat_Stream {
    std::vector<std::string_view> parts;
    std::size_t part = 0;
    std::size_t at = 0;

    bool next_byte(std::uint64_t& byte) {
        while (part < parts.size()) {
            if (at < parts[part].size()) {
                byte = static_cast<unsigned char>(parts[part][at++]);
                return true;
            }
            ++part;
            at = 0;
        }
        return false;
    }
    bool skip(std::uint64_t n) {
        while (n > 0) {
            if (part >= parts.size()) return false;
            const std::uint64_t take = std::min<std::uint64_t>(n, parts[part].size() - at);
            at += static_cast<std::size_t>(take);
            n -= take;
            if (at == parts[part].size()) {
                ++part;
                at = 0;
            }
        }
        return true;
    }
};

// The stream's bits, least significant first, as deflate packs them.
struct Bit_Reader {
    Idat_Stream in;
    std::uint64_t buffer = 0;
    int count = 0;

    bool need(int n) {
        std::uint64_t byte = 0;
        while (count < n && count <= 56 && in.next_byte(byte)) {
            buffer |= byte << count;
            count += 8;
        }
        return count >= n;
    }
    std::uint32_t take(int n) {
        const auto v = static_cast<std::uint32_t>(buffer & ((std::uint64_t{1} << n) - 1));
        buffer >>= n;
        count -= n;
        return v;
    }
};

constexpr int MAX_CODE_BITS = 15;
constexpr int FAST_BITS = 10;
constexpr int CUT_SHORT = -1;
constexpr int DAMAGED = -2;

// A canonical Huffman code: codes of up to FAST_BITS looked up at once,
// longer ones walked bit by bit through the counts.
struct Huffman {
    std::array<std::uint16_t, 1 << FAST_BITS> fast{};  // (symbol << 4) | length, 0: not a short code
    std::array<std::uint16_t, MAX_CODE_BITS + 1> count{};
    std::array<std::uint16_t, 320> symbols{};  // ordered by code
};

// Which codes a block may hold, as zlib judges them: the fixed codes are
// taken as they are; the code that sends a dynamic block's code lengths must
// use every pattern of its bits; a literal/length or distance code may leave
// patterns unused only when it is a single code of one bit (or has no code
// at all, which is damage once a symbol is read from it).
enum class Code_Kind { Fixed, Code_Lengths, Symbols };

// False when the lengths give more codes than the bits hold, or fewer than
// the kind of code must have.
bool build_huffman(Huffman& h, const std::uint8_t* lengths, int n, Code_Kind kind) {
    h.fast.fill(0);
    h.count.fill(0);
    for (int i = 0; i < n; ++i) ++h.count[lengths[i]];
    h.count[0] = 0;
    int left = 1;
    int longest = 0;
    for (int len = 1; len <= MAX_CODE_BITS; ++len) {
        left = (left << 1) - h.count[len];
        if (left < 0) return false;
        if (h.count[len] != 0) longest = len;
    }
    if (left > 0 && longest > 0 && kind != Code_Kind::Fixed && (kind == Code_Kind::Code_Lengths || longest > 1)) {
        return false;
    }
    std::array<std::uint16_t, MAX_CODE_BITS + 2> offsets{};
    std::array<std::uint32_t, MAX_CODE_BITS + 1> next_code{};
    std::uint32_t code = 0;
    for (int len = 1; len <= MAX_CODE_BITS; ++len) {
        offsets[len + 1] = static_cast<std::uint16_t>(offsets[len] + h.count[len]);
        code = (code + h.count[len - 1]) << 1;
        next_code[len] = code;
    }
    for (int symbol = 0; symbol < n; ++symbol) {
        const int len = lengths[symbol];
        if (len == 0) continue;
        h.symbols[offsets[len]++] = static_cast<std::uint16_t>(symbol);
        const std::uint32_t c = next_code[len]++;
        if (len > FAST_BITS) continue;
        std::uint32_t reversed = 0;
        for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1) << (len - 1 - i);
        for (std::uint32_t k = reversed; k < (1u << FAST_BITS); k += 1u << len) {
            h.fast[k] = static_cast<std::uint16_t>(symbol << 4 | len);
        }
    }
    return true;
}

// The next symbol, CUT_SHORT or DAMAGED.
int decode_symbol(Bit_Reader& bits, const Huffman& h) {
    bits.need(MAX_CODE_BITS);
    const std::uint16_t entry = h.fast[bits.buffer & ((1u << FAST_BITS) - 1)];
    if (entry != 0) {
        const int len = entry & 15;
        if (len > bits.count) return CUT_SHORT;
        bits.take(len);
        return entry >> 4;
    }
    int code = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len <= MAX_CODE_BITS; ++len) {
        if (len > bits.count) return CUT_SHORT;
        code |= static_cast<int>((bits.buffer >> (len - 1)) & 1);
        const int count = h.count[len];
        if (code - first < count) {
            bits.take(len);
            return h.symbols[static_cast<std::size_t>(index + code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return DAMAGED;
}

constexpr std::array<std::uint16_t, 29> LENGTH_BASE{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DISTANCE_BASE{1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DISTANCE_EXTRA{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

enum class Inflate_End { Complete, Past_Limit, Damaged, Cut_Short };

Inflate_End symbol_end(int symbol) { return symbol == CUT_SHORT ? Inflate_End::Cut_Short : Inflate_End::Damaged; }

struct Fixed_Codes {
    Huffman literals;
    Huffman distances;
};

const Fixed_Codes& fixed_codes() {
    static const Fixed_Codes codes = [] {
        Fixed_Codes c;
        std::array<std::uint8_t, 288> lengths{};
        for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        build_huffman(c.literals, lengths.data(), 288, Code_Kind::Fixed);
        std::array<std::uint8_t, 30> distance_lengths{};
        distance_lengths.fill(5);
        build_huffman(c.distances, distance_lengths.data(), 30, Code_Kind::Fixed);
        return c;
    }();
    return codes;
}

// A dynamic block's two codes, read from its header.
Inflate_End read_dynamic_codes(Bit_Reader& bits, Huffman& literals, Huffman& distances) {
    static constexpr std::array<int, 19> ORDER{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    if (!bits.need(14)) return Inflate_End::Cut_Short;
    const int literal_count = static_cast<int>(bits.take(5)) + 257;
    const int distance_count = static_cast<int>(bits.take(5)) + 1;
    const int length_code_count = static_cast<int>(bits.take(4)) + 4;
    if (literal_count > 286 || distance_count > 30) return Inflate_End::Damaged;
    std::array<std::uint8_t, 19> code_lengths{};
    for (int i = 0; i < length_code_count; ++i) {
        if (!bits.need(3)) return Inflate_End::Cut_Short;
        code_lengths[static_cast<std::size_t>(ORDER[static_cast<std::size_t>(i)])] =
            static_cast<std::uint8_t>(bits.take(3));
    }
    Huffman length_code;
    if (!build_huffman(length_code, code_lengths.data(), 19, Code_Kind::Code_Lengths)) return Inflate_End::Damaged;
    std::array<std::uint8_t, 320> lengths{};
    const int total = literal_count + distance_count;
    int n = 0;
    while (n < total) {
        const int symbol = decode_symbol(bits, length_code);
        if (symbol < 0) return symbol_end(symbol);
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (n == 0) return Inflate_End::Damaged;
            if (!bits.need(2)) return Inflate_End::Cut_Short;
            value = lengths[static_cast<std::size_t>(n - 1)];
            repeat = 3 + static_cast<int>(bits.take(2));
        } else if (symbol == 17) {
            if (!bits.need(3)) return Inflate_End::Cut_Short;
            repeat = 3 + static_cast<int>(bits.take(3));
        } else {
            if (!bits.need(7)) return Inflate_End::Cut_Short;
            repeat = 11 + static_cast<int>(bits.take(7));
        }
        if (n + repeat > total) return Inflate_End::Damaged;
        while (repeat-- > 0) lengths[static_cast<std::size_t>(n++)] = value;
    }
    // A block must be able to end.
    if (lengths[256] == 0) return Inflate_End::Damaged;
    if (!build_huffman(literals, lengths.data(), literal_count, Code_Kind::Symbols) ||
        !build_huffman(distances, lengths.data() + literal_count, distance_count, Code_Kind::Symbols)) {
        return Inflate_End::Damaged;
    }
    return Inflate_End::Complete;
}

// The symbols of one compressed block, counted into total.
Inflate_End count_block(Bit_Reader& bits, const Huffman& literals, const Huffman& distances, std::uint64_t limit,
                        std::uint64_t& total) {
    for (;;) {
        int symbol = decode_symbol(bits, literals);
        if (symbol < 0) return symbol_end(symbol);
        if (symbol < 256) {
            if (++total > limit) return Inflate_End::Past_Limit;
            continue;
        }
        if (symbol == 256) return Inflate_End::Complete;
        symbol -= 257;
        if (symbol >= 29) return Inflate_End::Damaged;
        const int extra = LENGTH_EXTRA[static_cast<std::size_t>(symbol)];
        if (!bits.need(extra)) return Inflate_End::Cut_Short;
        const std::uint64_t length = LENGTH_BASE[static_cast<std::size_t>(symbol)] + bits.take(extra);
        const int d = decode_symbol(bits, distances);
        if (d < 0) return symbol_end(d);
        if (d >= 30) return Inflate_End::Damaged;
        const int distance_extra = DISTANCE_EXTRA[static_cast<std::size_t>(d)];
        if (!bits.need(distance_extra)) return Inflate_End::Cut_Short;
        const std::uint64_t distance = DISTANCE_BASE[static_cast<std::size_t>(d)] + bits.take(distance_extra);
        if (distance > total) return Inflate_End::Damaged;
        total += length;
        if (total > limit) return Inflate_End::Past_Limit;
    }
}

// Inflates the zlib stream only to count its bytes, up to limit.
Inflate_End count_inflated(Bit_Reader& bits, std::uint64_t limit) {
    if (!bits.need(16)) return Inflate_End::Cut_Short;
    const std::uint32_t method = bits.take(8);
    const std::uint32_t flags = bits.take(8);
    // Deflate, a window of at most 32 KB, the check bits, no preset dictionary.
    if ((method & 15) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 32) != 0) {
        return Inflate_End::Damaged;
    }
    std::uint64_t total = 0;
    Huffman literals;
    Huffman distances;
    for (;;) {
        if (!bits.need(3)) return Inflate_End::Cut_Short;
        const bool last = bits.take(1) == 1;
        const std::uint32_t type = bits.take(2);
        Inflate_End end = Inflate_End::Complete;
        if (type == 0) {
            bits.take(bits.count % 8);
            if (!bits.need(32)) return Inflate_End::Cut_Short;
            std::uint64_t length = bits.take(16);
            if (length != (~bits.take(16) & 0xFFFF)) return Inflate_End::Damaged;
            total += length;
            if (total > limit) return Inflate_End::Past_Limit;
            for (; length > 0 && bits.count >= 8; --length) bits.take(8);
            if (!bits.in.skip(length)) return Inflate_End::Cut_Short;
        } else if (type == 1) {
            end = count_block(bits, fixed_codes().literals, fixed_codes().distances, limit, total);
        } else if (type == 2) {
            end = read_dynamic_codes(bits, literals, distances);
            if (end == Inflate_End::Complete) end = count_block(bits, literals, distances, limit, total);
        } else {
            return Inflate_End::Damaged;
        }
        if (end != Inflate_End::Complete) return end;
        if (last) return Inflate_End::Complete;
    }
}

}  // namespace

bool read_png_header(std::string_view png, Png_Header& header) {
    if (png.size() < 33 || png.substr(12, 4) != "IHDR" || big_endian_32(png, 8) < 13) return false;
    header.width = big_endian_32(png, 16);
    header.height = big_endian_32(png, 20);
    header.bit_depth = static_cast<unsigned char>(png[24]);
    header.colour_type = static_cast<unsigned char>(png[25]);
    header.interlaced = png[28] != 0;
    return true;
}

std::uint64_t png_inflated_size(const Png_Header& header) {
    if (!depth_fits(header.colour_type, header.bit_depth)) return 0;
    const std::uint64_t bits_per_pixel = static_cast<std::uint64_t>(png_channels(header.colour_type)) * header.bit_depth;
    if (!header.interlaced) return pass_bytes(header.width, header.height, bits_per_pixel);
    std::uint64_t total = 0;
    for (const Pass& p : ADAM7) {
        total += pass_bytes(pass_side(header.width, p.x0, p.dx), pass_side(header.height, p.y0, p.dy), bits_per_pixel);
    }
    return total;
}

std::uint64_t png_row_count(const Png_Header& header) {
    if (!header.interlaced) return header.width == 0 ? 0 : header.height;
    std::uint64_t rows = 0;
    for (const Pass& p : ADAM7) {
        if (pass_side(header.width, p.x0, p.dx) != 0) rows += pass_side(header.height, p.y0, p.dy);
    }
    return rows;
}

std::string png_data_problem(std::string_view png) {
    const std::string damaged = "its image data is damaged";
    const std::string cut_short = "its image data is cut short";
    Png_Header header;
    if (!read_png_header(png, header)) return damaged;
    const std::uint64_t limit = png_inflated_size(header);
    if (limit == 0) return damaged;
    Bit_Reader bits;
    std::uint64_t packed_metadata = 0;
    for (std::size_t at = 8;;) {
        if (png.size() - at < 12) return cut_short;  // no IEND
        const std::uint32_t length = big_endian_32(png, at);
        if (length > png.size() - at - 12) return cut_short;
        const std::string_view type = png.substr(at + 4, 4);
        // A critical chunk (its name's first letter in capitals) whose
        // checksum does not match ends the decoders' reading.
        const bool critical = (static_cast<unsigned char>(type[0]) & 32) == 0;
        if (critical && crc32_of(png.substr(at + 4, std::size_t{4} + length)) != big_endian_32(png, at + 8 + length)) {
            return damaged;
        }
        if (type == "IEND") break;
        if (type == "IDAT") bits.in.parts.push_back(png.substr(at + 8, length));
        if (type == "zTXt" || type == "iTXt" || type == "iCCP") packed_metadata += length;
        at += std::size_t{12} + length;
    }
    if (packed_metadata > PNG_PACKED_METADATA_MAX_BYTES) {
        return "its compressed text and profile chunks (zTXt, iTXt, iCCP) hold " + std::to_string(packed_metadata) +
               " bytes, more than the " + size_text(PNG_PACKED_METADATA_MAX_BYTES) + " limit";
    }
    if (bits.in.parts.empty()) return "it holds no image data";
    switch (count_inflated(bits, limit)) {
        case Inflate_End::Complete: return "";
        case Inflate_End::Past_Limit:
            return "its image data inflates past the " + std::to_string(limit) + " bytes its header announces";
        case Inflate_End::Damaged: return damaged;
        case Inflate_End::Cut_Short: return cut_short;
    }
    return damaged;
}

}  // namespace inkloom
