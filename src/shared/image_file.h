#pragma once
// The one check a local file passes before it is taken as a panel image
// (into an export, or after a download): a regular file, no larger than the
// limit, whose first bytes are those of a PNG, JPEG or WebP image. The name
// of the file counts for nothing, its content for everything, so a project
// that names /etc/shadow or a key file as a panel gets no byte of it out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inkloom {

enum class Image_Kind { Png, Jpeg, Webp };

// The kind that a file's first bytes (at least 12 for WebP) announce.
std::optional<Image_Kind> image_kind_from_bytes(std::string_view head);

// The file extension that names the kind: ".png", ".jpg", ".webp" (what
// raylib's decoder and the readers of an archive go by).
const char* image_kind_extension(Image_Kind kind);

// Width and height that the header of PNG, JPEG or WebP bytes announces
// (PNG IHDR; JPEG's first SOFn frame; WebP VP8, VP8L or VP8X), without
// decoding; nullopt when the bytes hold no complete header of these kinds.
struct Image_Pixel_Size { std::uint32_t width = 0; std::uint32_t height = 0; };
std::optional<Image_Pixel_Size> image_pixel_size(std::string_view bytes);

// Whether JPEG bytes are arithmetic-coded: their first frame header is
// SOF9 (sequential) or SOF10 (progressive). ImageMagick's JPEG library
// decodes them; the windows' decoder does not.
bool is_arithmetic_coded_jpeg(std::string_view bytes);

// A file opened after it passed the check: the descriptor (close-on-exec,
// at the file's start, owned by the caller), or -1 and why it failed:
// "path holds a NUL byte", the system's text ("No such file or
// directory"), "not a regular file", "larger than the 81 MB limit",
// "not a PNG, JPEG or WebP image", or the refusal of a link on its way
// ("<link> is a link owned by another user", "<link> is a link in a folder
// that other users can write", ...): the path is walked to as a write
// walks (walk_to_read), so a picture is read only through links that the
// user or root placed where no one else could have. kind is the one the
// first bytes show.
struct Opened_Image_File {
    int fd = -1;
    std::string problem;
    Image_Kind kind = Image_Kind::Png;
    Image_Pixel_Size size;  // what the header announces (open_checked_image only)
};
Opened_Image_File open_image_file(const std::string& path, std::uint64_t max_bytes);
// The same check of a file the caller opened (O_NONBLOCK, so that a FIFO
// or a device put there did not block the open): fd is the result's when
// it passes, and closed when it does not.
Opened_Image_File check_opened_image_file(int fd, std::uint64_t max_bytes);

// The file at path opened as an export draws it: open_image_file within
// the image size limit, and a header that announces a size within the
// pixel limit (image_header_problem), that size given. Otherwise fd -1 and
// why.
Opened_Image_File open_checked_image(const std::string& path);

// The same check alone: why the file cannot be taken, empty when it can.
std::string image_file_problem(const std::string& path, std::uint64_t max_bytes);

// Why the image in the file open at fd (read with pread, from its start)
// cannot be decoded within max_pixels, empty when it can: "no complete PNG,
// JPEG or WebP header", "an image of 0 x 10 pixels", or "20000 x 20000
// pixels, more than the 128 megapixel limit". Only as much of the file is
// read as its header needs.
// size, when given, receives the header's size when there is one.
std::string image_header_problem(int fd, std::uint64_t max_pixels, Image_Pixel_Size* size = nullptr);

// The same for image bytes already read (the whole file, or its start).
std::string image_bytes_header_problem(std::string_view bytes, std::uint64_t max_pixels,
                                       Image_Pixel_Size* size = nullptr);

// "128 megapixel" or "5000 pixel": a pixel limit as the messages give it.
std::string pixel_limit_text(std::uint64_t pixels);

}  // namespace inkloom
