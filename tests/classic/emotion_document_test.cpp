// inkloom-classic keeps a dialogue line's emotion as the free word: the
// offline script says "neutral", a script service's word is kept as it came,
// and the project document stores the word as a JSON string, read back by
// the store's own reader.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adapters/script_reply.h"
#include "adapters/storage.h"
#include "classic/placeholders.h"
#include "core/dialogue_emotion.h"
#include "core/state.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using nlohmann::json;

std::string reply_with_emotion(const std::string& word) {
    const json script = {{"title", "T"},
                         {"pages", json::array({{{"pageNumber", 1},
                                                 {"panels", json::array({{{"panelId", "p1"},
                                                                          {"description", "d"},
                                                                          {"dialogue", json::array({{{"speakerId", "c1"},
                                                                                                     {"text", "Hm."},
                                                                                                     {"emotion", word}}})}}})}}})}};
    return json{{"choices", json::array({{{"message", {{"content", script.dump()}}}}})}}.dump();
}

TEST(ClassicEmotion, ScriptsKeepTheWordAsItCame) {
    const Comic_Script local = classic::gui::build_local_script("idea", 1);
    EXPECT_EQ(local.pages.at(0).panels.at(0).dialogue.at(0).emotion_word, "neutral");
    const Comic_Script fallback = build_fallback_script(Generate_Script_Options{"idea", "", "", 1, ""});
    EXPECT_EQ(fallback.pages.at(0).panels.at(0).dialogue.at(0).emotion_word, "neutral");

    for (const std::string word : {"Quietly furious", "SURPRISED!", ""}) {
        const Result<Comic_Script> parsed = parse_deepseek_script_response(reply_with_emotion(word));
        ASSERT_TRUE(parsed.is_ok()) << parsed.error.message;
        const Dialogue& line = parsed.value.pages.at(0).panels.at(0).dialogue.at(0);
        EXPECT_EQ(line.emotion_word, word);
        EXPECT_EQ(line.emotion, Dialogue{}.emotion) << "the enumeration is not this build's";
    }
}

// A saved project holds every line's emotion as a string, in the dialogue
// record's place (speaker_id, text, bubble_type as a number, emotion), and
// the store reads it back into the same project.
TEST(ClassicEmotion, SavedProjectStoresTheWordAsText) {
    test::Temp_Dir dir;
    Comic_State state = new_initial_state();
    state.script = classic::gui::build_local_script("A storm", 2);
    const std::vector<std::string> words = {"neutral", "Quietly furious \"again\"", ""};
    state.script.pages[1].panels[0].dialogue = {dialogue_line("char_001", "No.", Bubble_Type::Shout, words[1]),
                                                dialogue_line("char_001", "...", Bubble_Type::Whisper, words[2])};
    const std::string path = dir.file("p.comic.json");
    ASSERT_TRUE(is_ok(save_project(path, state)));

    const json doc = json::parse(test::read_file(path));
    std::vector<std::string> stored;
    for (const json& page : doc.at("state").at("script").at("pages")) {
        for (const json& panel : page.at("panels")) {
            for (const json& line : panel.at("dialogue")) {
                std::vector<std::string> keys;
                for (const auto& [key, value] : line.items()) keys.push_back(key);
                EXPECT_EQ(keys, (std::vector<std::string>{"bubble_type", "emotion", "speaker_id", "text"}));
                EXPECT_TRUE(line.at("bubble_type").is_number_integer());
                ASSERT_TRUE(line.at("emotion").is_string()) << line.dump();
                stored.push_back(line.at("emotion").get<std::string>());
            }
        }
    }
    EXPECT_EQ(stored, words);
    // The members are written in the record's order.
    const std::string text = test::read_file(path);
    const std::size_t first = text.find("\"dialogue\": [");
    std::size_t at = first;
    for (const char* member : {"\"speaker_id\": \"char_001\",", "\"text\": \"Let's do this.\",",
                               "\"bubble_type\": 0,", "\"emotion\": \"neutral\"\n"}) {
        const std::size_t next = text.find(member, first);
        EXPECT_GT(next, at) << member;
        at = next;
    }

    const Result<Comic_State> loaded = load_project(path);
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    EXPECT_EQ(loaded.value, state);
}

// A project written by inkloom stores the Emotion's number: here it becomes
// the Emotion's word; a number outside the enumeration is refused as before.
TEST(ClassicEmotion, ANumberReadsAsItsWord) {
    test::Temp_Dir dir;
    const struct {
        const char* stored;
        const char* word;
    } cases[] = {{"4", "neutral"}, {"2", "angry"}, {"\"sad-ish\"", "sad-ish"}, {"null", ""}, {"9", nullptr}};
    for (const auto& c : cases) {
        const std::string path = dir.file("in.comic.json");
        test::write_file(path, std::string(R"({"schemaVersion": 1, "state": {"script": {"pages": [{"panels": [)") +
                                   R"({"dialogue": [{"text": "x", "emotion": )" + c.stored + "}]}]}]}}}");
        const Result<Comic_State> loaded = load_project(path);
        if (c.word == nullptr) {
            EXPECT_FALSE(loaded.is_ok()) << c.stored;
            continue;
        }
        ASSERT_TRUE(loaded.is_ok()) << c.stored << ": " << loaded.error.message;
        EXPECT_EQ(loaded.value.script.pages.at(0).panels.at(0).dialogue.at(0).emotion_word, c.word) << c.stored;
    }
}

}  // namespace
}  // namespace inkloom
