// Element ids: hashing of labels and the frame's id table.

#include <cstring>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

}  // namespace

// Eight bytes at a time: the texts of a frame are hashed every frame.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t h = mix(seed + 0x9E3779B97F4A7C15ull * (n + 1));
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return mix(h);
}

Element_Id make_id(std::string_view label, std::uint32_t index) {
    std::uint64_t value = mix(hash_bytes(label, 0x1D) + 0xD1B54A32D192ED03ull * (std::uint64_t{index} + 1));
    if (value == 0) value = 1;
    return {value, index, label};
}

bool insert_id(Context& ctx, std::uint64_t id, std::uint32_t node) {
    std::uint32_t slot = static_cast<std::uint32_t>(id) & ctx.id_mask;
    while (true) {
        Id_Slot& s = ctx.ids[slot];
        if (s.generation != ctx.generation) {
            s = {id, node, ctx.generation};
            return true;
        }
        if (s.id == id) return false;
        slot = (slot + 1) & ctx.id_mask;
    }
}

std::uint32_t find_id(const Context& ctx, std::uint64_t id) {
    if (id == 0 || ctx.ids == nullptr) return no_index;
    std::uint32_t slot = static_cast<std::uint32_t>(id) & ctx.id_mask;
    while (true) {
        const Id_Slot& s = ctx.ids[slot];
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
    return "Internal_Error";
}

}  // namespace inkloom::clay
