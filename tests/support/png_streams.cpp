/*
 * Builds PNG byte streams for tests. png_with_data wraps a caller's zlib stream in a signature and
 * IHDR, IDAT and IEND chunks, each framed by png_chunk. Three makers supply that zlib payload:
 * zlib_stored copies raw bytes into stored blocks, zlib_zeros encodes a run of zero bytes with
 * fixed Huffman codes, and zlib_dynamic writes one dynamic-Huffman block from caller-chosen code
 * lengths. The last two pack their bits through Bit_Writer, and every stream ends with the
 * Adler-32 of the bytes it decodes to.
 */
#include "support/png_streams.h"

#include <algorithm>
#include <array>

namespace inkloom::test {

namespace {

// Table-driven CRC-32, with the table built once on the first call. The register starts at all
// ones, takes the low byte first and is inverted at the end.
std::uint32_t crc32_of(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG lengths and zlib's trailing checksum require.
void put_big_endian_32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

constexpr std::uint32_t ADLER_MOD = 65521;

// a sums the bytes and b sums the running a, both modulo 65521. For "ab": a=98, b=98, then a=196,
// b=294, giving 294<<16 | 196.
std::uint32_t adler32_of(std::string_view bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % ADLER_MOD;
        b = (b + a) % ADLER_MOD;
    }
    return b << 16 | a;
}

// Deflate's bits, least significant first; Huffman codes go most
// significant bit first.
struct Bit_Writer {
    std::string out;
    std::uint32_t buffer = 0;
    int count = 0;
    // Fills each output byte from its lowest bit up. A partial byte waits in buffer until eight
    // bits are in or flush is called.
    void bits(std::uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            buffer |= ((value >> i) & 1) << count;
            if (++count == 8) {
                out.push_back(static_cast<char>(buffer));
                buffer = 0;
                count = 0;
            }
        }
    }
    // Sends value's top bit first, the reverse of bits.
    void code(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) bits((value >> i) & 1, 1);
    }
    // Pads the last partial byte with zero bits. It must run before bytes are appended to out
    // directly, or they would land ahead of the pending bits.
    void flush() {
        if (count > 0) out.push_back(static_cast<char>(buffer));
        buffer = 0;
        count = 0;
    }
};

}  // namespace

// The CRC covers the type and the data but not the length.
std::string png_chunk(std::string_view type, std::string_view data) {
    std::string chunk;
    put_big_endian_32(chunk, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body.append(data);
    chunk += body;
    put_big_endian_32(chunk, crc32_of(body));
    return chunk;
}

std::string png_with_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type, bool interlaced,
                          std::string_view zlib) {
    std::string header;
    put_big_endian_32(header, width);
    put_big_endian_32(header, height);
    header += {static_cast<char>(bit_depth), static_cast<char>(colour_type), 0, 0, static_cast<char>(interlaced)};
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + png_chunk("IDAT", zlib) +
           png_chunk("IEND", "");
}

// Each stored block holds at most 65535 bytes. For example, 70000 bytes make one block of 65535
// and a last one of 4465. The do-while gives empty input one empty last block. Each header byte
// carries only the final flag, followed by the length and its complement, low byte first.
std::string zlib_stored(std::string_view raw) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out.append(raw.substr(at, n));
        at += n;
    } while (at < raw.size());
    put_big_endian_32(out, adler32_of(raw));
    return out;
}

// After one literal zero, each length-258 match at distance 1 copies 258 more zeros. Count 600
// gives the literal, two matches (516) and 83 literals; count 0 gives only end of block.
std::string zlib_zeros(std::uint64_t count) {
    Bit_Writer w;
    w.out = std::string("\x78\x01", 2);
    w.out.reserve(static_cast<std::size_t>(count / 150 + 64));
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed codes
    std::uint64_t left = count;
    if (left > 0) {
        w.code(0x30, 8);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        w.code(0xC5, 8);  // length 258 (symbol 285)
        w.code(0, 5);     // distance 1
    }
    for (; left > 0; --left) w.code(0x30, 8);
    w.code(0, 7);  // end of block
    w.flush();
    // The checksum of count zero bytes: a stays 1, b adds 1 each byte.
    put_big_endian_32(w.out, static_cast<std::uint32_t>(count % ADLER_MOD) << 16 | 1);
    return w.out;
}

namespace {

// The canonical codes of the lengths (0: no code).
std::vector<std::uint32_t> canonical_codes(const std::vector<std::uint8_t>& lengths) {
    std::array<std::uint32_t, 16> count{};
    for (const std::uint8_t l : lengths) ++count[l];
    count[0] = 0;
    std::array<std::uint32_t, 16> next{};
    std::uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] != 0) codes[i] = next[lengths[i]]++;
    }
    return codes;
}

}  // namespace

std::string zlib_dynamic(const Dynamic_Block& block) {
    static constexpr std::array<int, 19> ORDER{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    Bit_Writer w;
    w.out = std::string("\x78\x01", 2);
    w.bits(1, 1);  // the last block
    w.bits(2, 2);  // dynamic codes
    w.bits(static_cast<std::uint32_t>(block.literal_lengths.size() - 257), 5);
    w.bits(static_cast<std::uint32_t>(block.distance_lengths.size() - 1), 5);
    // All 19 code-length code lengths are sent; the field holds that count minus 4.
    w.bits(19 - 4, 4);
    // Lengths 0 to code_length_kinds - 1 get four bits each; 16, 17 and 18 none.
    std::vector<std::uint8_t> length_code_lengths(19, 0);
    for (int i = 0; i < block.code_length_kinds; ++i) length_code_lengths[static_cast<std::size_t>(i)] = 4;
    for (const int symbol : ORDER) w.bits(length_code_lengths[static_cast<std::size_t>(symbol)], 3);
    const std::vector<std::uint32_t> length_codes = canonical_codes(length_code_lengths);
    for (const auto* lengths : {&block.literal_lengths, &block.distance_lengths}) {
        // Each length goes out as its own code-length symbol, never through the repeat codes 16 to
        // 18. So every length must be below code_length_kinds to have a code.
        for (const std::uint8_t l : *lengths) w.code(length_codes[l], 4);
    }
    const std::vector<std::uint32_t> codes = canonical_codes(block.literal_lengths);
    for (const char c : block.literals) {
        const auto symbol = static_cast<unsigned char>(c);
        w.code(codes[symbol], block.literal_lengths[symbol]);
    }
    // End of block is written only when symbol 256 has a code.
    if (block.literal_lengths[256] != 0) w.code(codes[256], block.literal_lengths[256]);
    w.flush();
    put_big_endian_32(w.out, adler32_of(block.literals));
    return w.out;
}

}  // namespace inkloom::test
