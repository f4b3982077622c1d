#pragma once
// JPEG files made byte by byte for the tests of the scan count: a
// progressive grey image of any declared size and any number of scans.

#include <cstdint>
#include <string>

namespace inkloom::test {

// SOI, a quantisation table, a progressive frame header (SOF2) of one grey
// component at width x height, a Huffman table, then scans DC scans of one
// byte of coded data each, and EOI. Each scan takes 11 bytes.
std::string jpeg_with_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans);

// The same scans with all after the first hidden from a reader that takes
// the bytes FF FF 00 for a marker with a length: they come in groups of up
// to 5000, each behind FF FF 00 and two bytes that, read as a length, cover
// the group. The decoders pass over those five bytes and read every scan.
std::string jpeg_with_hidden_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans);

// A whole arithmetic-coded JPEG (SOF9, 16 x 16 pixels, colour, 225 bytes),
// as `jpegtran -arithmetic` makes it of a baseline JPEG of a red-to-blue
// gradient: libjpeg, and so ImageMagick, decode it; stb_image does not.
std::string arithmetic_coded_jpeg();

}  // namespace inkloom::test
