// Text elements: measuring words through the caller's measure function (the
// results cached by the text's bytes, font id, size and spacing, and found
// without hashing when a text slot shows what it showed in the frame before)
// and breaking texts into lines at their final widths (the lines kept per
// text for the next frame at the same width).

#include <algorithm>
#include <cstring>

#include "layout_engine/context.h"

namespace inkloom::clay {

namespace {

constexpr float wrap_tolerance = 0.01f;
// A word wider than long_word_ems times its font size is kept as pieces of
// at most word_piece_ems times it, which a line may break between: a long
// unbroken word (a pasted link, a run of letters) wraps inside its box
// instead of widening the layout. Shorter words never break.
constexpr float long_word_ems = 8.0f;
constexpr float word_piece_ems = 2.0f;

Dimensions measure(Context& ctx, std::string_view text, const Text_Config& config) {
    if (ctx.measure == nullptr) {
        report_error_once(ctx, Error_Type::Text_Measurement_Function_Not_Provided,
                          "Texts were declared before a text measurement function was set.");
        return {};
    }
    return ctx.measure(text, config, ctx.measure_user_data);
}

bool is_blank(char c) { return c == ' ' || c == '\n'; }

// Calls emit(start, length, width) for each line of the tokens. Lines break
// at line feeds when `break_newlines`, and between words when a line would
// grow past `max_width` and `wrap_words`.
template <typename Emit>
void build_lines(const Text_Token* tokens, std::uint32_t count, float space_width, float max_width,
                 bool wrap_words, bool break_newlines, Emit emit) {
    bool has_word = false;
    std::uint32_t line_start = 0;
    std::uint32_t line_end = 0;
    float width = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Text_Token& t = tokens[i];
        std::uint32_t spaces = t.gap;
        if (break_newlines && t.newlines_before > 0) {
            for (std::uint32_t k = 0; k < t.newlines_before; ++k) {
                emit(line_start, has_word ? line_end - line_start : 0, has_word ? width : 0.0f);
                has_word = false;
            }
            spaces = t.spaces_after_newline;
        }
        const float blank = static_cast<float>(spaces) * space_width;
        if (!has_word) {
            line_start = t.start - spaces;
            width = blank + t.width;
            has_word = true;
        } else if (wrap_words && width + blank + t.width > max_width + wrap_tolerance) {
            emit(line_start, line_end - line_start, width);
            line_start = t.start;
            width = t.width;
        } else {
            width += blank + t.width;
        }
        line_end = t.start + t.length;
    }
    emit(line_start, has_word ? line_end - line_start : 0, has_word ? width : 0.0f);
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Replaces the word just stored (the last token) by pieces no wider than
// `limit`, cut between characters: the first keeps the word's blanks and
// line feeds, the others follow it without a gap. False when the token
// store is full.
bool split_long_word(Context& ctx, std::string_view text, const Text_Config& config, Measured_Text& m, float limit) {
    const Text_Token word = ctx.tokens[ctx.token_count - 1];
    ctx.token_count--;
    m.token_count--;
    const std::uint32_t end = word.start + word.length;
    std::uint32_t piece = word.start;
    bool first = true;
    while (piece < end) {
        std::uint32_t cut = piece;
        float width = 0;
        while (cut < end) {
            std::uint32_t next = cut + 1;
            while (next < end && continuation(text[next])) ++next;
            const float w = measure(ctx, text.substr(cut, next - cut), config).width;
            if (cut > piece && width + w > limit) break;
            width += w;
            cut = next;
        }
        if (ctx.token_count >= ctx.token_capacity) return false;
        Text_Token& t = ctx.tokens[ctx.token_count++];
        t = first ? word : Text_Token{};
        t.start = piece;
        t.length = cut - piece;
        t.width = measure(ctx, text.substr(piece, cut - piece), config).width;
        m.token_count++;
        first = false;
        piece = cut;
    }
    return true;
}

// Splits the text into words and measures each; false when the token store is full.
bool tokenize(Context& ctx, std::string_view text, const Text_Config& config, Measured_Text& m) {
    m.first_token = ctx.token_count;
    m.token_count = 0;
    std::uint32_t i = 0;
    const auto n = static_cast<std::uint32_t>(text.size());
    while (i < n) {
        std::uint32_t gap_start = i;
        std::uint32_t newlines = 0;
        std::uint32_t spaces_after = 0;
        while (i < n && is_blank(text[i])) {
            if (text[i] == '\n') {
                newlines++;
                spaces_after = 0;
            } else {
                spaces_after++;
            }
            ++i;
        }
        if (i == n && newlines == 0) break;  // trailing blanks belong to no line
        std::uint32_t start = i;
        while (i < n && !is_blank(text[i])) ++i;
        if (ctx.token_count >= ctx.token_capacity) {
            ctx.token_count = m.first_token;
            return false;
        }
        Text_Token& t = ctx.tokens[ctx.token_count++];
        t.start = start;
        t.length = i - start;
        t.gap = start - gap_start;
        t.newlines_before = newlines;
        t.spaces_after_newline = spaces_after;
        t.width = t.length > 0 ? measure(ctx, text.substr(start, t.length), config).width : 0;
        m.token_count++;
        if (newlines > 0) m.has_newline = true;
        const float em = static_cast<float>(config.font_size);
        // Cut in every wrap mode, as the measurement is shared by all: only
        // Words breaks lines between the pieces.
        if (t.width > long_word_ems * em && t.length > 1 &&
            !split_long_word(ctx, text, config, m, word_piece_ems * em)) {
            ctx.token_count = m.first_token;
            return false;
        }
    }
    return true;
}

std::uint64_t font_seed(const Text_Config& config) {
    return std::uint64_t{config.font_id} | (std::uint64_t{config.font_size} << 16) |
           (std::uint64_t{config.letter_spacing} << 32);
}

const Measured_Text* find_or_measure(Context& ctx, std::string_view text, const Text_Config& config,
                                     std::uint32_t& entry) {
    const std::uint64_t seed = font_seed(config);
    std::uint64_t key = hash_bytes(text, seed);
    if (key == 0) key = 1;
    std::uint32_t slot = static_cast<std::uint32_t>(key) & ctx.measured_mask;
    while (ctx.measured[slot].key != 0) {
        if (ctx.measured[slot].key == key) {
            entry = slot;
            return &ctx.measured[slot];
        }
        slot = (slot + 1) & ctx.measured_mask;
    }
    // Keep the table at most three quarters full so that probes stay short.
    if ((ctx.measured_count + 1) * 4 > (ctx.measured_mask + 1) * 3) return nullptr;
    Measured_Text m;
    m.key = key;
    const Dimensions space = measure(ctx, " ", config);
    m.space_width = space.width;
    m.height = space.height;
    if (!tokenize(ctx, text, config, m)) return nullptr;
    const Text_Token* tokens = ctx.tokens + m.first_token;
    for (std::uint32_t i = 0; i < m.token_count; ++i) {
        m.widest_word = std::max(m.widest_word, tokens[i].width);
        m.single_line += static_cast<float>(tokens[i].gap) * m.space_width + tokens[i].width;
    }
    build_lines(tokens, m.token_count, m.space_width, 0, false, true,
                [&](std::uint32_t, std::uint32_t, float w) { m.widest_line = std::max(m.widest_line, w); });
    ctx.measured[slot] = m;
    ctx.measured_count++;
    entry = slot;
    return &ctx.measured[slot];
}

// The measurement of the text in a slot of the text items: the one the slot
// had in the frame before when it holds the same bytes in the same font
// (measurements stay where they are until they are all dropped), else found
// by the text's hash. `text` is the frame's own copy in the text store; the
// memo notes where, for the next frame.
const Measured_Text* find_for_slot(Context& ctx, std::uint32_t slot, std::string_view text,
                                   const Text_Config& config, std::uint32_t& entry, bool& same_bytes) {
    Text_Memo& memo = ctx.text_memos[slot];
    const std::uint64_t seed = font_seed(config);
    const auto length = static_cast<std::uint32_t>(text.size());
    const char* before = ctx.text_stores[ctx.text_store_current ^ 1u];
    const Measured_Text* m = nullptr;
    if (memo.frame + 1 == ctx.generation && memo.measured != no_index &&
        memo.measure_generation == ctx.measure_generation && memo.seed == seed && memo.length == length &&
        (length == 0 || std::memcmp(before + memo.offset, text.data(), length) == 0)) {
        entry = memo.measured;
        m = &ctx.measured[entry];
        same_bytes = true;
    } else {
        m = find_or_measure(ctx, text, config, entry);
    }
    if (m == nullptr) {
        memo.measured = no_index;
        return m;
    }
    const auto offset = length == 0 ? 0u : static_cast<std::uint32_t>(text.data() - ctx.text_stores[ctx.text_store_current]);
    memo = {ctx.generation, offset, length, entry, ctx.measure_generation, seed};
    return m;
}

}  // namespace

std::string_view keep_text(Context& ctx, std::string_view text) {
    const std::uint32_t room = ctx.text_store_capacity - ctx.text_store_used;
    std::size_t length = text.size();
    if (length > room) {
        report_error_once(ctx, Error_Type::Arena_Capacity_Exceeded,
                          "The frame's texts fill the layout context's text store; the rest of them is cut.");
        // Cut between characters, never inside one.
        length = room;
        while (length > 0 && continuation(text[length])) --length;
    }
    char* copy = ctx.text_stores[ctx.text_store_current] + ctx.text_store_used;
    if (length > 0) std::memcpy(copy, text.data(), length);
    ctx.text_store_used += static_cast<std::uint32_t>(length);
    return {copy, length};
}

bool measure_text_item(Context& ctx, Text_Item& item, Node& node) {
    const Text_Config& config = item.config;
    std::uint32_t entry = no_index;
    bool same_bytes = false;
    const Measured_Text* m = find_for_slot(ctx, node.text, item.text, config, entry, same_bytes);
    float preferred = 0;
    float minimum = 0;
    if (m == nullptr) {
        report_error_once(ctx, Error_Type::Text_Measurement_Capacity_Exceeded,
                          "The text measurement cache is full; further texts of this frame are not wrapped.");
        const Dimensions whole = measure(ctx, item.text, config);
        item.whole_width = whole.width;
        item.measured_height = whole.height;
        preferred = minimum = whole.width;
    } else {
        item.measured = entry;
        item.measured_height = m->height;
        switch (config.wrap) {
            case Text_Wrap::Words:
                preferred = m->widest_line;
                minimum = m->widest_word;
                break;
            case Text_Wrap::Newlines: preferred = minimum = m->widest_line; break;
            case Text_Wrap::None: preferred = minimum = m->single_line; break;
        }
    }
    item.line_height = config.line_height > 0 ? static_cast<float>(config.line_height) : item.measured_height;
    node.size[0] = preferred;
    node.min_size[0] = std::min(minimum, preferred);
    return same_bytes;
}

namespace {

// Breaks the measured text into lines at max_width through `emit`, reusing
// the lines of its latest break when the width and the rule are the same
// (breaking depends on nothing else), and keeping them for the next frame.
template <typename Emit>
void break_measured_text(Context& ctx, Measured_Text& m, float max_width, bool wrap_words, Emit emit) {
    if (m.wrap_generation == ctx.wrap_generation && m.wrap_width == max_width && m.wrap_words == wrap_words) {
        const Text_Line* lines = ctx.wrap_lines + m.wrap_first_line;
        for (std::uint32_t i = 0; i < m.wrap_line_count; ++i) emit(lines[i].start, lines[i].length, lines[i].width);
        return;
    }
    const std::uint32_t first = ctx.wrap_line_count;
    bool kept = true;
    build_lines(ctx.tokens + m.first_token, m.token_count, m.space_width, max_width, wrap_words, true,
                [&](std::uint32_t start, std::uint32_t length, float width) {
                    if (kept && ctx.wrap_line_count < ctx.wrap_line_capacity) {
                        ctx.wrap_lines[ctx.wrap_line_count++] = {start, length, width};
                    } else {
                        kept = false;
                    }
                    emit(start, length, width);
                });
    if (!kept) {
        ctx.wrap_line_count = first;
        return;
    }
    m.wrap_generation = ctx.wrap_generation;
    m.wrap_words = wrap_words;
    m.wrap_width = max_width;
    m.wrap_first_line = first;
    m.wrap_line_count = ctx.wrap_line_count - first;
}

}  // namespace

void wrap_text(Context& ctx, Node& node) {
    Text_Item& item = ctx.texts[node.text];
    item.first_line = ctx.line_count;
    item.line_count = 0;
    std::uint32_t total_lines = 0;
    auto emit = [&](std::uint32_t start, std::uint32_t length, float width) {
        total_lines++;
        if (ctx.line_count >= ctx.line_capacity) {
            report_error_once(ctx, Error_Type::Text_Measurement_Capacity_Exceeded,
                              "More text lines were laid out than the context holds; the rest are not drawn.");
            return;
        }
        ctx.lines[ctx.line_count++] = {start, length, width};
        item.line_count++;
    };
    Measured_Text* m = item.measured != no_index ? &ctx.measured[item.measured] : nullptr;
    const auto trimmed = static_cast<std::uint32_t>(item.text.size());
    if (m == nullptr) {
        emit(0, trimmed, item.whole_width);
    } else if (item.config.wrap == Text_Wrap::None ||
               (!m->has_newline && node.size[0] + wrap_tolerance >= m->widest_line)) {
        // One line: from the first byte to the end of the last word.
        const Text_Token* last = m->token_count > 0 ? ctx.tokens + m->first_token + m->token_count - 1 : nullptr;
        const std::uint32_t end = last != nullptr ? last->start + last->length : 0;
        emit(0, end, item.config.wrap == Text_Wrap::None ? m->single_line : m->widest_line);
    } else {
        break_measured_text(ctx, *m, node.size[0], item.config.wrap == Text_Wrap::Words, emit);
    }
    node.size[1] = node.min_size[1] = static_cast<float>(total_lines) * item.line_height;
}

void begin_text_frame(Context& ctx) {
    ctx.text_store_current ^= 1u;
    ctx.text_store_used = 0;
    if (ctx.wrap_line_count * 2 > ctx.wrap_line_capacity) {
        // Widths that changed (a resize, an animation) leave old breaks behind.
        ctx.wrap_line_count = 0;
        ctx.wrap_generation++;
    }
    const bool entries_full = ctx.measured_count * 2 > ctx.measured_mask + 1;
    const bool tokens_full = ctx.token_count * 2 > ctx.token_capacity;
    if (!entries_full && !tokens_full) return;
    std::fill_n(ctx.measured, ctx.measured_mask + 1, Measured_Text{});
    ctx.measured_count = 0;
    ctx.measure_generation++;
    ctx.token_count = 0;
    ctx.wrap_line_count = 0;
}

}  // namespace inkloom::clay
