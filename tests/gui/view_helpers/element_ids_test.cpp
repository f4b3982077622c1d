// The keys that object ids give their element ids: short ids as they are,
// long ones bounded and still told apart.

#include <gtest/gtest.h>

#include <string>

#include "gui/runtime/frame_arena.h"
#include "gui/view_helpers/element_ids.h"
#include "shared/utf8.h"

namespace inkloom {
namespace {

constexpr std::size_t LONG_KEY_MAX_BYTES = ELEMENT_KEY_MAX_BYTES + 1 + 16;

TEST(Element_Ids, ShortIdsAreTheirOwnKeyAndFormatsStayAsTheyAre) {
    const std::string exactly_at_bound(ELEMENT_KEY_MAX_BYTES, 'p');
    for (const std::string& id : {std::string("p1"), std::string("char_001"), std::string(""), exactly_at_bound}) {
        EXPECT_EQ(element_key(id), id);
    }
    EXPECT_EQ(object_element_id("panel_card_%s", element_key("panel_001_001")), "panel_card_panel_001_001");
    EXPECT_EQ(object_element_id("btn_char_ref_%s", element_key("mira")), "btn_char_ref_mira");
    EXPECT_EQ(object_element_id("no_key", "x"), "no_key");
    // Every byte of a key counts, a zero too.
    EXPECT_NE(object_element_id("char_tag_%s", std::string("a\0b", 3)),
              object_element_id("char_tag_%s", std::string("a\0c", 3)));
    frame_arena().clear();
}

TEST(Element_Ids, LongIdsGiveBoundedKeysThatStillTellThemApart) {
    const std::string base(1024 * 1024, 'x');
    struct Case {
        const char* name;
        std::string a;
        std::string b;
    };
    const Case cases[] = {
        {"differ in the last byte", base + "1", base + "2"},
        {"differ in the middle", base + "1" + base, base + "2" + base},
        {"one a prefix of the other", base, base + "x"},
        {"just over the bound", std::string(ELEMENT_KEY_MAX_BYTES + 1, 'x'), std::string(ELEMENT_KEY_MAX_BYTES + 2, 'x')},
        {"not UTF-8", std::string(100, '\x80'), std::string(101, '\x80')},
        {"zero bytes", std::string(1, '\0') + base, std::string(2, '\0') + base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key_a(element_key(c.a));
        const std::string key_b(element_key(c.b));
        EXPECT_NE(key_a, key_b);
        for (const std::string& key : {key_a, key_b}) {
            // Longer than any short id, so never the key of one; bounded.
            EXPECT_GT(key.size(), ELEMENT_KEY_MAX_BYTES);
            EXPECT_LE(key.size(), LONG_KEY_MAX_BYTES);
        }
        EXPECT_EQ(key_a.substr(0, 1), c.a.substr(0, 1));
        EXPECT_EQ(element_key(c.a), key_a);  // the same id, the same key
    }
    // A character of several bytes at the cut is left out whole.
    const std::string wide = std::string(ELEMENT_KEY_MAX_BYTES - 1, 'a') + "\xE2\x9C\x93" + base;
    const std::string key(element_key(wide));
    EXPECT_TRUE(is_valid_utf8(key));
    EXPECT_EQ(key.substr(0, ELEMENT_KEY_MAX_BYTES), std::string(ELEMENT_KEY_MAX_BYTES - 1, 'a') + "~");
    frame_arena().clear();
}

}  // namespace
}  // namespace inkloom
