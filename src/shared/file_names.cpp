#include "shared/file_names.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "shared/hash.h"

namespace inkloom {

namespace {

bool is_kept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string sanitize_file_id(std::string_view id) {
    std::string out;
    out.reserve(id.size() < FILE_ID_MAX_LENGTH ? id.size() : FILE_ID_MAX_LENGTH);
    bool changed = id.empty() || id.size() > FILE_ID_MAX_LENGTH;
    for (char c : id.substr(0, FILE_ID_MAX_LENGTH)) {
        if (is_kept(c)) {
            out += c;
        } else {
            out += '_';
            changed = true;
        }
    }
    if (!changed) return out;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(fnv1a32(id)));
    return out + suffix;
}

std::string random_name_suffix() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[RANDOM_NAME_SUFFIX_LENGTH];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No randomness from the kernel: a name that still differs from run
        // to run and from call to call (whoever guesses it only makes the
        // exclusive create fail, and the caller tries another).
        static std::atomic<unsigned long> counter{0};
        unsigned long seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (counter++ * 2654435761UL) ^ static_cast<unsigned long>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string out;
    for (const unsigned char b : bytes) out += ALPHABET[b % (sizeof ALPHABET - 1)];
    return out;
}

}  // namespace inkloom
