#pragma once
// PNG files and zlib streams made byte by byte, for the tests of the image
// data check: chunks with their checksums, a stream of stored blocks, and a
// stream of zeros in fixed-code matches that inflates about 160 times its
// size (a "bomb" when the header announces far fewer bytes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkloom::test {

// One chunk: length, type, data and the CRC-32 of type and data.
std::string png_chunk(std::string_view type, std::string_view data);

// A PNG file of the signature, an IHDR of these facts, one IDAT holding
// zlib (the whole stream) and an IEND.
std::string png_with_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type, bool interlaced,
                          std::string_view zlib);

// raw as a zlib stream of stored (uncompressed) blocks.
std::string zlib_stored(std::string_view raw);

// A zlib stream of one fixed-code block that inflates to count zero bytes:
// one literal, then matches of 258 bytes at distance 1, then literals.
std::string zlib_zeros(std::uint64_t count);

// A zlib stream of one dynamic-code block: the literal/length and distance
// code lengths given (257 to 288 and 1 to 32 of them), sent with a code of
// four bits for each length 0 to 15 (code_length_kinds of them: 16 makes that
// code whole, fewer leaves patterns unused), then literals (each of which
// needs a code), then the end of block when literal_lengths gives it one.
struct Dynamic_Block {
    std::vector<std::uint8_t> literal_lengths;
    std::vector<std::uint8_t> distance_lengths;
    std::string literals;
    int code_length_kinds = 16;
};
std::string zlib_dynamic(const Dynamic_Block& block);

}  // namespace inkloom::test
