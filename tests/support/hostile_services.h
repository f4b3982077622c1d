#pragma once
// What the tests of deadlines and size limits share: small limits put in
// for a scope, and the real curl made to take the image service's requests
// to a server of the test's own instead (the service's address is fixed).

#include <memory>
#include <cstdint>
#include <string>

#include "shared/resource_limits.h"
#include "support/test_support.h"

namespace inkloom::test {

// Half a second for every time limit, 64 KB for replies and images, 256 KB
// for the download folder: enough for the tests' own small files.
Resource_Limits small_limits();

class Scoped_Limits {
public:
    explicit Scoped_Limits(const Resource_Limits& limits);
    ~Scoped_Limits();
    Scoped_Limits(const Scoped_Limits&) = delete;
    Scoped_Limits& operator=(const Scoped_Limits&) = delete;

private:
    Resource_Limits previous_;
};

// A curl first on PATH that runs the real one with its arguments, its
// config read from standard input with the image service's address
// replaced by base_url (plain http on 127.0.0.1). Empty real_curl() when
// no curl is installed (tests then skip).
class Image_Service_Redirect {
public:
    explicit Image_Service_Redirect(const std::string& base_url);
    static std::string real_curl();

private:
    Temp_Dir dir_;
    std::unique_ptr<Scoped_Env> path_;
};

// The smallest files whose first bytes are those of a PNG image (what the
// panel image check reads), and a text that is no image.
std::string png_bytes();  // a whole 1 x 1 PNG image, its data and checksums sound
// The first bytes of a PNG image of width x height pixels (signature and
// IHDR chunk): what the image check and the header reader look at.
std::string png_header(std::uint32_t width, std::uint32_t height);
inline constexpr const char* PRIVATE_TEXT = "root:$y$j9T$secret:19000:0:99999:7:::\n";

}  // namespace inkloom::test
