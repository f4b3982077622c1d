/*
 * Holds what the limit tests share. There is a small set of limits, and a scope guard that puts
 * limits in and restores the earlier ones when it ends. There is also a curl wrapper that rewrites
 * the image service's address in the piped config before running the real curl. Finally, there are
 * short byte strings that start like PNG images.
 */
#include "support/hostile_services.h"

#include "support/png_streams.h"

#include <filesystem>

#include "adapters/export_command.h"
#include "adapters/fal_transport.h"

namespace inkloom::test {

Resource_Limits small_limits() {
    Resource_Limits limits;
    const std::chrono::milliseconds half_a_second{500};
    limits.connect_timeout = half_a_second;
    limits.script_deadline = half_a_second;
    limits.image_request_deadline = half_a_second;
    limits.download_deadline = half_a_second;
    limits.max_service_reply_bytes = 64 * 1024;
    limits.max_image_bytes = 64 * 1024;
    limits.max_download_cache_bytes = 256 * 1024;
    return limits;
}

// previous_ is captured in the initializer, before set_resource_limits runs, so the destructor
// restores exactly what was in force before this scope.
Scoped_Limits::Scoped_Limits(const Resource_Limits& limits) : previous_(resource_limits()) {
    set_resource_limits(limits);
}

Scoped_Limits::~Scoped_Limits() { set_resource_limits(previous_); }

std::string Image_Service_Redirect::real_curl() { return find_on_path("curl").value_or(""); }

Image_Service_Redirect::Image_Service_Redirect(const std::string& base_url) {
    const std::string curl = real_curl();
    std::string service = FAL_ENDPOINT_BASE;
    // This keeps the endpoint base up to and including the slash before "/fal-ai/". The sed
    // pattern then swaps only that prefix, and the replacement adds the slash back after base_url,
    // so the model path stays.
    service = service.substr(0, service.find("/fal-ai/") + 1);
    std::filesystem::create_directories(dir_.file("bin"));
    // sed rewrites the config arriving on standard input, and exec replaces the wrapper shell with
    // the real curl, so curl's own exit status reaches the caller. The sed pattern uses # as its
    // delimiter because the addresses contain slashes.
    write_script(dir_.file("bin/curl"),
                 "sed 's#" + service + "#" + base_url + "/#' | exec '" + curl + "' \"$@\"\n");
    path_ = std::make_unique<Scoped_Env>("PATH", path_with_first(dir_.file("bin")));
}

std::string png_header(std::uint32_t width, std::uint32_t height) {
    // The explicit length 16 keeps the embedded NULs: the eight-byte signature, then the IHDR
    // chunk's four-byte length and its type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
        // Width, then height, are appended big-endian, most significant byte first; for example,
        // 1024 gives the bytes 00 00 04 00.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((side >> shift) & 0xFF));
    }
    // After the five IHDR field bytes come four zero bytes where the chunk's CRC sits; no checksum
    // is computed here.
    return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

std::string png_bytes() {
    return png_with_data(1, 1, 8, 6, false, zlib_stored(std::string("\0\x01\x01\x01\x01", 5)));
}

}  // namespace inkloom::test
