#pragma once
// PNG files and zlib streams made byte by byte, for the tests of the image
// data check: chunks with their checksums, a stream of stored blocks, and a
// stream of zeros in fixed-code matches that inflates about 160 times its
// size (a "bomb" when the header announces far fewer bytes).

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace inkloom::test
