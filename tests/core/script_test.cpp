/*
 * Checks normalize_script, which fills in what a comic script left empty, and
 * script_is_valid_minimal, the least a script must have. A missing title, synopsis, character id,
 * name or seed, page number, panel id or panel number is filled from a default or from the item's
 * 1-based position. Values already present are kept as they are, even when they clash. Normalising
 * an already normalised script must change nothing.
 */
#include "core/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/character_prompt.h"

namespace inkloom {
namespace {

TEST(NormalizeScript, EmptyScriptGetsTitleAndSynopsisButStaysInvalid) {
    const Comic_Script out = normalize_script(Comic_Script{});
    EXPECT_EQ(out.title, "Untitled Comic");
    EXPECT_EQ(out.synopsis, "Generated comic synopsis");
    EXPECT_TRUE(out.characters.empty());
    EXPECT_TRUE(out.pages.empty());
    EXPECT_FALSE(script_is_valid_minimal(out));
}

// Defaults come from the character's position: index 0 gets char_001 and Character 1. A zero seed
// is derived from the name after the name is filled, so the third character seeds from "Ada" and
// the first from "Character 1".
TEST(NormalizeScript, FillsCharactersByPositionAndKeepsWhatIsPresent) {
    Comic_Script in;
    in.characters = {
        Character{},
        Character{.id = "hero", .name = "Mira", .seed = 42},
        Character{.name = "Ada"},
        Character{},
    };
    const Comic_Script out = normalize_script(in);
    ASSERT_EQ(out.characters.size(), 4u);

    struct Expect {
        std::string id, name;
        std::int64_t seed;
    };
    const std::vector<Expect> expected = {
        {"char_001", "Character 1", derive_seed_from_string("Character 1")},
        {"hero", "Mira", 42},  // a non-zero seed stays
        {"char_003", "Ada", derive_seed_from_string("Ada")},  // the seed comes from the present name
        {"char_004", "Character 4", derive_seed_from_string("Character 4")},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.characters[i].id, expected[i].id);
        EXPECT_EQ(out.characters[i].name, expected[i].name);
        EXPECT_EQ(out.characters[i].seed, expected[i].seed);
    }
    EXPECT_EQ(out.characters[0].seed, 1621311706);  // fixed: the seed must not change between releases
    EXPECT_NE(out.characters[0].seed, out.characters[3].seed);
    // Normalising again changes nothing.
    EXPECT_EQ(normalize_script(out), out);
}

// A page number of zero or below becomes the page's position, while 7 is kept even though the page
// sits first. Panel ids use the page and panel positions padded to three digits, and a panel
// number of -1 or one left unset becomes the panel's position.
TEST(NormalizeScript, NumbersPagesAndPanelsByPosition) {
    Comic_Script in;
    in.title = "T";
    in.synopsis = "S";
    in.pages = {
        Page{.page_number = 7, .panels = {Panel{}, Panel{.panel_id = "dup", .panel_number = 9}}},
        Page{.page_number = -3, .panels = {Panel{.panel_number = -1}, Panel{}, Panel{.panel_id = "dup"}}},
        Page{.page_number = 0},
    };
    const Comic_Script out = normalize_script(in);
    EXPECT_EQ(out.title, "T");
    EXPECT_EQ(out.synopsis, "S");
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_EQ(out.pages[0].page_number, 7);  // present, kept even though it clashes
    EXPECT_EQ(out.pages[1].page_number, 2);
    EXPECT_EQ(out.pages[2].page_number, 3);

    struct Expect {
        std::size_t page, panel;
        std::string id;
        std::int64_t number;
    };
    const std::vector<Expect> expected = {
        {0, 0, "panel_001_001", 1},  // page position, not its number 7
        {0, 1, "dup", 9},
        {1, 0, "panel_002_001", 1},
        {1, 1, "panel_002_002", 2},
        {1, 2, "dup", 3},  // duplicate ids are left alone
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        const Panel& p = out.pages[e.page].panels[e.panel];
        EXPECT_EQ(p.panel_id, e.id);
        EXPECT_EQ(p.panel_number, e.number);
    }
    EXPECT_TRUE(script_is_valid_minimal(out));
}

// Padding sets only a minimum width: position 1000 prints as char_1000 and panel_1000_001. Empty
// character references in characters_present and speaker_id stay empty rather than being filled.
TEST(NormalizeScript, WideNumbersPrintInFullAndReferencesStay) {
    Comic_Script in;
    in.characters.resize(1000);
    in.pages.resize(1000);
    in.pages[999].panels.resize(1);
    in.pages[0].panels = {Panel{.characters_present = {""}, .dialogue = {Dialogue{.speaker_id = ""}}}};
    const Comic_Script out = normalize_script(std::move(in));
    EXPECT_EQ(out.characters[998].id, "char_999");
    EXPECT_EQ(out.characters[999].id, "char_1000");
    EXPECT_EQ(out.characters[999].name, "Character 1000");
    EXPECT_EQ(out.pages[999].panels[0].panel_id, "panel_1000_001");
    EXPECT_EQ(out.pages[0].panels[0].characters_present, std::vector<std::string>{""});
    EXPECT_EQ(out.pages[0].panels[0].dialogue[0].speaker_id, "");
}

// A script is valid when its title and synopsis are non-empty and it has at least one page;
// whitespace counts as content.
TEST(ScriptIsValidMinimal, NeedsTitleSynopsisAndAPage) {
    struct Case {
        const char* title;
        const char* synopsis;
        std::size_t pages;
        bool valid;
    };
    const Case cases[] = {
        {"T", "S", 1, true},   {"", "S", 1, false}, {"T", "", 1, false},
        {"T", "S", 0, false},  {" ", " ", 2, true},  // blanks are not empty
    };
    for (const Case& c : cases) {
        Comic_Script s{.title = c.title, .synopsis = c.synopsis};
        s.pages.resize(c.pages);  // pages without panels still count
        EXPECT_EQ(script_is_valid_minimal(s), c.valid) << c.title << "|" << c.synopsis << "|" << c.pages;
    }
}

}  // namespace
}  // namespace inkloom
