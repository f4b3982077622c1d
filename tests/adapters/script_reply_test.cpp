/*
 * Tests parse_deepseek_script_response, which reads a chat-completion envelope, takes the first
 * choice's message content, cuts a JSON block out of it and parses it leniently. It then tells the
 * key shape apart, converts the result into a Comic_Script, bounds its id lengths, normalises it
 * and checks it minimally. The helpers are tested on their own: extract_json_block,
 * detect_script_shape, the exact word-to-enumeration tables and build_fallback_script. Every
 * failing reply in the table expects a recoverable Generation error and an empty Comic_Script, so
 * that no partly parsed script reaches the caller.
 */
#include "adapters/script_reply.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/script.h"

namespace inkloom {
namespace {

using nlohmann::json;

// Wraps content in the smallest envelope the parser accepts: one choice with a message holding
// that content.
std::string envelope(const std::string& content) {
    return json{{"choices", json::array({json{{"message", json{{"content", content}}}}})}}.dump();
}

// One message covers content that was found but either does not parse or has a field of the wrong
// type.
const char* const UNSUPPORTED = "failed to parse deepseek script content (unsupported JSON shape)";

// The cases follow the parser's order. Envelope parse and type errors come first, then missing
// choices, then empty content, then the content's shape, and last the minimal validation of the
// normalised script.
TEST(ScriptReply, EnvelopeAndContentErrors) {
    struct Case {
        const char* name;
        std::string reply;
        std::string message;  // exact, or a prefix when it ends with ": "
    };
    // "First content empty, second full" fails, which shows that only the first choice is read.
    // The validation message counts bytes, not letters: "Héros" has five letters but six bytes in
    // UTF-8, so it gives title:6.
    std::vector<Case> cases = {
        {"unreadable envelope", "\n", "failed to parse deepseek envelope: "},
        {"envelope not an object", "[1,2]", "failed to parse deepseek envelope: "},
        {"choices of the wrong type", R"({"choices":"many"})", "failed to parse deepseek envelope: "},
        {"content of the wrong type", R"({"choices":[{"message":{"content":42}}]})", "failed to parse deepseek envelope: "},
        {"no choices member", R"({"id":"x"})", "deepseek response has no choices"},
        {"empty choices", R"({"choices":[]})", "deepseek response has no choices"},
        {"first content empty, second full",
         R"({"choices":[{"message":{"content":""}},{"message":{"content":"{\"title\":\"T\",\"synopsis\":\"S\",\"pages\":[{}]}"}}]})",
         "deepseek content is empty"},
        {"message missing", R"({"choices":[{}]})", "deepseek content is empty"},
        {"content without braces", envelope("Sorry, I cannot help with that."), UNSUPPORTED},
        {"content a JSON list", envelope("[1, 2, 3]"), UNSUPPORTED},
        {"braces around invalid JSON5", envelope("Here: {title: 'T', pages: [}"), UNSUPPORTED},
        {"title of the wrong type", envelope(R"({"title":7,"synopsis":"S","pages":[{}]})"), UNSUPPORTED},
        {"pages of the wrong type", envelope(R"({"title":"T","synopsis":"S","pages":"one"})"), UNSUPPORTED},
        {"panel number of the wrong type", envelope(R"({"title":"T","pages":[{"panels":[{"panelNumber":"1"}]}]})"), UNSUPPORTED},
        {"list item of the wrong type", envelope(R"({"title":"T","pages":[{"panels":[{"soundEffects":["a",2]}]}]})"), UNSUPPORTED},
        {"snake page number of the wrong type", envelope(R"({"script":{"pages":[{"page_number":[1]}]}})"), UNSUPPORTED},
        {"empty object", envelope("{}"), "normalized script failed minimal validation (title:0 synopsis:0 pages:0)"},
        {"title and synopsis without pages", envelope(R"({"title":"Héros","synopsis":"Short."})"),
         "normalized script failed minimal validation (title:6 synopsis:6 pages:0)"},
    };
    // Ids a project could not hold: the reply is refused, not half kept.
    const std::string long_id(1025, 'x');
    // The limit is 1024 bytes, so 1025 is the smallest length refused. The path is zero-based and
    // uses snake-case names even for camel-case input: the second page's second panel gives
    // pages[1].panels[1].panel_id.
    const std::string too_long = ": an id of 1025 bytes, more than the 1024-byte limit";
    const std::string long_ids = "deepseek script: id too long: ";
    cases.push_back({"panel id over the bound",
                     envelope(R"({"title":"T","pages":[{},{"panels":[{},{"panelId":")" + long_id + R"("}]}]})"),
                     long_ids + "pages[1].panels[1].panel_id" + too_long});
    cases.push_back({"speaker over the bound",
                     envelope(R"({"title":"T","pages":[{"panels":[{"dialogue":[{"speakerId":")" + long_id + R"("}]}]}]})"),
                     long_ids + "pages[0].panels[0].dialogue[0].speaker_id" + too_long});
    cases.push_back({"character id over the bound",
                     envelope(R"({"title":"T","characters":[{"id":")" + long_id + R"("}],"pages":[{}]})"),
                     long_ids + "characters[0].id" + too_long});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Comic_Script> result = parse_deepseek_script_response(c.reply);
        EXPECT_EQ(result.error.code, App_Error_Code::Generation);
        EXPECT_TRUE(result.error.recoverable);
        // A prefix match also needs text after the prefix, which holds the underlying parser's
        // detail.
        if (c.message.ends_with(": ")) {
            EXPECT_TRUE(result.error.message.starts_with(c.message)) << result.error.message;
            EXPECT_GT(result.error.message.size(), c.message.size());
        } else {
            EXPECT_EQ(result.error.message, c.message);
        }
        // On failure the value stays a default Comic_Script.
        EXPECT_EQ(result.value, Comic_Script{});
    }
}

TEST(ScriptReply, ReadsFencedAndLenientContent) {
    // The content has prose and a json fence around it, plus a comment, single quotes, unquoted
    // keys, a hex number, a float, null and trailing commas, all of which must be accepted.
    const std::string content =
        "Here is your script:\n```json\n{\n  // written by the model\n  title: 'Night Shift',\n"
        "  synopsis: \"A guard's long night.\",\n  pages: [{pageNumber: 0x2, layoutType: 'splash',\n"
        "    panels: [{panelId: 'a', panelNumber: 1.0, shotType: 'Close-Up', caption: null,\n"
        "      dialogue: [{speakerId: 'char_001', text: 'Who goes there?', bubbleType: 'sound-effect', emotion: 'SURPRISED!'}],},],},],\n"
        "}\n```\nEnjoy!";
    const Result<Comic_Script> result = parse_deepseek_script_response(envelope(content));
    ASSERT_TRUE(result.is_ok()) << result.error.message;
    const Comic_Script& s = result.value;
    EXPECT_EQ(s.title, "Night Shift");
    EXPECT_EQ(s.synopsis, "A guard's long night.");
    ASSERT_EQ(s.pages.size(), 1u);
    // 0x2 is read as page 2, and the panel number 1.0 as the integer 1.
    EXPECT_EQ(s.pages[0].page_number, 2);
    EXPECT_EQ(s.pages[0].layout_type, Layout_Type::Splash);
    ASSERT_EQ(s.pages[0].panels.size(), 1u);
    const Panel& p = s.pages[0].panels[0];
    EXPECT_EQ(p.panel_number, 1);
    EXPECT_EQ(p.shot_type, Shot_Type::Medium);  // words are exact: a capitalised one takes the default
    // A null caption becomes an empty string.
    EXPECT_EQ(p.caption, "");
    ASSERT_EQ(p.dialogue.size(), 1u);
    EXPECT_EQ(p.dialogue[0].bubble_type, Bubble_Type::Sound_Effect);
    // The emotion word "SURPRISED!", with its capitals and mark, still gives Surprised, while the
    // capitalised shot type above fell back to the default.
    EXPECT_EQ(p.dialogue[0].emotion, Emotion::Surprised);
}

TEST(ScriptReply, ResultIsTheNormalisedConversion) {
    // Pages but no title: normalisation fills the title and the script passes.
    const std::string content = R"({"synopsis":"S","characters":[{"name":"Kim","role":"hero"}],"pages":[{"panels":[{}]}]})";
    const Result<Comic_Script> result = parse_deepseek_script_response(envelope(content));
    ASSERT_TRUE(result.is_ok()) << result.error.message;
    Raw_Script raw;
    raw.synopsis = "S";
    raw.characters = {Raw_Character{"", "Kim", "hero", "", ""}};
    raw.pages = {Raw_Page{0, "", {Raw_Panel{}}}};
    // The parse result must equal the conversion of a raw script holding just the given fields,
    // followed by normalisation.
    EXPECT_EQ(result.value, normalize_script(convert_raw_script(raw)));
    EXPECT_FALSE(result.value.title.empty());
    // "hero" is not a role word, so it takes the Supporting default.
    EXPECT_EQ(result.value.characters[0].role, Character_Role::Supporting);
}

TEST(ScriptShape, DetectionTellsTheFourShapesApart) {
    struct Case {
        const char* name;
        std::string block;
        Script_Shape shape;
    };
    // A reply counts as wrapped only when "script" is an object and no pages sit beside it. A
    // snake-only key such as shot_type, page_number or first_appearance_panel makes it snake. Keys
    // shared by both shapes, or a mix with a camel key, read as camel.
    const std::vector<Case> cases = {
        {"plain camel", R"({"title":"T","pages":[{"pageNumber":1}]})", Script_Shape::Camel},
        {"shared keys only", R"({"title":"T","synopsis":"S"})", Script_Shape::Camel},
        {"camel wrapped", R"({"script":{"title":"T","pages":[]}})", Script_Shape::Camel_Wrapped},
        {"snake", R"({"title":"T","pages":[{"panels":[{"shot_type":"wide"}]}]})", Script_Shape::Snake},
        {"snake wrapped", R"({"script":{"characters":[{"first_appearance_panel":"p"}]}})", Script_Shape::Snake_Wrapped},
        {"mixed keys read as camel", R"({"pages":[{"page_number":1,"layoutType":"grid"}]})", Script_Shape::Camel},
        {"script beside pages is not a wrapper", R"({"script":{"title":"x"},"pages":[{"page_number":1}]})", Script_Shape::Snake},
        {"script as text is not a wrapper", R"({"script":"none","title":"T"})", Script_Shape::Camel},
    };
    for (const Case& c : cases) EXPECT_EQ(detect_script_shape(json::parse(c.block)), c.shape) << c.name;
}

TEST(ScriptShape, WrappedAndSnakeRepliesComeThroughWhole) {
    // Every field at every level is in snake case, inside a script wrapper.
    const std::string snake_wrapped = R"({"script":{"title":"T","synopsis":"S",
        "characters":[{"id":"c1","name":"N","role":"extra","description":"d","first_appearance_panel":"p9"}],
        "pages":[{"page_number":4,"layout_type":"western","panels":[{"panel_id":"p9","panel_number":3,
          "shot_type":"over-shoulder","description":"D","characters_present":["c1"],"caption":"C",
          "dialogue":[{"speaker_id":"c1","text":"hi","bubble_type":"whisper","emotion":"sad"}],
          "sound_effects":["Z"],"transition_from_previous":"action-lines"}]}]}})";
    const Result<Comic_Script> result = parse_deepseek_script_response(envelope(snake_wrapped));
    ASSERT_TRUE(result.is_ok()) << result.error.message;

    Comic_Script expected;
    expected.title = "T";
    expected.synopsis = "S";
    Character c;
    c.id = "c1";
    c.name = "N";
    c.role = Character_Role::Extra;
    c.description = "d";
    c.first_appearance_panel = "p9";
    expected.characters = {c};
    Panel p;
    p.panel_id = "p9";
    p.panel_number = 3;
    p.shot_type = Shot_Type::Over_Shoulder;
    p.description = "D";
    p.characters_present = {"c1"};
    p.dialogue = {Dialogue{"c1", "hi", Bubble_Type::Whisper, Emotion::Sad}};
    p.caption = "C";
    p.sound_effects = {"Z"};
    p.transition_from_previous = Transition_Type::Action_Lines;
    expected.pages = {Page{4, Layout_Type::Western, {p}}};
    // The expected value goes through normalize_script too, so the test pins the conversion and
    // not what normalisation changes.
    EXPECT_EQ(result.value, normalize_script(expected));
}

TEST(ScriptReply, ExtractJsonBlock) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The result is trimmed, then cut from the first "{" to the last "}", so "{x} and {y}" stays
    // whole. When no such pair appears in that order, as in "} backwards {", the trimmed input is
    // returned unchanged.
    const std::vector<Case> cases = {
        {"  {\"a\":1}\n", "{\"a\":1}"},
        {"```json\n{\"a\":{\"b\":2}}\n```", "{\"a\":{\"b\":2}}"},
        {"Sure! {x} and {y} done", "{x} and {y}"},
        {"\t no braces here \r\n", "no braces here"},
        {"} backwards {", "} backwards {"},
        {"\f no braces \f", "\f no braces \f"},  // only blank, line feed, carriage return and tab are trimmed
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_json_block(c.in), c.out) << c.in;
}

// Words must match exactly: lowercase, hyphenated, nothing around them. Anything else takes the
// table's default: Medium, Supporting, Grid, Normal or None.
TEST(WordTables, AreExactWithDefaults) {
    EXPECT_EQ(shot_type_from_string("close-up"), Shot_Type::Close_Up);
    for (const char* word : {"Close-up", "close up", "closeup", ""}) EXPECT_EQ(shot_type_from_string(word), Shot_Type::Medium) << word;
    EXPECT_EQ(shot_type_from_string("extreme-close-up"), Shot_Type::Extreme_Close_Up);
    EXPECT_EQ(shot_type_from_string("aerial"), Shot_Type::Aerial);
    EXPECT_EQ(character_role_from_string("antagonist"), Character_Role::Antagonist);
    EXPECT_EQ(character_role_from_string("villain"), Character_Role::Supporting);
    EXPECT_EQ(layout_type_from_string("dialogue"), Layout_Type::Dialogue);
    EXPECT_EQ(layout_type_from_string("Manga"), Layout_Type::Grid);
    EXPECT_EQ(bubble_type_from_string("sound-effect"), Bubble_Type::Sound_Effect);
    EXPECT_EQ(bubble_type_from_string("narration"), Bubble_Type::Narration);
    EXPECT_EQ(bubble_type_from_string("yell"), Bubble_Type::Normal);
    EXPECT_EQ(transition_from_string("action-lines"), Transition_Type::Action_Lines);
    EXPECT_EQ(transition_from_string("cut"), Transition_Type::None);
}

// Every word of every table, and a near miss of each that must take the default.
TEST(WordTables, EveryWordMapsToItsMember) {
    struct Case {
        std::string word;
        std::int64_t member;  // the enumeration's number
    };
    // For each word, the check expects its member. It expects the fallback for the word with its
    // first letter capitalised, for the word with a trailing space, and once for the empty string.
    auto check = [](const char* table, const std::vector<Case>& cases, std::int64_t fallback, auto read) {
        for (const Case& c : cases) {
            EXPECT_EQ(static_cast<std::int64_t>(read(c.word)), c.member) << table << " " << c.word;
            std::string upper = c.word;
            // This assumes a lowercase ASCII first letter: 'g' becomes 'G'.
            upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
            EXPECT_EQ(static_cast<std::int64_t>(read(upper)), fallback) << table << " " << upper;
            EXPECT_EQ(static_cast<std::int64_t>(read(c.word + " ")), fallback) << table << " '" << c.word << " '";
        }
        EXPECT_EQ(static_cast<std::int64_t>(read("")), fallback) << table;
    };
    // Role, layout and transition are given as raw numbers, which pins the order of their
    // enumerations. Shot and bubble are compared by name only.
    check("role", {{"protagonist", 0}, {"antagonist", 1}, {"supporting", 2}, {"extra", 3}},
          static_cast<std::int64_t>(Character_Role::Supporting), character_role_from_string);
    check("layout", {{"grid", 0}, {"manga", 1}, {"western", 2}, {"action", 3}, {"dialogue", 4}, {"splash", 5}},
          static_cast<std::int64_t>(Layout_Type::Grid), layout_type_from_string);
    check("shot",
          {{"establishing", static_cast<std::int64_t>(Shot_Type::Establishing)},
           {"wide", static_cast<std::int64_t>(Shot_Type::Wide)},
           {"medium", static_cast<std::int64_t>(Shot_Type::Medium)},
           {"close-up", static_cast<std::int64_t>(Shot_Type::Close_Up)},
           {"extreme-close-up", static_cast<std::int64_t>(Shot_Type::Extreme_Close_Up)},
           {"over-shoulder", static_cast<std::int64_t>(Shot_Type::Over_Shoulder)},
           {"aerial", static_cast<std::int64_t>(Shot_Type::Aerial)}},
          static_cast<std::int64_t>(Shot_Type::Medium), shot_type_from_string);
    check("bubble",
          {{"normal", static_cast<std::int64_t>(Bubble_Type::Normal)},
           {"thought", static_cast<std::int64_t>(Bubble_Type::Thought)},
           {"shout", static_cast<std::int64_t>(Bubble_Type::Shout)},
           {"whisper", static_cast<std::int64_t>(Bubble_Type::Whisper)},
           {"narration", static_cast<std::int64_t>(Bubble_Type::Narration)},
           {"sound-effect", static_cast<std::int64_t>(Bubble_Type::Sound_Effect)}},
          static_cast<std::int64_t>(Bubble_Type::Normal), bubble_type_from_string);
    check("transition", {{"none", 0}, {"fade", 1}, {"wipe", 2}, {"dissolve", 3}, {"action-lines", 4}},
          static_cast<std::int64_t>(Transition_Type::None), transition_from_string);
}

TEST(FallbackScript, OneCharacterPageAndPanelFromTheIdea) {
    // Whatever the other option values, the fallback has exactly one page with one panel, built
    // from the idea alone.
    const Comic_Script s = build_fallback_script(Generate_Script_Options{"A cat runs a bakery", "", "", 4, ""});
    EXPECT_EQ(s.title, "Generated Comic");
    EXPECT_EQ(s.synopsis, "A cat runs a bakery");
    ASSERT_EQ(s.characters.size(), 1u);
    EXPECT_EQ(s.characters[0].id, "char_001");
    EXPECT_EQ(s.characters[0].name, "Protagonist");
    EXPECT_EQ(s.characters[0].role, Character_Role::Protagonist);
    EXPECT_EQ(s.characters[0].description, "A determined lead character");
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].page_number, 1);
    EXPECT_EQ(s.pages[0].layout_type, Layout_Type::Grid);
    ASSERT_EQ(s.pages[0].panels.size(), 1u);
    const Panel& p = s.pages[0].panels[0];
    // The id pattern differs from the local script's: panel_001_001, not panel_local_001.
    EXPECT_EQ(p.panel_id, "panel_001_001");
    EXPECT_EQ(p.shot_type, Shot_Type::Medium);
    EXPECT_EQ(p.description, "A cat runs a bakery");
    EXPECT_EQ(p.characters_present, std::vector<std::string>{"char_001"});
    EXPECT_EQ(p.dialogue, (std::vector<Dialogue>{{"char_001", "Let's begin.", Bubble_Type::Normal, Emotion::Neutral}}));
    EXPECT_TRUE(script_is_valid_minimal(s));
    // The fallback is already normalised, so normalising it changes nothing.
    EXPECT_EQ(s, normalize_script(s));
}

}  // namespace
}  // namespace inkloom
