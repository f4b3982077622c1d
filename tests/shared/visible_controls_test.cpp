#include "shared/visible_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hostile_texts.h"

namespace inkloom {
namespace {

TEST(Visible_Controls, ControlsBecomeEscapesAndOtherTextStays) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    std::vector<Case> cases = {
        {"plain text", "A lighthouse keeper", "A lighthouse keeper"},
        {"tab kept", "a\tb", "a\tb"},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8"},
        {"backslash kept", "C:\\x1b", "C:\\x1b"},
        {"U+00A0 is no control", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        {"every C0 but the tab", std::string("\x01\x1f\x0b\x0c", 4), "\\x01\\x1f\\x0b\\x0c"},
        {"C1 edges", "\xc2\x80\xc2\x9f", "\\x80\\x9f"},
        {"bidirectional controls, each of them",
         "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\u202a\\u202b\\u202c\\u202d\\u202e\\u2066\\u2067\\u2068\\u2069"},
        {"bidirectional marks and the line and paragraph separators",
         "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c\xe2\x80\xa8\xe2\x80\xa9", "\\u200e\\u200f\\u061c\\u2028\\u2029"},
        {"their neighbours are no controls",
         "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b\xd8\x9d",
         "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b\xd8\x9d"},
        {"a byte that is no UTF-8 (8-bit CSI)", "x\x9b" "2J", "x\xef\xbf\xbd" "2J"},
        {"empty", "", ""},
    };
    for (const test::Hostile_Text& h : test::hostile_texts()) cases.push_back({h.what, h.raw, h.shown});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visible_controls(c.in), c.out);
        EXPECT_EQ(visible_controls(c.out), c.out) << "made visible once is made visible";
        EXPECT_EQ(test::raw_controls(visible_controls(c.in)), "");
    }
}

}  // namespace
}  // namespace inkloom
