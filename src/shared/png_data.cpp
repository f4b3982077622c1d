#include "shared/png_data.h"

#include <algorithm>
#include <array>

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

// The rows of a pass of w x h pixels: a filter byte before each row. A
// side is at most 2^32 - 1 and a pixel at most 64 bits, so only the
// product of the rows can pass 64 bits.
std::uint64_t pass_bytes(std::uint64_t w, std::uint64_t h, std::uint64_t bits_per_pixel) {
    if (w == 0 || h == 0) return 0;
    const std::uint64_t row = 1 + (w * bits_per_pixel + 7) / 8;
    return row > PNG_SIZE_TOO_LARGE / h ? PNG_SIZE_TOO_LARGE : h * row;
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

// The chunk that starts at `at` of PNG bytes whose chunks were found whole.
struct Chunk {
    std::string_view type;
    std::string_view data;
    std::size_t next = 0;  // where the chunk after it starts
};

Chunk chunk_at(std::string_view png, std::size_t at) {
    const std::uint32_t length = big_endian_32(png, at);
    return {png.substr(at + 4, 4), png.substr(at + 8, length), at + std::size_t{12} + length};
}

// A compressed stream read where it lies in the file: one span (a text or
// profile chunk's), or the data of every IDAT chunk from the first one to
// IEND, taken one chunk at a time, so that the number of chunks costs no
// memory. The chunks were found whole before.
struct Compressed_Input {
    std::string_view png;
    std::size_t at = 0;          // the next byte
    std::size_t end = 0;         // the end of the current span
    std::size_t next_chunk = 0;  // the chunk after the current IDAT, 0: one span only

    static Compressed_Input of_span(std::string_view bytes) { return {bytes, 0, bytes.size(), 0}; }
    static Compressed_Input of_idat(std::string_view png, std::size_t first_idat) {
        return {png, first_idat, first_idat, first_idat};
    }

    // Moves on to the next IDAT chunk's data; false at IEND or the span's end.
    bool next_span() {
        while (next_chunk != 0) {
            const Chunk chunk = chunk_at(png, next_chunk);
            if (chunk.type == "IEND") {
                next_chunk = 0;
                break;
            }
            next_chunk = chunk.next;
            if (chunk.type == "IDAT") {
                at = static_cast<std::size_t>(chunk.data.data() - png.data());
                end = at + chunk.data.size();
                return true;
            }
        }
        return false;
    }
    bool next_byte(std::uint64_t& byte) {
        while (at == end) {
            if (!next_span()) return false;
        }
        byte = static_cast<unsigned char>(png[at++]);
        return true;
    }
    // Up to max of the next bytes, as they lie in the current span.
    std::string_view take(std::uint64_t max) {
        while (at == end) {
            if (!next_span()) return {};
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, end - at));
        at += n;
        return png.substr(at - n, n);
    }
};

// The stream's bits, least significant first, as deflate packs them.
struct Bit_Reader {
    Compressed_Input in;
    std::uint64_t buffer = 0;
    int count = 0;

    bool need(int n) {
        if (count >= n) return true;
        // Whole bytes straight from the current span while it holds them.
        while (count <= 56 && in.at < in.end) {
            buffer |= std::uint64_t{static_cast<unsigned char>(in.png[in.at++])} << count;
            count += 8;
        }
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

// Where the filter bytes of a PNG's rows lie in its inflated image data:
// before each row of each pass, rows of one pass all of one length.
struct Row_Starts {
    struct Pass_Rows {
        std::uint64_t row_bytes = 0;  // the filter byte and the row's pixels
        std::uint64_t rows = 0;
    };
    std::array<Pass_Rows, 7> passes{};
    std::size_t pass_count = 0;
    std::size_t pass = 0;             // the pass of the next row
    std::uint64_t rows_left = 0;      // rows of that pass not yet passed
    std::uint64_t next = UINT64_MAX;  // where the next row's filter byte lies; UINT64_MAX: no more rows
    bool bad_filter = false;          // a filter byte above 4 (PNG has five filters, 0 to 4)

    explicit Row_Starts(const Png_Header& header) {
        const std::uint64_t bits_per_pixel =
            static_cast<std::uint64_t>(png_channels(header.colour_type)) * header.bit_depth;
        const auto add = [&](std::uint64_t w, std::uint64_t h) {
            if (w != 0 && h != 0) passes[pass_count++] = {1 + (w * bits_per_pixel + 7) / 8, h};
        };
        if (!header.interlaced) {
            add(header.width, header.height);
        } else {
            for (const Pass& p : ADAM7) add(pass_side(header.width, p.x0, p.dx), pass_side(header.height, p.y0, p.dy));
        }
        if (pass_count > 0) {
            rows_left = passes[0].rows;
            next = 0;
        }
    }

    // Looks at the filter bytes among the n bytes that begin at offset
    // `from` of the data, held at `bytes`.
    void look(std::uint64_t from, const std::uint8_t* bytes, std::size_t n) {
        while (next >= from && next - from < n) {
            if (bytes[next - from] > 4) bad_filter = true;
            next += passes[pass].row_bytes;
            if (--rows_left == 0) {
                if (++pass == pass_count) {
                    next = UINT64_MAX;
                    return;
                }
                rows_left = passes[pass].rows;
            }
        }
    }
};

// What a stream inflates to: its last 32 KB (all that its matches may reach
// back to), the count of its bytes and their Adler-32, so that a stream of
// any size is checked in constant memory. Nothing past limit is written.
// With rows given, each row's filter byte is looked at as it comes.
struct Inflated {
    static constexpr std::size_t WINDOW = 32768;
    std::array<std::uint8_t, WINDOW> window{};
    std::size_t pos = 0;  // where the next byte goes; the Adler-32 counts the window before it
    std::uint64_t total = 0;
    std::uint64_t limit = 0;
    std::uint32_t adler_a = 1;
    std::uint32_t adler_b = 0;

    Row_Starts* rows = nullptr;

    explicit Inflated(std::uint64_t most, Row_Starts* row_starts = nullptr) : limit(most), rows(row_starts) {}

    // The Adler-32 of the window's bytes before pos, taken into the sums.
    void add_to_adler() {
        constexpr std::uint32_t MOD = 65521;
        constexpr std::size_t MOST_BEFORE_OVERFLOW = 5552;  // as zlib: b stays within 32 bits
        for (std::size_t from = 0; from < pos;) {
            const std::size_t to = std::min(pos, from + MOST_BEFORE_OVERFLOW);
            for (std::size_t i = from; i < to; ++i) {
                adler_a += window[i];
                adler_b += adler_a;
            }
            adler_a %= MOD;
            adler_b %= MOD;
            from = to;
        }
    }
    std::uint32_t adler32() {
        add_to_adler();
        pos = 0;
        return adler_b << 16 | adler_a;
    }
    void advance(std::size_t n) {
        if (rows != nullptr) rows->look(total, window.data() + pos, n);
        pos += n;
        total += n;
        if (pos == WINDOW) {
            add_to_adler();
            pos = 0;
        }
    }
    // False when the bytes would pass the limit.
    bool literal(std::uint8_t byte) {
        if (total == limit) return false;
        window[pos] = byte;
        advance(1);
        return true;
    }
    bool bytes(std::string_view b) {
        if (b.size() > limit - total) return false;
        while (!b.empty()) {
            const std::size_t n = std::min(b.size(), WINDOW - pos);
            std::copy_n(b.data(), n, window.data() + pos);
            advance(n);
            b.remove_prefix(n);
        }
        return true;
    }
    // A match: length bytes from distance back (at most the window).
    bool copy(std::size_t length, std::size_t distance) {
        if (length > limit - total) return false;
        while (length > 0) {
            const std::size_t from = (pos + WINDOW - distance) % WINDOW;
            // A stretch that wraps neither the source nor the target.
            const std::size_t n = std::min({length, WINDOW - pos, WINDOW - from});
            std::uint8_t* to = window.data() + pos;
            const std::uint8_t* source = window.data() + from;
            if (distance == WINDOW) {
                // The bytes a whole window back are the ones already there.
            } else if (n <= 16) {
                for (std::size_t i = 0; i < n; ++i) to[i] = source[i];  // repeats as it goes when they overlap
            } else if (distance >= n) {
                std::copy_n(source, n, to);
            } else {
                // The bytes repeat every distance: copied in stretches that
                // double, each from bytes already there.
                for (std::size_t done = 0; done < n;) {
                    const std::size_t step = std::min(n - done, distance + done);
                    std::copy_n(source, step, to + done);
                    done += step;
                }
            }
            advance(n);
            length -= n;
        }
        return true;
    }
};

// The symbols of one compressed block, inflated into out.
Inflate_End inflate_block(Bit_Reader& bits, const Huffman& literals, const Huffman& distances, Inflated& out) {
    for (;;) {
        int symbol = decode_symbol(bits, literals);
        if (symbol < 0) return symbol_end(symbol);
        if (symbol < 256) {
            if (!out.literal(static_cast<std::uint8_t>(symbol))) return Inflate_End::Past_Limit;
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
        if (distance > out.total) return Inflate_End::Damaged;
        if (!out.copy(static_cast<std::size_t>(length), static_cast<std::size_t>(distance))) {
            return Inflate_End::Past_Limit;
        }
    }
}

// A stored block's bytes, after its header, taken as they follow: a block
// that announces more bytes than follow is cut short, as zlib finds it,
// and passes the limit only with a byte past it actually there.
Inflate_End inflate_stored(Bit_Reader& bits, std::uint64_t length, Inflated& out) {
    for (; length > 0 && bits.count >= 8; --length) {
        if (!out.literal(static_cast<std::uint8_t>(bits.take(8)))) return Inflate_End::Past_Limit;
    }
    while (length > 0) {
        const std::string_view part = bits.in.take(length);
        if (part.empty()) return Inflate_End::Cut_Short;
        if (!out.bytes(part)) return Inflate_End::Past_Limit;
        length -= part.size();
    }
    return Inflate_End::Complete;
}

// Inflates the zlib stream into out, up to its limit, and checks the
// Adler-32 that ends it.
Inflate_End inflate_zlib(Bit_Reader& bits, Inflated& out) {
    if (!bits.need(16)) return Inflate_End::Cut_Short;
    const std::uint32_t method = bits.take(8);
    const std::uint32_t flags = bits.take(8);
    // Deflate, a window of at most 32 KB, the check bits, no preset dictionary.
    if ((method & 15) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 32) != 0) {
        return Inflate_End::Damaged;
    }
    Huffman literals;
    Huffman distances;
    for (bool last = false; !last;) {
        if (!bits.need(3)) return Inflate_End::Cut_Short;
        last = bits.take(1) == 1;
        const std::uint32_t type = bits.take(2);
        Inflate_End end = Inflate_End::Complete;
        if (type == 0) {
            bits.take(bits.count % 8);
            if (!bits.need(32)) return Inflate_End::Cut_Short;
            const std::uint64_t length = bits.take(16);
            if (length != (~bits.take(16) & 0xFFFF)) return Inflate_End::Damaged;
            end = inflate_stored(bits, length, out);
        } else if (type == 1) {
            end = inflate_block(bits, fixed_codes().literals, fixed_codes().distances, out);
        } else if (type == 2) {
            end = read_dynamic_codes(bits, literals, distances);
            if (end == Inflate_End::Complete) end = inflate_block(bits, literals, distances, out);
        } else {
            return Inflate_End::Damaged;
        }
        if (end != Inflate_End::Complete) return end;
    }
    // The Adler-32 of the inflated bytes, most significant byte first, from
    // the next whole byte.
    bits.take(bits.count % 8);
    if (!bits.need(32)) return Inflate_End::Cut_Short;
    std::uint32_t adler = 0;
    for (int i = 0; i < 4; ++i) adler = adler << 8 | bits.take(8);
    return adler == out.adler32() ? Inflate_End::Complete : Inflate_End::Damaged;
}

// The text of a zTXt or iTXt chunk, or the profile of an iCCP chunk, after
// its name, method and (iTXt) language and translated keyword; false when
// the chunk does not lay them out so or names a method other than deflate.
bool packed_text(const Chunk& chunk, std::string_view& text, bool& compressed) {
    std::string_view rest = chunk.data;
    const auto past_name = [&rest] {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
        return true;
    };
    if (!past_name()) return false;
    compressed = true;
    if (chunk.type == "iTXt") {
        if (rest.size() < 2) return false;
        compressed = rest[0] != 0;
        const bool deflate = rest[1] == 0;
        rest.remove_prefix(2);
        if (!past_name() || !past_name() || (compressed && !deflate)) return false;
    } else {
        if (rest.empty() || rest[0] != 0) return false;
        rest.remove_prefix(1);
    }
    text = rest;
    return true;
}

// The bytes a text or profile chunk holds once inflated, counted up to
// limit (limit + 1: more): an iTXt's text stored as it is counts its bytes.
// A stream that is damaged or ends early counts what it gave until then (as
// much as a decoder inflates of it); a chunk whose text cannot be found
// counts all its bytes.
std::uint64_t packed_chunk_bytes(const Chunk& chunk, std::uint64_t limit) {
    std::string_view text;
    bool compressed = true;
    if (!packed_text(chunk, text, compressed)) return chunk.data.size();
    if (!compressed) return text.size();
    Bit_Reader bits;
    bits.in = Compressed_Input::of_span(text);
    Inflated out(limit);
    if (inflate_zlib(bits, out) == Inflate_End::Past_Limit) return limit + 1;
    return out.total;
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
        const std::uint64_t pass =
            pass_bytes(pass_side(header.width, p.x0, p.dx), pass_side(header.height, p.y0, p.dy), bits_per_pixel);
        total = pass > PNG_SIZE_TOO_LARGE - total ? PNG_SIZE_TOO_LARGE : total + pass;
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
    std::size_t first_idat = 0;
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
        if (type == "IDAT" && first_idat == 0) first_idat = at;
        at += std::size_t{12} + length;
    }
    // The chunks are whole up to IEND: walked again, for what they inflate to.
    std::uint64_t packed_metadata = 0;
    for (Chunk chunk = chunk_at(png, 8); chunk.type != "IEND"; chunk = chunk_at(png, chunk.next)) {
        if (chunk.type != "zTXt" && chunk.type != "iTXt" && chunk.type != "iCCP") continue;
        packed_metadata += packed_chunk_bytes(chunk, PNG_PACKED_METADATA_MAX_BYTES - packed_metadata);
        if (packed_metadata > PNG_PACKED_METADATA_MAX_BYTES) {
            return "its compressed text and profile chunks (zTXt, iTXt, iCCP) inflate past the " +
                   size_text(PNG_PACKED_METADATA_MAX_BYTES) + " limit";
        }
    }
    if (first_idat == 0) return "it holds no image data";
    Bit_Reader bits;
    bits.in = Compressed_Input::of_idat(png, first_idat);
    // A row whose filter byte names no filter is refused by every decoder.
    Row_Starts rows(header);
    Inflated out(limit, &rows);
    switch (inflate_zlib(bits, out)) {
        case Inflate_End::Complete:
            if (rows.bad_filter) return damaged;
            return out.total < limit ? cut_short : "";
        case Inflate_End::Past_Limit:
            return "its image data inflates past the " + std::to_string(limit) + " bytes its header announces";
        case Inflate_End::Damaged: return damaged;
        case Inflate_End::Cut_Short: return rows.bad_filter ? damaged : cut_short;
    }
    return damaged;
}

}  // namespace inkloom
