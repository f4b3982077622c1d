#include "adapters/storage_document.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

#include "adapters/storage_ids.h"
#include "core/dialogue_emotion.h"
#include "shared/json5.h"
#include "shared/profile.h"
#include "shared/url_scheme.h"
#include "shared/utf8.h"

namespace inkloom {

namespace {

// ---------------------------------------------------------------- writing

// Where a writer puts the document when its size matters: its length
// always, and its text while that stays within keep_up_to bytes. Past the
// bound the text is let go and no more is kept, so that a document too
// large to be written is never built whole.
class Bounded_Text {
public:
    explicit Bounded_Text(std::uint64_t keep_up_to) : keep_up_to_(keep_up_to) {}
    Bounded_Text& operator+=(char c) {
        append(&c, 1);
        return *this;
    }
    Bounded_Text& operator+=(std::string_view s) {
        append(s.data(), s.size());
        return *this;
    }
    void append(const char* p, std::size_t n) {
        if (keep(n)) text_.append(p, n);
    }
    void append(std::size_t n, char c) {
        if (keep(n)) text_.append(n, c);
    }
    Bounded_Document take() { return {std::move(text_), bytes_}; }

private:
    bool keep(std::size_t n) {
        bytes_ += n;
        if (bytes_ <= keep_up_to_) return true;
        if (text_.capacity() != 0) std::string().swap(text_);
        return false;
    }
    std::uint64_t keep_up_to_;
    std::uint64_t bytes_ = 0;
    std::string text_;
};

// How many bytes from the start of s a JSON string holds as they are
// (printable ASCII other than a quote or a backslash), told eight at a time
// as far as whole words of such bytes reach: a long text passes at memory
// speed. Stops early (never late) at a byte that may need care.
std::size_t plain_json_run(std::string_view s) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, s.data() + i, 8);
        const std::uint64_t quote = x ^ (ONES * '"');
        const std::uint64_t slash = x ^ (ONES * '\\');
        // A high bit marks a quote, a backslash, a byte below 0x20, 0x7f or
        // one above (a borrow or a carry only ever follows such a byte).
        const std::uint64_t marks = ((quote - ONES) & ~quote) | ((slash - ONES) & ~slash) | (x - ONES * 0x20) |
                                    (x + ONES) | x;
        if ((marks & HIGH) != 0) break;
    }
    return i;
}

// A finite float in fixed notation with at least eight digits after the
// point (0.5 is "0.50000000"), and as many more as the shortest text that
// reads back as the same float needs (-1e-9 is "-0.000000001", never the
// "-0.00000000" that reads back as -0). The reader takes the number as a
// double and narrows it to a float: when the shortest float text would not
// come back through that path, the double's own shortest text is written,
// which does (a float is exact as a double).
std::string float_text(float v) {
    // The largest float has 39 digits before the point, and the smallest
    // about 150 after it: 256 bytes suffice.
    char buf[256];
    const auto fixed = [&](auto value) {
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        std::string text(buf, r.ptr);
        const std::size_t point = text.find('.');
        const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
        if (point == std::string::npos) text += '.';
        if (decimals < 8) text.append(8 - decimals, '0');
        return text;
    };
    std::string text = fixed(v);
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) != v) text = fixed(static_cast<double>(v));
    return text;
}

template <typename Out>
class Doc_Writer {
public:
    explicit Doc_Writer(Out out) : out_(std::move(out)) {}
    auto take() {
        if constexpr (std::is_same_v<Out, std::string>) {
            return std::move(out_);
        } else {
            return out_.take();
        }
    }

    void open(char bracket) {
        out_ += bracket;
        empty_.push_back(true);
    }
    void close(char bracket) {
        const bool empty = empty_.back();
        empty_.pop_back();
        out_ += empty ? "\n\n" : "\n";
        indent();
        out_ += bracket;
    }
    // Starts a member of the open object.
    void key(std::string_view name) {
        next_line();
        string(name);
        out_ += ": ";
    }
    // Starts an element of the open array.
    void element() { next_line(); }

    // Bytes that are no UTF-8 (pasted, or read from an older file) are
    // written as U+FFFD, so the file stays valid JSON for every reader. The
    // bytes between two that need an escape go out in one piece.
    void string(std::string_view s) {
        // A plain ASCII start is UTF-8 already: only the rest is checked.
        const std::size_t lead = plain_json_run(s);
        if (!is_valid_utf8(s.substr(lead))) {
            string(valid_utf8(s));
            return;
        }
        out_ += '"';
        std::size_t plain = 0;  // the first byte not yet written
        for (std::size_t i = lead; i < s.size(); ++i) {
            i += plain_json_run(s.substr(i));
            if (i == s.size()) break;
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f && c != 0xe2) continue;
            // U+2028 and U+2029 end a line for JavaScript-based readers.
            const bool line_end = c == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                                  (static_cast<unsigned char>(s[i + 2]) == 0xa8 ||
                                   static_cast<unsigned char>(s[i + 2]) == 0xa9);
            if (c == 0xe2 && !line_end) continue;
            out_.append(s.data() + plain, i - plain);
            if (line_end) {
                out_ += static_cast<unsigned char>(s[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                escape(c);
            }
            plain = i + 1;
        }
        out_.append(s.data() + plain, s.size() - plain);
        out_ += '"';
    }
    void integer(std::int64_t v) { out_ += std::to_string(v); }
    void boolean(bool v) { out_ += v ? "true" : "false"; }
    // A value that is not finite has no JSON form: it is written as null,
    // which reads back as 0. The store refuses such a state before writing
    // (first_non_finite_member), so this only keeps every text standard JSON.
    void f32(float v) {
        if (!std::isfinite(v)) {
            out_ += "null";
        } else {
            out_ += float_text(v);
        }
    }

private:
    // A control character, a quote or a backslash.
    void escape(unsigned char c) {
        static const char HEX[] = "0123456789abcdef";
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                out_ += "\\u00";
                out_ += HEX[c >> 4];
                out_ += HEX[c & 0xf];
        }
    }
    void next_line() {
        if (!empty_.back()) out_ += ',';
        empty_.back() = false;
        out_ += '\n';
        indent();
    }
    void indent() { out_.append(2 * empty_.size(), ' '); }

    Out out_;
    std::vector<bool> empty_;  // per open bracket: nothing written in it yet
};

// Each record's members in document order under their keys. The writer and
// the reader both walk these lists, so the two can never disagree.
template <typename T, typename R>
concept Record_Of = std::same_as<std::remove_const_t<T>, R>;

template <Record_Of<Project_Metadata> R, typename F>
void fields(R& v, F&& f) {
    f("project_id", v.project_id);
    f("project_name", v.project_name);
    f("created_at_iso", v.created_at_iso);
    f("last_modified_iso", v.last_modified_iso);
}

// A dialogue line's "emotion" member: the Emotion's number, or in the
// program that keeps emotions as words (inkloom-classic) the word itself.
template <typename D>
struct Emotion_Member {
    D* line;
};

template <Record_Of<Dialogue> R, typename F>
void fields(R& v, F&& f) {
    f("speaker_id", v.speaker_id);
    f("text", v.text);
    f("bubble_type", v.bubble_type);
    Emotion_Member<R> emotion{&v};
    f("emotion", emotion);
}

template <Record_Of<Panel> R, typename F>
void fields(R& v, F&& f) {
    f("panel_id", v.panel_id);
    f("panel_number", v.panel_number);
    f("shot_type", v.shot_type);
    f("description", v.description);
    f("characters_present", v.characters_present);
    f("dialogue", v.dialogue);
    f("caption", v.caption);
    f("sound_effects", v.sound_effects);
    f("transition_from_previous", v.transition_from_previous);
}

template <Record_Of<Page> R, typename F>
void fields(R& v, F&& f) {
    f("page_number", v.page_number);
    f("layout_type", v.layout_type);
    f("panels", v.panels);
}

template <Record_Of<Character_Prompt_Template> R, typename F>
void fields(R& v, F&& f) {
    f("age", v.age);
    f("gender", v.gender);
    f("hair_color", v.hair_color);
    f("hair_style", v.hair_style);
    f("skin_tone", v.skin_tone);
    f("eye_color", v.eye_color);
    f("body_type", v.body_type);
    f("outfit", v.outfit);
    f("accessories", v.accessories);
    f("distinguishing_features", v.distinguishing_features);
}

template <Record_Of<Color_Palette> R, typename F>
void fields(R& v, F&& f) {
    f("hair", v.hair);
    f("eyes", v.eyes);
    f("skin", v.skin);
    f("outfit", v.outfit);
}

template <Record_Of<Character> R, typename F>
void fields(R& v, F&& f) {
    f("id", v.id);
    f("name", v.name);
    f("role", v.role);
    f("description", v.description);
    f("prompt_template", v.prompt_template);
    f("reference_image_url", v.reference_image_url);
    f("character_sheet_urls", v.character_sheet_urls);
    f("seed", v.seed);
    f("color_palette", v.color_palette);
    f("appearance_count", v.appearance_count);
    f("first_appearance_panel", v.first_appearance_panel);
}

template <Record_Of<Comic_Script> R, typename F>
void fields(R& v, F&& f) {
    f("title", v.title);
    f("synopsis", v.synopsis);
    f("characters", v.characters);
    f("pages", v.pages);
}

template <Record_Of<Panel_Image> R, typename F>
void fields(R& v, F&& f) {
    f("url", v.url);
    f("width", v.width);
    f("height", v.height);
    f("seed", v.seed);
    f("prompt", v.prompt);
}

template <Record_Of<Layout_Cell> R, typename F>
void fields(R& v, F&& f) {
    f("x", v.x);
    f("y", v.y);
    f("w", v.w);
    f("h", v.h);
}

template <Record_Of<Page_Layout_Panel> R, typename F>
void fields(R& v, F&& f) {
    f("panel_id", v.panel_id);
    f("panel_number", v.panel_number);
    f("layout_cell", v.layout_cell);
}

template <Record_Of<Page_Layout> R, typename F>
void fields(R& v, F&& f) {
    f("page_number", v.page_number);
    f("pattern_id", v.pattern_id);
    f("panels", v.panels);
    f("width", v.width);
    f("height", v.height);
}

template <Record_Of<Position> R, typename F>
void fields(R& v, F&& f) {
    f("x", v.x);
    f("y", v.y);
}

template <Record_Of<Size> R, typename F>
void fields(R& v, F&& f) {
    f("width", v.width);
    f("height", v.height);
}

template <Record_Of<Speech_Bubble_Style> R, typename F>
void fields(R& v, F&& f) {
    f("background_color", v.background_color);
    f("border_color", v.border_color);
    f("border_width", v.border_width);
    f("border_radius", v.border_radius);
    f("font_family", v.font_family);
    f("font_size", v.font_size);
    f("text_color", v.text_color);
    f("padding", v.padding);
}

template <Record_Of<Speech_Bubble> R, typename F>
void fields(R& v, F&& f) {
    f("id", v.id);
    f("panel_id", v.panel_id);
    f("type", v.type);
    f("text", v.text);
    f("position", v.position);
    f("size", v.size);
    f("tail_direction", v.tail_direction);
    f("tail_target", v.tail_target);
    f("style", v.style);
    f("speaker_id", v.speaker_id);
}

template <Record_Of<Workflow_State> R, typename F>
void fields(R& v, F&& f) {
    f("current_step", v.current_step);
    f("completed_steps", v.completed_steps);
    f("is_generating", v.is_generating);
    f("generation_progress", v.generation_progress);
    f("error_message", v.error_message);
}

template <Record_Of<Comic_State> R, typename F>
void fields(R& v, F&& f) {
    f("project", v.project);
    f("user_mode", v.user_mode);
    f("story_idea", v.story_idea);
    f("story_genre", v.story_genre);
    f("target_audience", v.target_audience);
    f("art_style", v.art_style);
    f("script", v.script);
    f("characters", v.characters);
    f("panel_images", v.panel_images);
    f("panel_errors", v.panel_errors);
    f("page_layouts", v.page_layouts);
    f("speech_bubbles", v.speech_bubbles);
    f("export_format", v.export_format);
    f("page_size", v.page_size);
    f("color_profile", v.color_profile);
    f("workflow", v.workflow);
}

// A record is a type with a field list.
struct Ignore_Field {
    template <typename T>
    void operator()(const char*, T&) const {}
};
template <typename T>
concept Record = requires(T& v) { fields(v, Ignore_Field{}); };

template <typename O, typename E>
    requires std::is_enum_v<E>
void put(Doc_Writer<O>& w, E v) {
    w.integer(static_cast<std::int64_t>(v));
}
template <typename O>
void put(Doc_Writer<O>& w, const std::string& v) {
    w.string(v);
}
template <typename O>
void put(Doc_Writer<O>& w, std::int64_t v) {
    w.integer(v);
}
template <typename O>
void put(Doc_Writer<O>& w, float v) {
    w.f32(v);
}
template <typename O>
void put(Doc_Writer<O>& w, bool v) {
    w.boolean(v);
}
template <typename O>
void put(Doc_Writer<O>& w, const Emotion_Member<const Dialogue>& emotion) {
    if (build_profile().emotion_as_text) {
        w.string(emotion.line->emotion_word);
    } else {
        put(w, emotion.line->emotion);
    }
}

template <typename O, typename T>
void put(Doc_Writer<O>& w, const std::vector<T>& list);
template <typename O, typename T>
void put(Doc_Writer<O>& w, const std::map<std::string, T>& map);
template <typename O, Record R>
void put(Doc_Writer<O>& w, const R& v);

template <typename O, typename T>
void member(Doc_Writer<O>& w, std::string_view name, const T& value) {
    w.key(name);
    put(w, value);
}

template <typename O, Record R>
void put(Doc_Writer<O>& w, const R& v) {
    w.open('{');
    fields(v, [&](const char* name, const auto& value) { member(w, name, value); });
    w.close('}');
}

template <typename O, typename T>
void put(Doc_Writer<O>& w, const std::vector<T>& list) {
    w.open('[');
    for (const T& item : list) {
        w.element();
        put(w, item);
    }
    w.close(']');
}

// A map in its order. Its keys are panel ids, all UTF-8 by the time the
// state is written (see write_document), so each reads back as written and
// the entries stand in the order the file reads back in.
template <typename O, typename T>
void put(Doc_Writer<O>& w, const std::map<std::string, T>& map) {
    w.open('{');
    for (const auto& [k, item] : map) member(w, k, item);
    w.close('}');
}

// ---------------------------------------------------------------- reading

using nlohmann::json;

// A value of the wrong kind somewhere in the document: where (the member
// path, built up while the failure travels out of the nested reads) and why.
struct Decode_Failure {
    std::string path;
    std::string reason;
};

[[noreturn]] void fail(std::string reason) { throw Decode_Failure{"", std::move(reason)}; }

// Every enumeration's number of members: a stored value outside the range
// would index past the tables that the rest of the program keeps per member.
template <typename E>
constexpr std::int64_t enum_count();
template <> constexpr std::int64_t enum_count<User_Mode>() { return 2; }
template <> constexpr std::int64_t enum_count<Workflow_Step>() { return 8; }
template <> constexpr std::int64_t enum_count<Export_Format>() { return 3; }
template <> constexpr std::int64_t enum_count<Page_Size_Name>() { return 5; }
template <> constexpr std::int64_t enum_count<Color_Profile>() { return 2; }
template <> constexpr std::int64_t enum_count<Character_Role>() { return 4; }
template <> constexpr std::int64_t enum_count<Layout_Type>() { return 6; }
template <> constexpr std::int64_t enum_count<Shot_Type>() { return 7; }
template <> constexpr std::int64_t enum_count<Bubble_Type>() { return 6; }
template <> constexpr std::int64_t enum_count<Emotion>() { return 6; }
template <> constexpr std::int64_t enum_count<Transition_Type>() { return 5; }

// Integers may come as integral floating-point numbers (1.0, 1e3).
std::int64_t read_integer(const json& j) {
    if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<std::int64_t>();
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail("integer out of range");
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) fail("expected an integer");
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) fail("integer out of range");
        return static_cast<std::int64_t>(d);
    }
    fail("expected an integer");
}

void get(const json& j, std::string& out) {
    if (!j.is_string()) fail("expected a string");
    out = j.get<std::string>();
}
void get(const json& j, std::int64_t& out) { out = read_integer(j); }
// Only finite numbers are read (JSON has no other), so that no value that
// no other reader accepts ever reaches the program or the next save: NaN,
// Infinity and numbers too large for a 32-bit float (1e999, 1e39) are refused.
void get(const json& j, float& out) {
    if (!j.is_number()) fail("expected a number");
    const double value = j.get<double>();
    if (!std::isfinite(value)) fail("expected a finite number");
    const auto narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed)) fail("number out of range");
    out = narrowed;
}
void get(const json& j, bool& out) {
    if (!j.is_boolean()) fail("expected true or false");
    out = j.get<bool>();
}
template <typename E>
    requires std::is_enum_v<E>
void get(const json& j, E& out) {
    const std::int64_t v = read_integer(j);
    if (v < 0 || v >= enum_count<E>()) {
        fail("expected an integer from 0 to " + std::to_string(enum_count<E>() - 1));
    }
    out = static_cast<E>(v);
}

// A word is read as the program keeps emotions (the word, or the Emotion it
// stands for), so a project of either kind opens in every program; a number
// in the program that keeps words becomes the Emotion's own word.
void get(const json& j, Emotion_Member<Dialogue>& emotion) {
    Dialogue& line = *emotion.line;
    if (j.is_string()) {
        set_emotion_word(line, j.get<std::string>());
        return;
    }
    Emotion number = Emotion::Happy;
    get(j, number);
    if (build_profile().emotion_as_text) {
        line.emotion_word = std::string(emotion_word_of(number));
    } else {
        line.emotion = number;
    }
}

template <typename T>
void get(const json& j, std::vector<T>& out);
template <typename T>
void get(const json& j, std::map<std::string, T>& out);
template <Record R>
void get(const json& j, R& v);

// Reads one part of a value; a failure inside it gets the part's step
// ("name", "[2]", "[\"p1\"]") put in front of its path.
template <typename Read>
void within(const std::string& step, Read read) {
    try {
        read();
    } catch (Decode_Failure& failure) {
        if (!failure.path.empty() && failure.path.front() != '[') failure.path.insert(0, 1, '.');
        failure.path.insert(0, step);
        throw;
    }
}

// Reads one member; a missing member or null leaves the field as it is.
template <typename T>
void field(const json& obj, const char* name, T& out) {
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return;
    within(name, [&] { get(*it, out); });
}

const json& object(const json& j) {
    if (!j.is_object()) fail("expected an object");
    return j;
}

template <Record R>
void get(const json& j, R& v) {
    const json& o = object(j);
    fields(v, [&](const char* name, auto& value) { field(o, name, value); });
}

template <typename T>
void get(const json& j, std::vector<T>& out) {
    if (!j.is_array()) fail("expected an array");
    out.clear();
    out.reserve(j.size());
    std::size_t index = 0;
    for (const json& item : j) {
        T value{};
        if (!item.is_null()) within("[" + std::to_string(index) + "]", [&] { get(item, value); });
        out.push_back(std::move(value));
        ++index;
    }
}

// A map key as its message shows it: a JSON string, since a key may hold
// any character.
std::string shown_key(const std::string& key) {
    return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

template <typename T>
void get(const json& j, std::map<std::string, T>& out) {
    if (!j.is_object()) fail("expected an object");
    out.clear();
    for (const auto& [k, item] : j.items()) {
        T value{};
        if (!item.is_null()) within("[" + shown_key(k) + "]", [&] { get(item, value); });
        out.emplace(k, std::move(value));
    }
}

const char* const ENVELOPE_KEYS[] = {"schemaVersion", "assetCacheDir", "fileUrlsEscaped", "state"};

bool is_bare_state(const json& top) {
    for (const char* key : ENVELOPE_KEYS) {
        if (top.contains(key)) return false;
    }
    bool has_state_key = false;
    Comic_State keys_of;
    fields(keys_of, [&](const char* name, auto&) { has_state_key = has_state_key || top.contains(name); });
    return has_state_key;
}

// ---------------------------------------------------------------- checking

// The member path of the first value that is not finite, as the reader's
// messages give paths; empty when every value is finite. The walk keeps
// only pointers to the steps it is in, and spells the path out once, for
// the value found: a save walks every value of the project.
class Finite_Check {
public:
    std::string path;  // set once the first such value is found

    void check(float v) {
        if (path.empty() && !std::isfinite(v)) spell_path();
    }
    template <typename T>
        requires(std::is_enum_v<T> || std::same_as<T, std::string> || std::same_as<T, std::int64_t> ||
                 std::same_as<T, bool> || std::same_as<T, Emotion_Member<const Dialogue>>)
    void check(const T&) {}
    template <typename T>
    void check(const std::vector<T>& list) {
        for (std::size_t i = 0; i < list.size() && path.empty(); ++i) {
            steps_.push_back({nullptr, i, nullptr});
            check(list[i]);
            steps_.pop_back();
        }
    }
    template <typename T>
    void check(const std::map<std::string, T>& map) {
        for (const auto& [k, item] : map) {
            if (!path.empty()) return;
            steps_.push_back({nullptr, 0, &k});
            check(item);
            steps_.pop_back();
        }
    }
    template <Record R>
    void check(const R& v) {
        fields(v, [&](const char* name, const auto& value) {
            if (!path.empty()) return;
            steps_.push_back({name, 0, nullptr});
            check(value);
            steps_.pop_back();
        });
    }

private:
    struct Step {
        const char* name;        // a member, or
        std::size_t index;       // a list element (name and key null), or
        const std::string* key;  // a map entry
    };

    void spell_path() {
        for (const Step& step : steps_) {
            if (step.name != nullptr) {
                if (!path.empty()) path += '.';
                path += step.name;
            } else if (step.key != nullptr) {
                path += "[" + shown_key(*step.key) + "]";
            } else {
                path += "[" + std::to_string(step.index) + "]";
            }
        }
    }

    std::vector<Step> steps_;
};

}  // namespace

std::string first_non_finite_member(const Comic_State& state) {
    Finite_Check finite;
    finite.check(state);
    return finite.path;
}

std::string write_project_document(const Comic_Project_Document& doc) {
    return write_project_document(doc.schemaVersion, doc.assetCacheDir, doc.state);
}

namespace {

// Whether a panel image's file URL holds a "%": only then does a reader
// need to be told that each one starts an escape, and a project without
// one is written as it always was.
bool file_urls_escaped(const Comic_State& state) {
    for (const auto& [id, image] : state.panel_images) {
        if (is_file_url(image.url) && image.url.find('%') != std::string::npos) return true;
    }
    return false;
}

template <typename Out>
auto write_envelope(Out out, std::int64_t schema_version, std::string_view asset_cache_dir, const Comic_State& state) {
    Doc_Writer<Out> w(std::move(out));
    w.open('{');
    w.key("schemaVersion");
    w.integer(schema_version);
    w.key("assetCacheDir");
    w.string(asset_cache_dir);
    if (file_urls_escaped(state)) {
        w.key("fileUrlsEscaped");
        w.boolean(true);
    }
    member(w, "state", state);
    w.close('}');
    return w.take();
}

// The state is written with its ids as the file stores them (storage_ids.h):
// ids that are no UTF-8 under names that read back as written and stay
// distinct, the same name wherever an id stands, so no two panels,
// characters or bubbles come back as one. A copy only when an id changes.
template <typename Out>
auto write_document(Out out, std::int64_t schema_version, std::string_view asset_cache_dir, const Comic_State& state) {
    const Stored_Ids renaming = stored_ids(state);
    if (renaming.empty()) return write_envelope(std::move(out), schema_version, asset_cache_dir, state);
    Comic_State stored = state;
    rename_ids(stored, renaming);
    return write_envelope(std::move(out), schema_version, asset_cache_dir, stored);
}

}  // namespace

std::string write_project_document(std::int64_t schema_version, std::string_view asset_cache_dir,
                                   const Comic_State& state) {
    return write_document(std::string(), schema_version, asset_cache_dir, state);
}

Bounded_Document write_project_document_within(std::int64_t schema_version, std::string_view asset_cache_dir,
                                               const Comic_State& state, std::uint64_t max_bytes) {
    Bounded_Document written = write_document(Bounded_Text(max_bytes), schema_version, asset_cache_dir, state);
    if (written.size > max_bytes) written.text.clear();
    return written;
}

std::uint64_t project_document_size(std::int64_t schema_version, std::string_view asset_cache_dir,
                                    const Comic_State& state) {
    return write_project_document_within(schema_version, asset_cache_dir, state, 0).size;
}

Document_Read read_project_document(std::string_view text) {
    Json5_Parse parsed = parse_json5(text);
    Document_Read read;
    if (!parsed.ok()) {
        read.problem = parsed.error;
        return read;
    }
    if (!parsed.value.is_object()) {
        read.problem = "expected an object at the top level";
        return read;
    }
    try {
        if (is_bare_state(parsed.value)) {
            get(parsed.value, read.doc.state);
            read.shape = Document_Shape::Bare_State;
        } else {
            field(parsed.value, "schemaVersion", read.doc.schemaVersion);
            field(parsed.value, "assetCacheDir", read.doc.assetCacheDir);
            field(parsed.value, "fileUrlsEscaped", read.doc.fileUrlsEscaped);
            // Member paths inside the state are given from the state, as in
            // a bare state; only the state itself is named "state".
            const auto state = parsed.value.find("state");
            if (state != parsed.value.end() && !state->is_null()) {
                try {
                    get(*state, read.doc.state);
                } catch (Decode_Failure& failure) {
                    if (failure.path.empty()) failure.path = "state";
                    throw;
                }
            }
            read.shape = Document_Shape::Envelope;
        }
    } catch (const Decode_Failure& failure) {
        Document_Read invalid;
        invalid.problem = failure.path.empty() ? failure.reason : failure.path + ": " + failure.reason;
        return invalid;
    }
    return read;
}

}  // namespace inkloom
