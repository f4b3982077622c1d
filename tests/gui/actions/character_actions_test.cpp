// The character edits of the desktop: parsing and description changes on a
// controller, and the reference and sheet requests through the real image
// client against a fake curl first on PATH.

#include "gui/actions/character_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/character_parser.h"
#include "core/state.h"
#include "gui/refusals.h"
#include "support/fake_services.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

using test::Fake_Services;

// Only id, name and description are set; every other field keeps what Character's default
// construction gives it, so prompt templates start unparsed.
Character character(const std::string& id, const std::string& name, const std::string& description) {
    Character c;
    c.id = id;
    c.name = name;
    c.description = description;
    return c;
}

// A fresh project from new_initial_state with just its character list replaced, so every other
// part of the state is what a new project holds.
Comic_State cast_of(std::vector<Character> characters) {
    Comic_State state = new_initial_state();
    state.characters = std::move(characters);
    return state;
}

// Distinct ids "a", "b" and "c" in that order; the tests index characters by that order, and only
// Ann's description names a hair colour, which parsing reads as "red".
Comic_State three_characters() {
    return cast_of({character("a", "Ann", "a tall woman with red hair"), character("b", "Bo", "an old man"),
                    character("c", "Cy", "a teen with glasses")});
}

class Character_Actions : public test::Offline_Folder_Test {};

TEST_F(Character_Actions, ParsingFillsEveryTemplateAndSeed) {
    App_Controller c = new_controller(three_characters());
    bool dirty = false;
    EXPECT_EQ(action_parse_character_descriptions(c, &dirty), "Parsed 3 character descriptions");
    EXPECT_TRUE(dirty);
    // The expectation runs the parser over a fresh copy of the same cast, so the action must store
    // exactly what update_all_characters_from_descriptions returns for the whole list.
    EXPECT_EQ(c.state.characters, update_all_characters_from_descriptions(three_characters().characters));
    EXPECT_EQ(c.state.characters[0].prompt_template.hair_color, "red");
    EXPECT_NE(c.state.characters[0].seed, 0);
}

TEST_F(Character_Actions, DescriptionChangeReachesEveryCharacterOfThatIdOnly) {
    Comic_State state = three_characters();
    // A second character with id "a" goes to index 3, so the change must reach both entries with
    // that id and leave "b" at index 1 alone.
    state.characters.push_back(character("a", "Ann again", "x"));
    App_Controller c = new_controller(std::move(state));
    bool dirty = false;
    EXPECT_EQ(action_update_character_desc(c, "a", "a short woman with blue hair", &dirty),
              "Character description updated");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.characters[0].description, "a short woman with blue hair");
    EXPECT_EQ(c.state.characters[3].description, "a short woman with blue hair");
    EXPECT_EQ(c.state.characters[1].description, "an old man");
    // The template is parsed only by the parse action.
    EXPECT_EQ(c.state.characters[0].prompt_template.hair_color, "");
}

// Refusals: the text, no change, no dirty flag. No key is set here, so the
// image actions stop at the key check before any request.
TEST_F(Character_Actions, RefusalsChangeNothing) {
    // Each row holds a name, the starting state, the action called with the controller and a dirty
    // flag, and the text that action must return.
    test::expect_refusals({
        {"parse without characters", new_initial_state(),
         [](auto& c, bool* d) { return action_parse_character_descriptions(c, d); }, "No characters to parse"},
        {"describe an unknown id", three_characters(),
         [](auto& c, bool* d) { return action_update_character_desc(c, "zz", "new", d); }, "Character not found"},
        {"reference without key", three_characters(),
         [](auto& c, bool* d) { return action_generate_character_reference(c, "a", d); }, "FAL_API_KEY is missing"},
        {"sheet without key", three_characters(),
         [](auto& c, bool* d) { return action_generate_character_sheet(c, "a", d); }, "FAL_API_KEY is missing"},
        {"all references without key", three_characters(),
         [](auto& c, bool* d) { return action_generate_all_character_refs(c, d); }, "FAL_API_KEY is missing"},
    });
}

class Character_Images : public Character_Actions {
protected:
    // Built fresh for each test, so the answers set on it and its log start anew; its log gains
    // one "image" line per image request.
    Fake_Services services;
};

TEST_F(Character_Images, ReferenceIsStoredUnderTheCharacter) {
    App_Controller c = new_controller(three_characters());
    bool dirty = false;
    services.answer_image(200, Fake_Services::image_reply("https://images.example.test/ann.png"));
    EXPECT_EQ(action_generate_character_reference(c, "a", &dirty), "Generated reference for Ann");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.characters[0].reference_image_url, "https://images.example.test/ann.png");
    EXPECT_EQ(c.state.characters[1].reference_image_url, "");
    EXPECT_EQ(services.log(), "image\n");

    // An unknown id is refused before any request, so the log still shows the single earlier
    // request; the dirty pointer may be left out.
    EXPECT_EQ(action_generate_character_reference(c, "zz"), "Character not found");
    EXPECT_EQ(services.log(), "image\n");
}

TEST_F(Character_Images, FailedRequestsReportTheClientsMessageAndChangeNothing) {
    App_Controller c = new_controller(three_characters());
    const Comic_State before = c.state;
    bool dirty = false;
    services.answer_image(400, R"({"detail":"bad prompt"})");
    // The client's message for a 400 answer, trailing newline included, comes back unchanged as
    // the action's text.
    EXPECT_EQ(action_generate_character_reference(c, "a", &dirty), "fal request failed (400): {\"detail\":\"bad prompt\"}\n");
    // The 400 answer holds for every request, so every pose of the sheet fails and the sheet
    // reports that instead of a per-pose message.
    EXPECT_EQ(action_generate_character_sheet(c, "a", &dirty), "all character sheet poses failed");
    EXPECT_EQ(c.state, before);
    EXPECT_FALSE(dirty);
}

TEST_F(Character_Images, SheetWithOneFailedPoseHasThreePoses) {
    Comic_State state = three_characters();
    state.characters[0].character_sheet_urls = {"old-1", "old-2"};
    App_Controller c = new_controller(std::move(state));
    bool dirty = false;
    // answer_image_at counts requests from zero, so the third of the sheet's four requests fails;
    // the three others replace the two old URLs rather than adding to them.
    services.answer_image_at(2, 400, R"({"detail":"no"})");
    EXPECT_EQ(action_generate_character_sheet(c, "a", &dirty), "Generated 3-pose sheet for Ann");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.characters[0].character_sheet_urls.size(), 3u);
    EXPECT_EQ(services.log(), "image\nimage\nimage\nimage\n");
}

TEST_F(Character_Images, AllReferencesStopAtTheFirstFailureAndKeepTheEarlierOnes) {
    App_Controller c = new_controller(three_characters());
    bool dirty = false;
    // Request 1 is the second one, Bo's, since references are asked for in the cast's order.
    services.answer_image_at(1, 400, R"({"detail":"no"})");
    const std::string text = action_generate_all_character_refs(c, &dirty);
    // rfind at position 0 checks that the text starts with this prefix, whatever the client's
    // message adds after it.
    EXPECT_EQ(text.rfind("Failed on Bo: fal request failed (400)", 0), 0u) << text;
    // Ann's reference was stored before the failure, so the project is marked even though the run
    // stopped.
    EXPECT_TRUE(dirty);
    // With no answer set, the fake answers with this URL.
    EXPECT_EQ(c.state.characters[0].reference_image_url, "https://images.example.test/p.png");
    EXPECT_EQ(c.state.characters[1].reference_image_url, "");
    EXPECT_EQ(c.state.characters[2].reference_image_url, "");
}

TEST_F(Character_Images, AllReferencesTwiceRequestsNothingTheSecondTime) {
    App_Controller c = new_controller(three_characters());
    EXPECT_EQ(action_generate_all_character_refs(c), "Generated 3 character references");
    EXPECT_EQ(services.log(), "image\nimage\nimage\n");
    bool dirty = false;
    // Every character now has a reference, so the second run asks for none and leaves the project
    // unmarked.
    EXPECT_EQ(action_generate_all_character_refs(c, &dirty), "Generated 0 character references");
    EXPECT_FALSE(dirty);
    EXPECT_EQ(services.log(), "image\nimage\nimage\n");
    // The assignment inside the call swaps in a controller with no characters, which is refused
    // with its own text.
    EXPECT_EQ(action_generate_all_character_refs(c = new_controller(new_initial_state())),
              "No characters to generate");
}

}  // namespace
}  // namespace inkloom
