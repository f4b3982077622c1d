// inkloom keeps a dialogue line's emotion as the Emotion enumeration: a free
// word becomes the Emotion it stands for, the project document stores its
// number, and a project whose lines carry words (written by inkloom-classic)
// still opens, each word read as its Emotion.

#include "core/dialogue_emotion.h"

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "core/state.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(DialogueEmotion, WordsBecomeTheEnumeration) {
    const struct {
        const char* word;
        Emotion emotion;
    } cases[] = {{"neutral", Emotion::Neutral}, {"Quietly furious", Emotion::Angry}, {"", Emotion::Neutral}};
    for (const auto& c : cases) {
        const Dialogue line = dialogue_line("c1", "Hm.", Bubble_Type::Thought, c.word);
        EXPECT_EQ(line.emotion, c.emotion) << c.word;
        EXPECT_EQ(line.emotion_word, "") << c.word;
        EXPECT_EQ(line.bubble_type, Bubble_Type::Thought);
    }
    EXPECT_EQ(emotion_word_of(Emotion::Determined), "determined");
}

TEST(DialogueEmotion, DocumentStoresTheNumberAndReadsWords) {
    test::Temp_Dir dir;
    Comic_State state = new_initial_state();
    Panel panel;
    panel.dialogue = {dialogue_line("c1", "Hm.", Bubble_Type::Normal, "sad")};
    state.script.pages = {Page{1, Layout_Type::Grid, {panel}}};
    const std::string path = dir.file("p.comic.json");
    ASSERT_TRUE(is_ok(save_project(path, state)));
    EXPECT_NE(test::read_file(path).find("\"emotion\": 1\n"), std::string::npos);

    test::write_file(path, R"({"schemaVersion": 1, "state": {"script": {"pages": [{"panels": [)"
                           R"({"dialogue": [{"text": "x", "emotion": "Quietly furious"}]}]}]}}})");
    const Result<Comic_State> loaded = load_project(path);
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    const Dialogue& line = loaded.value.script.pages.at(0).panels.at(0).dialogue.at(0);
    EXPECT_EQ(line.emotion, Emotion::Angry);
    EXPECT_EQ(line.emotion_word, "");
}

}  // namespace
}  // namespace inkloom
