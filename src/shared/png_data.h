#pragma once
// A look at a PNG's image data before it is decoded. The header tells
// exactly how many bytes the data inflates to (each row's filter byte and
// pixels, for each of the seven passes of an interlaced image), so a small
// file whose data inflates past that (gigabytes as it is decoded) is refused
// before a decoder allocates anything for it, and so is data that ends
// before the rows do or whose Adler-32 does not match. The data is inflated
// only to be counted and summed: nothing of it is kept beyond the last
// 32 KB its matches may reach back to, the IDAT chunks are read where they
// lie in the file, so the look takes no memory beyond the file's bytes
// however many chunks it has, and it stops as soon as the count passes the
// header's size. The compressed text and profile chunks are inflated the
// same way, and counted until their bound.

#include <cstdint>
#include <string>
#include <string_view>

namespace inkloom {

// The facts of a PNG's IHDR that the image data depends on.
struct Png_Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    bool interlaced = false;
};

// The IHDR of PNG bytes (the first chunk after the signature); false when
// there is no complete one.
bool read_png_header(std::string_view png, Png_Header& header);

// What png_inflated_size gives for a header whose rows hold more bytes than
// 64 bits count (a 4294967295 x 536870913 RGBA image of 16-bit samples).
inline constexpr std::uint64_t PNG_SIZE_TOO_LARGE = UINT64_MAX;

// The bytes the image data of a PNG with this header inflates to; 0 when
// its bit depth and colour type do not go together, PNG_SIZE_TOO_LARGE
// when they are more than that.
std::uint64_t png_inflated_size(const Png_Header& header);

// The rows of the image data, each led by its filter byte: the height, or
// for an interlaced image the rows of its seven passes.
std::uint64_t png_row_count(const Png_Header& header);

// The most bytes a PNG's compressed text and colour profile chunks (zTXt,
// iTXt, iCCP) may inflate to together. Decoders inflate them whole, and
// ImageMagick spent minutes on one of tens of MB (and an export 47 s and
// 3.3 GB on a zTXt of 1 MB that inflates to 1 GiB); real ones (an ICC
// profile, a caption) take a few KB, seldom more than a few hundred.
inline constexpr std::uint64_t PNG_PACKED_METADATA_MAX_BYTES = std::uint64_t{4} * 1024 * 1024;

// Why the PNG's image data may not be decoded, empty when it may:
// "its image data inflates past the 16781312 bytes its header announces",
// "its image data is damaged" (a chunk or the compressed stream is
// malformed, as zlib would call it: codes that leave patterns unused where
// zlib refuses them included; the stream's Adler-32 does not match; a
// critical chunk's checksum does not match; a row's filter byte is above
// 4, naming no filter; or the header's depth and colour type do not go
// together), "its image data is cut short" (the file
// or the stream ends early, a stored block that announces more bytes than
// follow included, or the stream ends before it gave all the rows), "it holds no image data", or "its compressed text and profile
// chunks (zTXt, iTXt, iCCP) inflate past the 4 MB limit".
std::string png_data_problem(std::string_view png);

}  // namespace inkloom
