/*
 * Turns a chat-completion reply into a Comic_Script. The reply is parsed as JSON5 and the first
 * choice's message content is taken. The outermost {...} block of that content is parsed again,
 * and detect_script_shape picks the key family (camelCase or snake_case) and whether the records
 * sit under a "script" member. Raw_Reader then copies the records into Raw_Script, stopping at the
 * first type mismatch. convert_raw_script maps the words to enums, and the result is normalized,
 * checked for minimal validity and checked for id lengths before it is returned.
 */
#include "adapters/script_reply.h"

#include <cmath>
#include <limits>
#include <set>

#include "core/dialogue_emotion.h"
#include "core/id_bounds.h"
#include "core/prompt_consts.h"
#include "core/script.h"
#include "shared/json5.h"

namespace inkloom {

namespace {

using nlohmann::json;

// Used both when the content block does not parse as an object and when Raw_Reader fails, so the
// reader's detailed message (such as "title is not a text") does not reach the caller of
// parse_deepseek_script_response.
const char* const UNSUPPORTED_SHAPE = "failed to parse deepseek script content (unsupported JSON shape)";

// The member names that differ between the two key families.
struct Script_Keys {
    // Each field holds the member name one family uses for that value. Members spelled the same in
    // both families ("title", "id", "text", "dialogue", ...) are written as literals inside
    // Raw_Reader instead.
    const char* first_appearance_panel;
    const char* page_number;
    const char* layout_type;
    const char* panel_id;
    const char* panel_number;
    const char* shot_type;
    const char* characters_present;
    const char* sound_effects;
    const char* transition_from_previous;
    const char* speaker_id;
    const char* bubble_type;
};

// Both constants are aggregate-initialized by position, so the order of names here must follow the
// order of the Script_Keys fields; moving a field would silently pair names with the wrong values.
const Script_Keys CAMEL_KEYS{"firstAppearancePanel", "pageNumber",  "layoutType",           "panelId",
                             "panelNumber",          "shotType",    "charactersPresent",    "soundEffects",
                             "transitionFromPrevious", "speakerId", "bubbleType"};
const Script_Keys SNAKE_KEYS{"first_appearance_panel", "page_number", "layout_type",      "panel_id",
                             "panel_number",           "shot_type",   "characters_present", "sound_effects",
                             "transition_from_previous", "speaker_id", "bubble_type"};

// All eleven family-specific names, for detect_script_shape to test whether any name of a family
// appears anywhere in the block.
std::vector<const char*> family_keys(const Script_Keys& k) {
    return {k.first_appearance_panel, k.page_number,   k.layout_type,   k.panel_id,
            k.panel_number,           k.shot_type,     k.characters_present, k.sound_effects,
            k.transition_from_previous, k.speaker_id, k.bubble_type};
}

// Collects every member name of every object inside the value. The reader
// bounds the nesting, so the recursion is bounded too.
void collect_keys(const json& value, std::set<std::string>& keys) {
    // Walks objects and arrays alike, so a name nested in pages[].panels[].dialogue[] counts the
    // same as a top-level one; scalars add nothing.
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            keys.insert(it.key());
            collect_keys(it.value(), keys);
        }
    } else if (value.is_array()) {
        for (const json& item : value) collect_keys(item, keys);
    }
}

// Wrapped means an object with no top-level "pages" and an object-valued "script". For example,
// {"script":{"pages":[]}} is wrapped, but {"pages":[],"script":{}} is not, because a top-level
// "pages" wins.
bool is_wrapped(const json& block) {
    if (!block.is_object() || block.contains("pages")) return false;
    const auto it = block.find("script");
    return it != block.end() && it->is_object();
}

// Reads one record family into the raw records; the first type mismatch stops it.
class Raw_Reader {
public:
    // keys_ is a reference, so the Script_Keys given must outlive the reader; read_raw_script
    // passes one of the two namespace-scope constants.
    explicit Raw_Reader(const Script_Keys& keys) : keys_(keys) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Missing or null members stay empty. After a failure every later read returns defaults
    // through member/expect_object/item_text, so the partly filled result is discarded by the
    // caller and only error_ matters.
    Raw_Script script(const json& obj) {
        Raw_Script raw;
        if (!expect_object(obj, "script")) return raw;
        raw.title = text(obj, "title");
        raw.synopsis = text(obj, "synopsis");
        list(obj, "characters", raw.characters, [this](const json& item) { return character(item); });
        list(obj, "pages", raw.pages, [this](const json& item) { return page(item); });
        return raw;
    }

private:
    Raw_Character character(const json& obj) {
        Raw_Character c;
        if (!expect_object(obj, "character")) return c;
        c.id = text(obj, "id");
        c.name = text(obj, "name");
        c.role = text(obj, "role");
        c.description = text(obj, "description");
        c.first_appearance_panel = text(obj, keys_.first_appearance_panel);
        return c;
    }

    Raw_Page page(const json& obj) {
        Raw_Page p;
        if (!expect_object(obj, "page")) return p;
        p.page_number = integer(obj, keys_.page_number);
        p.layout_type = text(obj, keys_.layout_type);
        list(obj, "panels", p.panels, [this](const json& item) { return panel(item); });
        return p;
    }

    Raw_Panel panel(const json& obj) {
        Raw_Panel p;
        if (!expect_object(obj, "panel")) return p;
        p.panel_id = text(obj, keys_.panel_id);
        p.panel_number = integer(obj, keys_.panel_number);
        p.shot_type = text(obj, keys_.shot_type);
        p.description = text(obj, "description");
        list(obj, keys_.characters_present, p.characters_present, [this](const json& item) { return item_text(item); });
        list(obj, "dialogue", p.dialogue, [this](const json& item) { return dialogue(item); });
        p.caption = text(obj, "caption");
        list(obj, keys_.sound_effects, p.sound_effects, [this](const json& item) { return item_text(item); });
        p.transition_from_previous = text(obj, keys_.transition_from_previous);
        return p;
    }

    Raw_Dialogue dialogue(const json& obj) {
        Raw_Dialogue d;
        if (!expect_object(obj, "dialogue line")) return d;
        d.speaker_id = text(obj, keys_.speaker_id);
        d.text = text(obj, "text");
        d.bubble_type = text(obj, keys_.bubble_type);
        d.emotion = text(obj, "emotion");
        return d;
    }

    // Returns false without recording anything once a failure is already held, so nested reads
    // stop quietly and the first message survives.
    bool expect_object(const json& value, const char* what) {
        if (failed()) return false;
        if (value.is_object()) return true;
        fail(std::string(what) + " is not an object");
        return false;
    }

    // The member, or nullptr when it is missing or null.
    const json* member(const json& obj, const char* key) {
        // Missing and null are treated alike, so text gives "", integer gives 0 and list leaves
        // the vector empty. Returning nullptr after a failure is what makes every later read a
        // no-op.
        if (failed()) return nullptr;
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        return &*it;
    }

    // A present, non-null, non-string value fails with the member name, such as "shotType is not a
    // text".
    std::string text(const json& obj, const char* key) {
        const json* value = member(obj, key);
        if (value == nullptr) return {};
        if (!value->is_string()) {
            fail(std::string(key) + " is not a text");
            return {};
        }
        return value->get<std::string>();
    }

    std::string item_text(const json& value) {
        if (failed()) return {};
        if (!value.is_string()) {
            fail("a list item is not a text");
            return {};
        }
        return value.get<std::string>();
    }

    // A signed integer is taken as is. An unsigned value is taken only up to INT64_MAX, so
    // 10000000000000000000 fails. A float is taken only when it is finite and whole: 3.0 gives 3,
    // while 2.5 fails.
    std::int64_t integer(const json& obj, const char* key) {
        const json* value = member(obj, key);
        if (value == nullptr) return 0;
        // nlohmann's is_number_integer is also true for unsigned values, so those are excluded
        // here and range-checked on the next branch.
        if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
        }
        if (value->is_number_float()) {
            // A whole number written with a decimal point ("1.0") is still that number.
            const double d = value->get<double>();
            // The ±9.2e18 bound stays below 2^63 (about 9.223e18), so the cast to int64 cannot
            // overflow.
            if (std::isfinite(d) && d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
        }
        fail(std::string(key) + " is not an integer");
        return 0;
    }

    // Reserves for the whole array, then reads item by item. On the first failing item it returns
    // before pushing that item, leaving the elements read so far in out.
    template <typename T, typename Read>
    void list(const json& obj, const char* key, std::vector<T>& out, Read read) {
        const json* value = member(obj, key);
        if (value == nullptr) return;
        if (!value->is_array()) {
            fail(std::string(key) + " is not a list");
            return;
        }
        out.reserve(value->size());
        for (const json& item : *value) {
            T element = read(item);
            if (failed()) return;
            out.push_back(std::move(element));
        }
    }

    // Keeps only the first message, so the error names the earliest mismatch in reading order.
    void fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
    }

    const Script_Keys& keys_;
    std::string error_;
};

// Only ASCII space, newline, carriage return and tab are trimmed; other whitespace is left in
// place.
bool is_block_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

// Snake is chosen only when at least one snake_case name appears and no camelCase name does; any
// mix, or neither, gives Camel. For example, names {"page_number","panelId"} give Camel, and
// {"title","pages"} alone also gives Camel.
Script_Shape detect_script_shape(const json& block) {
    const bool wrapped = is_wrapped(block);
    std::set<std::string> keys;
    collect_keys(wrapped ? block.at("script") : block, keys);
    bool snake_only = false;
    bool camel_only = false;
    for (const char* key : family_keys(SNAKE_KEYS)) snake_only = snake_only || keys.count(key) > 0;
    for (const char* key : family_keys(CAMEL_KEYS)) camel_only = camel_only || keys.count(key) > 0;
    const bool snake = snake_only && !camel_only;
    if (snake) return wrapped ? Script_Shape::Snake_Wrapped : Script_Shape::Snake;
    return wrapped ? Script_Shape::Camel_Wrapped : Script_Shape::Camel;
}

// A non-object block fails outright. A wrapped block whose "script" is missing or null returns
// with no error and an empty Raw_Script, which the later minimal validation then refuses; a
// non-object "script" fails with "script is not an object".
Result<Raw_Script> read_raw_script(const json& block, Script_Shape shape) {
    Result<Raw_Script> result;
    const bool wrapped = shape == Script_Shape::Camel_Wrapped || shape == Script_Shape::Snake_Wrapped;
    const bool snake = shape == Script_Shape::Snake || shape == Script_Shape::Snake_Wrapped;
    if (!block.is_object()) {
        result.error = generation_error("the script is not an object");
        return result;
    }
    const json* record = &block;
    if (wrapped) {
        const auto it = block.find("script");
        if (it == block.end() || it->is_null()) return result;  // a missing member leaves the script empty
        record = &*it;
    }
    Raw_Reader reader(snake ? SNAKE_KEYS : CAMEL_KEYS);
    Raw_Script raw = reader.script(*record);
    if (reader.failed()) {
        result.error = generation_error(reader.error());
        return result;
    }
    result.value = std::move(raw);
    return result;
}

// After trimming, the text from the first '{' to the last '}' inclusive is kept. For example,
// "```json\n{\"a\":1}\n```" gives {"a":1}. With no braces, or with the last '}' before the first
// '{' ("} x {"), the trimmed text comes back whole.
std::string_view extract_json_block(std::string_view s) {
    while (!s.empty() && is_block_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_block_blank(s.back())) s.remove_suffix(1);
    const std::size_t first = s.find('{');
    const std::size_t last = s.rfind('}');
    if (first == std::string_view::npos || last == std::string_view::npos || last < first) return s;
    return s.substr(first, last - first + 1);
}

// Each envelope problem has its own message. A missing, null or empty "choices" gives "has no
// choices", while a non-list "choices" gives an envelope error. Only the first choice is read. A
// missing or null message or content falls through to "content is empty", as does an empty string.
Result<Comic_Script> parse_deepseek_script_response(std::string_view response_json) {
    Result<Comic_Script> result;
    const Json5_Parse envelope = parse_json5(response_json);
    if (!envelope.ok()) {
        result.error = generation_error("failed to parse deepseek envelope: " + envelope.error);
        return result;
    }
    const json& root = envelope.value;
    auto envelope_error = [&](const char* what) {
        result.error = generation_error(std::string("failed to parse deepseek envelope: ") + what);
        return result;
    };
    if (!root.is_object()) return envelope_error("the reply is not an object");

    const auto choices = root.find("choices");
    if (choices == root.end() || choices->is_null() || (choices->is_array() && choices->empty())) {
        result.error = generation_error("deepseek response has no choices");
        return result;
    }
    if (!choices->is_array()) return envelope_error("choices is not a list");
    const json& choice = choices->front();
    if (!choice.is_object()) return envelope_error("a choice is not an object");
    std::string content;
    const auto message = choice.find("message");
    if (message != choice.end() && !message->is_null()) {
        if (!message->is_object()) return envelope_error("message is not an object");
        const auto text = message->find("content");
        if (text != message->end() && !text->is_null()) {
            if (!text->is_string()) return envelope_error("content is not a text");
            content = text->get<std::string>();
        }
    }
    if (content.empty()) {
        result.error = generation_error("deepseek content is empty");
        return result;
    }

    const Json5_Parse block = parse_json5(extract_json_block(content));
    if (!block.ok() || !block.value.is_object()) {
        result.error = generation_error(UNSUPPORTED_SHAPE);
        return result;
    }
    // The block is parsed with the key family it appears to use; a block whose names do not match
    // that family reads as empty members, not as an error.
    const Result<Raw_Script> raw = read_raw_script(block.value, detect_script_shape(block.value));
    if (!raw.is_ok()) {
        result.error = generation_error(UNSUPPORTED_SHAPE);
        return result;
    }

    // Validation runs on the normalized script, but the error reports the converted script's
    // sizes, taken before normalization.
    Comic_Script converted = convert_raw_script(raw.value);
    Comic_Script normalized = normalize_script(converted);
    if (!script_is_valid_minimal(normalized)) {
        result.error = invalid_normalized_script_err(converted);
        return result;
    }
    // A script reply with an id longer than a project may hold is refused:
    // it could not be saved and opened again, and each frame showing it
    // would read the whole id.
    const std::string ids_problem = script_ids_problem(normalized);
    if (!ids_problem.empty()) {
        result.error = generation_error("deepseek script: id too long: " + ids_problem);
        return result;
    }
    result.value = std::move(normalized);
    return result;
}

// A plain field-by-field copy. The enum words go through the *_from_string functions, which
// compare exactly (case-sensitive), so "Close-Up" becomes Shot_Type::Medium. Dialogue lines are
// built with dialogue_line, which receives the emotion text.
Comic_Script convert_raw_script(const Raw_Script& raw) {
    Comic_Script script;
    script.title = raw.title;
    script.synopsis = raw.synopsis;
    script.characters.reserve(raw.characters.size());
    for (const Raw_Character& rc : raw.characters) {
        Character c;
        c.id = rc.id;
        c.name = rc.name;
        c.role = character_role_from_string(rc.role);
        c.description = rc.description;
        c.first_appearance_panel = rc.first_appearance_panel;
        script.characters.push_back(std::move(c));
    }
    script.pages.reserve(raw.pages.size());
    for (const Raw_Page& rp : raw.pages) {
        Page page;
        page.page_number = rp.page_number;
        page.layout_type = layout_type_from_string(rp.layout_type);
        page.panels.reserve(rp.panels.size());
        for (const Raw_Panel& rpan : rp.panels) {
            Panel panel;
            panel.panel_id = rpan.panel_id;
            panel.panel_number = rpan.panel_number;
            panel.shot_type = shot_type_from_string(rpan.shot_type);
            panel.description = rpan.description;
            panel.characters_present = rpan.characters_present;
            panel.dialogue.reserve(rpan.dialogue.size());
            for (const Raw_Dialogue& rd : rpan.dialogue) {
                panel.dialogue.push_back(
                    dialogue_line(rd.speaker_id, rd.text, bubble_type_from_string(rd.bubble_type), rd.emotion));
            }
            panel.caption = rpan.caption;
            panel.sound_effects = rpan.sound_effects;
            panel.transition_from_previous = transition_from_string(rpan.transition_from_previous);
            page.panels.push_back(std::move(panel));
        }
        script.pages.push_back(std::move(page));
    }
    return script;
}

// A one-page, one-panel script: the story idea serves as both synopsis and panel description. It
// goes through normalize_script like a parsed reply.
Comic_Script build_fallback_script(const Generate_Script_Options& opts) {
    Comic_Script script;
    script.title = "Generated Comic";
    script.synopsis = opts.story_idea;

    Character lead;
    lead.name = "Protagonist";
    lead.role = Character_Role::Protagonist;
    lead.description = "A determined lead character";
    script.characters.push_back(std::move(lead));

    Panel panel;
    panel.panel_id = "panel_001_001";
    panel.panel_number = 1;
    panel.shot_type = Shot_Type::Medium;
    panel.description = opts.story_idea;
    panel.characters_present = {"char_001"};
    panel.dialogue.push_back(dialogue_line("char_001", "Let's begin.", Bubble_Type::Normal, "neutral"));
    panel.transition_from_previous = Transition_Type::None;

    Page page;
    page.page_number = 1;
    page.layout_type = Layout_Type::Grid;
    page.panels.push_back(std::move(panel));
    script.pages.push_back(std::move(page));
    return normalize_script(std::move(script));
}

// Reports only the byte lengths of the title and synopsis and the page count, never their text.
App_Error invalid_normalized_script_err(const Comic_Script& script) {
    return generation_error("normalized script failed minimal validation (title:" + std::to_string(script.title.size()) +
                            " synopsis:" + std::to_string(script.synopsis.size()) +
                            " pages:" + std::to_string(script.pages.size()) + ")");
}

// Any other word, including a capitalized one such as "Protagonist", maps to Supporting.
Character_Role character_role_from_string(std::string_view word) {
    if (word == "protagonist") return Character_Role::Protagonist;
    if (word == "antagonist") return Character_Role::Antagonist;
    if (word == "supporting") return Character_Role::Supporting;
    if (word == "extra") return Character_Role::Extra;
    return Character_Role::Supporting;
}

// Unrecognized words map to Grid, the same value "grid" gives.
Layout_Type layout_type_from_string(std::string_view word) {
    if (word == "grid") return Layout_Type::Grid;
    if (word == "manga") return Layout_Type::Manga;
    if (word == "western") return Layout_Type::Western;
    if (word == "action") return Layout_Type::Action;
    if (word == "dialogue") return Layout_Type::Dialogue;
    if (word == "splash") return Layout_Type::Splash;
    return Layout_Type::Grid;
}

// Unrecognized words map to Medium. The hyphenated forms ("close-up", "over-shoulder") are the
// only spellings accepted.
Shot_Type shot_type_from_string(std::string_view word) {
    if (word == "establishing") return Shot_Type::Establishing;
    if (word == "wide") return Shot_Type::Wide;
    if (word == "medium") return Shot_Type::Medium;
    if (word == "close-up") return Shot_Type::Close_Up;
    if (word == "extreme-close-up") return Shot_Type::Extreme_Close_Up;
    if (word == "over-shoulder") return Shot_Type::Over_Shoulder;
    if (word == "aerial") return Shot_Type::Aerial;
    return Shot_Type::Medium;
}

// Unrecognized words map to Normal; "sound-effect" must be hyphenated to reach Sound_Effect.
Bubble_Type bubble_type_from_string(std::string_view word) {
    if (word == "normal") return Bubble_Type::Normal;
    if (word == "thought") return Bubble_Type::Thought;
    if (word == "shout") return Bubble_Type::Shout;
    if (word == "whisper") return Bubble_Type::Whisper;
    if (word == "narration") return Bubble_Type::Narration;
    if (word == "sound-effect") return Bubble_Type::Sound_Effect;
    return Bubble_Type::Normal;
}

// Unrecognized or empty words map to None, so a missing transition and "none" read the same.
Transition_Type transition_from_string(std::string_view word) {
    if (word == "none") return Transition_Type::None;
    if (word == "fade") return Transition_Type::Fade;
    if (word == "wipe") return Transition_Type::Wipe;
    if (word == "dissolve") return Transition_Type::Dissolve;
    if (word == "action-lines") return Transition_Type::Action_Lines;
    return Transition_Type::None;
}

}  // namespace inkloom
