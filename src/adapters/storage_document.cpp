#include "adapters/storage_document.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

#include "shared/json5.h"

namespace inkloom {

namespace {

// ---------------------------------------------------------------- writing

class Doc_Writer {
public:
    std::string take() { return std::move(out_); }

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

    void string(std::string_view s) {
        static const char HEX[] = "0123456789abcdef";
        out_ += '"';
        for (std::size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        out_ += "\\u00";
                        out_ += HEX[c >> 4];
                        out_ += HEX[c & 0xf];
                    } else if (c == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                               (static_cast<unsigned char>(s[i + 2]) == 0xa8 ||
                                static_cast<unsigned char>(s[i + 2]) == 0xa9)) {
                        // U+2028 and U+2029 end a line for JavaScript-based readers.
                        out_ += static_cast<unsigned char>(s[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                        i += 2;
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
        }
        out_ += '"';
    }
    void integer(std::int64_t v) { out_ += std::to_string(v); }
    void boolean(bool v) { out_ += v ? "true" : "false"; }
    void f32(float v) {
        if (std::isnan(v)) {
            out_ += "NaN";
        } else if (std::isinf(v)) {
            out_ += v < 0 ? "-Infinity" : "Infinity";
        } else {
            // The largest float needs 39 digits before the point: 64 bytes suffice.
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "%.8f", static_cast<double>(v));
            out_.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    void next_line() {
        if (!empty_.back()) out_ += ',';
        empty_.back() = false;
        out_ += '\n';
        indent();
    }
    void indent() { out_.append(2 * empty_.size(), ' '); }

    std::string out_;
    std::vector<bool> empty_;  // per open bracket: nothing written in it yet
};

// The records' writers, declared ahead so that the templates see them all.
void put(Doc_Writer& w, const Project_Metadata& v);
void put(Doc_Writer& w, const Dialogue& v);
void put(Doc_Writer& w, const Panel& v);
void put(Doc_Writer& w, const Page& v);
void put(Doc_Writer& w, const Character_Prompt_Template& v);
void put(Doc_Writer& w, const Color_Palette& v);
void put(Doc_Writer& w, const Character& v);
void put(Doc_Writer& w, const Comic_Script& v);
void put(Doc_Writer& w, const Panel_Image& v);
void put(Doc_Writer& w, const Layout_Cell& v);
void put(Doc_Writer& w, const Page_Layout_Panel& v);
void put(Doc_Writer& w, const Page_Layout& v);
void put(Doc_Writer& w, const Position& v);
void put(Doc_Writer& w, const Size& v);
void put(Doc_Writer& w, const Speech_Bubble_Style& v);
void put(Doc_Writer& w, const Speech_Bubble& v);
void put(Doc_Writer& w, const Workflow_State& v);
void put(Doc_Writer& w, const Comic_State& v);

template <typename E>
    requires std::is_enum_v<E>
void put(Doc_Writer& w, E v) {
    w.integer(static_cast<std::int64_t>(v));
}
void put(Doc_Writer& w, const std::string& v) { w.string(v); }
void put(Doc_Writer& w, std::int64_t v) { w.integer(v); }
void put(Doc_Writer& w, float v) { w.f32(v); }
void put(Doc_Writer& w, bool v) { w.boolean(v); }

template <typename T>
void put(Doc_Writer& w, const std::vector<T>& list);
template <typename T>
void put(Doc_Writer& w, const std::map<std::string, T>& map);

template <typename T>
void member(Doc_Writer& w, std::string_view name, const T& value) {
    w.key(name);
    put(w, value);
}

void put(Doc_Writer& w, const Project_Metadata& v) {
    w.open('{');
    member(w, "project_id", v.project_id);
    member(w, "project_name", v.project_name);
    member(w, "created_at_iso", v.created_at_iso);
    member(w, "last_modified_iso", v.last_modified_iso);
    w.close('}');
}

void put(Doc_Writer& w, const Dialogue& v) {
    w.open('{');
    member(w, "speaker_id", v.speaker_id);
    member(w, "text", v.text);
    member(w, "bubble_type", v.bubble_type);
    member(w, "emotion", v.emotion);
    w.close('}');
}

void put(Doc_Writer& w, const Panel& v) {
    w.open('{');
    member(w, "panel_id", v.panel_id);
    member(w, "panel_number", v.panel_number);
    member(w, "shot_type", v.shot_type);
    member(w, "description", v.description);
    member(w, "characters_present", v.characters_present);
    member(w, "dialogue", v.dialogue);
    member(w, "caption", v.caption);
    member(w, "sound_effects", v.sound_effects);
    member(w, "transition_from_previous", v.transition_from_previous);
    w.close('}');
}

void put(Doc_Writer& w, const Page& v) {
    w.open('{');
    member(w, "page_number", v.page_number);
    member(w, "layout_type", v.layout_type);
    member(w, "panels", v.panels);
    w.close('}');
}

void put(Doc_Writer& w, const Character_Prompt_Template& v) {
    w.open('{');
    member(w, "age", v.age);
    member(w, "gender", v.gender);
    member(w, "hair_color", v.hair_color);
    member(w, "hair_style", v.hair_style);
    member(w, "skin_tone", v.skin_tone);
    member(w, "eye_color", v.eye_color);
    member(w, "body_type", v.body_type);
    member(w, "outfit", v.outfit);
    member(w, "accessories", v.accessories);
    member(w, "distinguishing_features", v.distinguishing_features);
    w.close('}');
}

void put(Doc_Writer& w, const Color_Palette& v) {
    w.open('{');
    member(w, "hair", v.hair);
    member(w, "eyes", v.eyes);
    member(w, "skin", v.skin);
    member(w, "outfit", v.outfit);
    w.close('}');
}

void put(Doc_Writer& w, const Character& v) {
    w.open('{');
    member(w, "id", v.id);
    member(w, "name", v.name);
    member(w, "role", v.role);
    member(w, "description", v.description);
    member(w, "prompt_template", v.prompt_template);
    member(w, "reference_image_url", v.reference_image_url);
    member(w, "character_sheet_urls", v.character_sheet_urls);
    member(w, "seed", v.seed);
    member(w, "color_palette", v.color_palette);
    member(w, "appearance_count", v.appearance_count);
    member(w, "first_appearance_panel", v.first_appearance_panel);
    w.close('}');
}

void put(Doc_Writer& w, const Comic_Script& v) {
    w.open('{');
    member(w, "title", v.title);
    member(w, "synopsis", v.synopsis);
    member(w, "characters", v.characters);
    member(w, "pages", v.pages);
    w.close('}');
}

void put(Doc_Writer& w, const Panel_Image& v) {
    w.open('{');
    member(w, "url", v.url);
    member(w, "width", v.width);
    member(w, "height", v.height);
    member(w, "seed", v.seed);
    member(w, "prompt", v.prompt);
    w.close('}');
}

void put(Doc_Writer& w, const Layout_Cell& v) {
    w.open('{');
    member(w, "x", v.x);
    member(w, "y", v.y);
    member(w, "w", v.w);
    member(w, "h", v.h);
    w.close('}');
}

void put(Doc_Writer& w, const Page_Layout_Panel& v) {
    w.open('{');
    member(w, "panel_id", v.panel_id);
    member(w, "panel_number", v.panel_number);
    member(w, "layout_cell", v.layout_cell);
    w.close('}');
}

void put(Doc_Writer& w, const Page_Layout& v) {
    w.open('{');
    member(w, "page_number", v.page_number);
    member(w, "pattern_id", v.pattern_id);
    member(w, "panels", v.panels);
    member(w, "width", v.width);
    member(w, "height", v.height);
    w.close('}');
}

void put(Doc_Writer& w, const Position& v) {
    w.open('{');
    member(w, "x", v.x);
    member(w, "y", v.y);
    w.close('}');
}

void put(Doc_Writer& w, const Size& v) {
    w.open('{');
    member(w, "width", v.width);
    member(w, "height", v.height);
    w.close('}');
}

void put(Doc_Writer& w, const Speech_Bubble_Style& v) {
    w.open('{');
    member(w, "background_color", v.background_color);
    member(w, "border_color", v.border_color);
    member(w, "border_width", v.border_width);
    member(w, "border_radius", v.border_radius);
    member(w, "font_family", v.font_family);
    member(w, "font_size", v.font_size);
    member(w, "text_color", v.text_color);
    member(w, "padding", v.padding);
    w.close('}');
}

void put(Doc_Writer& w, const Speech_Bubble& v) {
    w.open('{');
    member(w, "id", v.id);
    member(w, "panel_id", v.panel_id);
    member(w, "type", v.type);
    member(w, "text", v.text);
    member(w, "position", v.position);
    member(w, "size", v.size);
    member(w, "tail_direction", v.tail_direction);
    member(w, "tail_target", v.tail_target);
    member(w, "style", v.style);
    member(w, "speaker_id", v.speaker_id);
    w.close('}');
}

void put(Doc_Writer& w, const Workflow_State& v) {
    w.open('{');
    member(w, "current_step", v.current_step);
    member(w, "completed_steps", v.completed_steps);
    member(w, "is_generating", v.is_generating);
    member(w, "generation_progress", v.generation_progress);
    member(w, "error_message", v.error_message);
    w.close('}');
}

void put(Doc_Writer& w, const Comic_State& v) {
    w.open('{');
    member(w, "project", v.project);
    member(w, "user_mode", v.user_mode);
    member(w, "story_idea", v.story_idea);
    member(w, "story_genre", v.story_genre);
    member(w, "target_audience", v.target_audience);
    member(w, "art_style", v.art_style);
    member(w, "script", v.script);
    member(w, "characters", v.characters);
    member(w, "panel_images", v.panel_images);
    member(w, "panel_errors", v.panel_errors);
    member(w, "page_layouts", v.page_layouts);
    member(w, "speech_bubbles", v.speech_bubbles);
    member(w, "export_format", v.export_format);
    member(w, "page_size", v.page_size);
    member(w, "color_profile", v.color_profile);
    member(w, "workflow", v.workflow);
    w.close('}');
}

template <typename T>
void put(Doc_Writer& w, const std::vector<T>& list) {
    w.open('[');
    for (const T& item : list) {
        w.element();
        put(w, item);
    }
    w.close(']');
}

template <typename T>
void put(Doc_Writer& w, const std::map<std::string, T>& map) {
    w.open('{');
    for (const auto& [k, item] : map) member(w, k, item);
    w.close('}');
}

// ---------------------------------------------------------------- reading

using nlohmann::json;

// A value of the wrong kind somewhere in the document.
struct Decode_Failure {};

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

// The records' readers, declared ahead so that the templates see them all.
void get(const json& j, Project_Metadata& v);
void get(const json& j, Dialogue& v);
void get(const json& j, Panel& v);
void get(const json& j, Page& v);
void get(const json& j, Character_Prompt_Template& v);
void get(const json& j, Color_Palette& v);
void get(const json& j, Character& v);
void get(const json& j, Comic_Script& v);
void get(const json& j, Panel_Image& v);
void get(const json& j, Layout_Cell& v);
void get(const json& j, Page_Layout_Panel& v);
void get(const json& j, Page_Layout& v);
void get(const json& j, Position& v);
void get(const json& j, Size& v);
void get(const json& j, Speech_Bubble_Style& v);
void get(const json& j, Speech_Bubble& v);
void get(const json& j, Workflow_State& v);
void get(const json& j, Comic_State& v);

// Integers may come as integral floating-point numbers (1.0, 1e3).
std::int64_t read_integer(const json& j) {
    if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<std::int64_t>();
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throw Decode_Failure{};
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            throw Decode_Failure{};
        }
        return static_cast<std::int64_t>(d);
    }
    throw Decode_Failure{};
}

void get(const json& j, std::string& out) {
    if (!j.is_string()) throw Decode_Failure{};
    out = j.get<std::string>();
}
void get(const json& j, std::int64_t& out) { out = read_integer(j); }
void get(const json& j, float& out) {
    if (!j.is_number()) throw Decode_Failure{};
    out = static_cast<float>(j.get<double>());
}
void get(const json& j, bool& out) {
    if (!j.is_boolean()) throw Decode_Failure{};
    out = j.get<bool>();
}
template <typename E>
    requires std::is_enum_v<E>
void get(const json& j, E& out) {
    const std::int64_t v = read_integer(j);
    if (v < 0 || v >= enum_count<E>()) throw Decode_Failure{};
    out = static_cast<E>(v);
}

template <typename T>
void get(const json& j, std::vector<T>& out);
template <typename T>
void get(const json& j, std::map<std::string, T>& out);

// Reads one member; a missing member or null leaves the field as it is.
template <typename T>
void field(const json& obj, const char* name, T& out) {
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return;
    get(*it, out);
}

const json& object(const json& j) {
    if (!j.is_object()) throw Decode_Failure{};
    return j;
}

void get(const json& j, Project_Metadata& v) {
    const json& o = object(j);
    field(o, "project_id", v.project_id);
    field(o, "project_name", v.project_name);
    field(o, "created_at_iso", v.created_at_iso);
    field(o, "last_modified_iso", v.last_modified_iso);
}

void get(const json& j, Dialogue& v) {
    const json& o = object(j);
    field(o, "speaker_id", v.speaker_id);
    field(o, "text", v.text);
    field(o, "bubble_type", v.bubble_type);
    field(o, "emotion", v.emotion);
}

void get(const json& j, Panel& v) {
    const json& o = object(j);
    field(o, "panel_id", v.panel_id);
    field(o, "panel_number", v.panel_number);
    field(o, "shot_type", v.shot_type);
    field(o, "description", v.description);
    field(o, "characters_present", v.characters_present);
    field(o, "dialogue", v.dialogue);
    field(o, "caption", v.caption);
    field(o, "sound_effects", v.sound_effects);
    field(o, "transition_from_previous", v.transition_from_previous);
}

void get(const json& j, Page& v) {
    const json& o = object(j);
    field(o, "page_number", v.page_number);
    field(o, "layout_type", v.layout_type);
    field(o, "panels", v.panels);
}

void get(const json& j, Character_Prompt_Template& v) {
    const json& o = object(j);
    field(o, "age", v.age);
    field(o, "gender", v.gender);
    field(o, "hair_color", v.hair_color);
    field(o, "hair_style", v.hair_style);
    field(o, "skin_tone", v.skin_tone);
    field(o, "eye_color", v.eye_color);
    field(o, "body_type", v.body_type);
    field(o, "outfit", v.outfit);
    field(o, "accessories", v.accessories);
    field(o, "distinguishing_features", v.distinguishing_features);
}

void get(const json& j, Color_Palette& v) {
    const json& o = object(j);
    field(o, "hair", v.hair);
    field(o, "eyes", v.eyes);
    field(o, "skin", v.skin);
    field(o, "outfit", v.outfit);
}

void get(const json& j, Character& v) {
    const json& o = object(j);
    field(o, "id", v.id);
    field(o, "name", v.name);
    field(o, "role", v.role);
    field(o, "description", v.description);
    field(o, "prompt_template", v.prompt_template);
    field(o, "reference_image_url", v.reference_image_url);
    field(o, "character_sheet_urls", v.character_sheet_urls);
    field(o, "seed", v.seed);
    field(o, "color_palette", v.color_palette);
    field(o, "appearance_count", v.appearance_count);
    field(o, "first_appearance_panel", v.first_appearance_panel);
}

void get(const json& j, Comic_Script& v) {
    const json& o = object(j);
    field(o, "title", v.title);
    field(o, "synopsis", v.synopsis);
    field(o, "characters", v.characters);
    field(o, "pages", v.pages);
}

void get(const json& j, Panel_Image& v) {
    const json& o = object(j);
    field(o, "url", v.url);
    field(o, "width", v.width);
    field(o, "height", v.height);
    field(o, "seed", v.seed);
    field(o, "prompt", v.prompt);
}

void get(const json& j, Layout_Cell& v) {
    const json& o = object(j);
    field(o, "x", v.x);
    field(o, "y", v.y);
    field(o, "w", v.w);
    field(o, "h", v.h);
}

void get(const json& j, Page_Layout_Panel& v) {
    const json& o = object(j);
    field(o, "panel_id", v.panel_id);
    field(o, "panel_number", v.panel_number);
    field(o, "layout_cell", v.layout_cell);
}

void get(const json& j, Page_Layout& v) {
    const json& o = object(j);
    field(o, "page_number", v.page_number);
    field(o, "pattern_id", v.pattern_id);
    field(o, "panels", v.panels);
    field(o, "width", v.width);
    field(o, "height", v.height);
}

void get(const json& j, Position& v) {
    const json& o = object(j);
    field(o, "x", v.x);
    field(o, "y", v.y);
}

void get(const json& j, Size& v) {
    const json& o = object(j);
    field(o, "width", v.width);
    field(o, "height", v.height);
}

void get(const json& j, Speech_Bubble_Style& v) {
    const json& o = object(j);
    field(o, "background_color", v.background_color);
    field(o, "border_color", v.border_color);
    field(o, "border_width", v.border_width);
    field(o, "border_radius", v.border_radius);
    field(o, "font_family", v.font_family);
    field(o, "font_size", v.font_size);
    field(o, "text_color", v.text_color);
    field(o, "padding", v.padding);
}

void get(const json& j, Speech_Bubble& v) {
    const json& o = object(j);
    field(o, "id", v.id);
    field(o, "panel_id", v.panel_id);
    field(o, "type", v.type);
    field(o, "text", v.text);
    field(o, "position", v.position);
    field(o, "size", v.size);
    field(o, "tail_direction", v.tail_direction);
    field(o, "tail_target", v.tail_target);
    field(o, "style", v.style);
    field(o, "speaker_id", v.speaker_id);
}

void get(const json& j, Workflow_State& v) {
    const json& o = object(j);
    field(o, "current_step", v.current_step);
    field(o, "completed_steps", v.completed_steps);
    field(o, "is_generating", v.is_generating);
    field(o, "generation_progress", v.generation_progress);
    field(o, "error_message", v.error_message);
}

const char* const STATE_KEYS[] = {
    "project",      "user_mode",    "story_idea",     "story_genre",   "target_audience", "art_style",
    "script",       "characters",   "panel_images",   "panel_errors",  "page_layouts",    "speech_bubbles",
    "export_format", "page_size",   "color_profile",  "workflow",
};

void get(const json& j, Comic_State& v) {
    const json& o = object(j);
    field(o, "project", v.project);
    field(o, "user_mode", v.user_mode);
    field(o, "story_idea", v.story_idea);
    field(o, "story_genre", v.story_genre);
    field(o, "target_audience", v.target_audience);
    field(o, "art_style", v.art_style);
    field(o, "script", v.script);
    field(o, "characters", v.characters);
    field(o, "panel_images", v.panel_images);
    field(o, "panel_errors", v.panel_errors);
    field(o, "page_layouts", v.page_layouts);
    field(o, "speech_bubbles", v.speech_bubbles);
    field(o, "export_format", v.export_format);
    field(o, "page_size", v.page_size);
    field(o, "color_profile", v.color_profile);
    field(o, "workflow", v.workflow);
}

template <typename T>
void get(const json& j, std::vector<T>& out) {
    if (!j.is_array()) throw Decode_Failure{};
    out.clear();
    out.reserve(j.size());
    for (const json& item : j) {
        T value{};
        if (!item.is_null()) get(item, value);
        out.push_back(std::move(value));
    }
}

template <typename T>
void get(const json& j, std::map<std::string, T>& out) {
    if (!j.is_object()) throw Decode_Failure{};
    out.clear();
    for (const auto& [k, item] : j.items()) {
        T value{};
        if (!item.is_null()) get(item, value);
        out.emplace(k, std::move(value));
    }
}

const char* const ENVELOPE_KEYS[] = {"schemaVersion", "assetCacheDir", "state"};

bool is_bare_state(const json& top) {
    for (const char* key : ENVELOPE_KEYS) {
        if (top.contains(key)) return false;
    }
    for (const char* key : STATE_KEYS) {
        if (top.contains(key)) return true;
    }
    return false;
}

}  // namespace

std::string write_project_document(const Comic_Project_Document& doc) {
    return write_project_document(doc.schemaVersion, doc.assetCacheDir, doc.state);
}

std::string write_project_document(std::int64_t schema_version, std::string_view asset_cache_dir,
                                   const Comic_State& state) {
    Doc_Writer w;
    w.open('{');
    w.key("schemaVersion");
    w.integer(schema_version);
    w.key("assetCacheDir");
    w.string(asset_cache_dir);
    member(w, "state", state);
    w.close('}');
    return w.take();
}

Document_Read read_project_document(std::string_view text) {
    Json5_Parse parsed = parse_json5(text);
    if (!parsed.ok() || !parsed.value.is_object()) return {};
    Document_Read read;
    try {
        if (is_bare_state(parsed.value)) {
            get(parsed.value, read.doc.state);
            read.shape = Document_Shape::Bare_State;
        } else {
            field(parsed.value, "schemaVersion", read.doc.schemaVersion);
            field(parsed.value, "assetCacheDir", read.doc.assetCacheDir);
            field(parsed.value, "state", read.doc.state);
            read.shape = Document_Shape::Envelope;
        }
    } catch (const Decode_Failure&) {
        return {};
    }
    return read;
}

}  // namespace inkloom
