// Element ids: hashing of labels and the frame's id table.

#include <cstring>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

// Scatters every input bit over all 64 output bits with three xor-shifts and two multiplies;
// hash_bytes and make_id both pass their final sums through it.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

// The memcpy reads eight bytes from any alignment, and the value follows the host's byte order, so
// a given text can hash differently on hosts of different endianness.
std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// r must lie in 1..63, since r = 0 would shift by 64; the callers here use 1, 7, 12, 18 and 31.
std::uint64_t rotate(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

constexpr std::uint64_t prime_1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t prime_2 = 0xC2B2AE3D27D4EB4Full;

// Folds one eight-byte word into an accumulator: multiply, rotate by 31, multiply again.
std::uint64_t lane_round(std::uint64_t acc, std::uint64_t v) { return rotate(acc + v * prime_2, 31) * prime_1; }

}  // namespace

// The texts of a frame are hashed every frame: four independent lanes of
// eight bytes keep long texts cheap.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // The length is mixed in from the start, so an empty text still hashes to mix(seed + constant)
    // and texts of different lengths start apart.
    std::uint64_t h = seed + 0x27D4EB2F165667C5ull + n;
    // Only texts of 32 bytes or more run the four lanes: 70 bytes take two 32-byte rounds, which
    // leave n = 6, so the eight-byte loop is skipped and those six go to the tail.
    if (n >= 32) {
        std::uint64_t a = seed + prime_1 + prime_2;
        std::uint64_t b = seed + prime_2;
        std::uint64_t c = seed;
        std::uint64_t d = seed - prime_1;
        while (n >= 32) {
            a = lane_round(a, load8(p));
            b = lane_round(b, load8(p + 8));
            c = lane_round(c, load8(p + 16));
            d = lane_round(d, load8(p + 24));
            p += 32;
            n -= 32;
        }
        h ^= rotate(a, 1) + rotate(b, 7) + rotate(c, 12) + rotate(d, 18);
    }
    while (n >= 8) {
        h = lane_round(h, load8(p));
        p += 8;
        n -= 8;
    }
    // The last bytes are read with whole loads (overlapping the ones before
    // when the text is long enough): byte-wise copies would stall the loads.
    if (n > 0) {
        std::uint64_t v;
        // With at least eight bytes in the whole text, the load ending at its last byte stays
        // inside it. In the 70-byte case it reads bytes 62..69, two of them already hashed.
        if (bytes.size() >= 8) {
            v = load8(p + n - 8);
        } else if (n >= 4) {
            std::uint32_t lo;
            std::uint32_t hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            v = lo | (std::uint64_t{hi} << 32);
        } else {
            // One to three bytes: the first, middle and last are packed together, so n = 1 reads
            // byte 0 three times and n = 2 reads bytes 0, 1, 1.
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            v = u[0] | (std::uint64_t{u[n / 2]} << 8) | (std::uint64_t{u[n - 1]} << 16);
        }
        h = lane_round(h, v);
    }
    return mix(h);
}

Element_Id make_id(std::string_view label, std::uint32_t index) {
    // The index is raised by one before the multiply, so index 0 still shifts the sum and ("Nav",
    // 0) differs from the bare label's hash.
    std::uint64_t value = mix(hash_bytes(label, 0x1D) + 0xD1B54A32D192ED03ull * (std::uint64_t{index} + 1));
    // Value 0 means no id, so a hash that lands on 0 is moved to 1.
    if (value == 0) value = 1;
    return {value, index, label};
}

bool insert_id(Context& ctx, std::uint64_t id, std::uint32_t node) {
    // The probe starts at the id's low 32 bits masked to the table and steps to the next slot on a
    // collision, wrapping at the end.
    std::uint32_t slot = static_cast<std::uint32_t>(id) & ctx.id_mask;
    while (true) {
        Id_Slot& s = ctx.ids[slot];
        // A slot stamped with an older generation counts as free, so raising ctx.generation
        // empties the whole table without clearing it.
        if (s.generation != ctx.generation) {
            s = {id, node, ctx.generation};
            return true;
        }
        // An id already placed in this frame leaves its slot untouched and reports false.
        if (s.id == id) return false;
        slot = (slot + 1) & ctx.id_mask;
    }
}

std::uint32_t find_id(const Context& ctx, std::uint64_t id) {
    // Id 0 stands for no id, and ids is null until the table exists.
    if (id == 0 || ctx.ids == nullptr) return no_index;
    std::uint32_t slot = static_cast<std::uint32_t>(id) & ctx.id_mask;
    while (true) {
        const Id_Slot& s = ctx.ids[slot];
        // Slots are never freed within a frame, so the first stale slot on the probe path ends the
        // search.
        if (s.generation != ctx.generation) return no_index;
        if (s.id == id) return s.node;
        slot = (slot + 1) & ctx.id_mask;
    }
}

std::string_view error_type_name(Error_Type type) {
    switch (type) {
        case Error_Type::Text_Measurement_Function_Not_Provided: return "Text_Measurement_Function_Not_Provided";
        case Error_Type::Arena_Capacity_Exceeded: return "Arena_Capacity_Exceeded";
        case Error_Type::Elements_Capacity_Exceeded: return "Elements_Capacity_Exceeded";
        case Error_Type::Text_Measurement_Capacity_Exceeded: return "Text_Measurement_Capacity_Exceeded";
        case Error_Type::Duplicate_Id: return "Duplicate_Id";
        case Error_Type::Floating_Container_Parent_Not_Found: return "Floating_Container_Parent_Not_Found";
        case Error_Type::Percentage_Over_1: return "Percentage_Over_1";
        case Error_Type::Internal_Error: return "Internal_Error";
    }
    // Reached only for a value outside the enumerators.
    return "Internal_Error";
}

}  // namespace inkloom::clay
