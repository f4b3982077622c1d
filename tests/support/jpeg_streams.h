#pragma once
// JPEG files made byte by byte for the tests of the scan count: a
// progressive grey image of any declared size and any number of scans.

#include <cstdint>
#include <string>

namespace inkloom::test {

// SOI, a quantisation table, a progressive frame header (SOF2) of one grey
// component at width x height, a Huffman table, then scans DC scans of one
// byte of coded data each, and EOI. Each scan takes 13 bytes.
std::string jpeg_with_scans(std::uint32_t width, std::uint32_t height, std::uint64_t scans);

}  // namespace inkloom::test
