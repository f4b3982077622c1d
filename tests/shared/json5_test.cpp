/*
 * Runs parse_json5 over a table of texts it must accept, each with its expected value, and a table
 * of texts it must reject. It then checks non-finite numbers, the line and column given in an
 * error message, and the nesting limit JSON5_MAX_DEPTH. A Json5_Parse reports success through ok()
 * and carries the parsed json in value and the message in error. On failure value stays null.
 */
#include "shared/json5.h"

#include <gtest/gtest.h>

#include <cmath>

namespace inkloom {
namespace {

using nlohmann::json;

// Each text must parse and equal its expected json. A repeated key keeps its last value, and both
// int64 extremes come back as integers.
TEST(Json5, AcceptedTexts) {
    struct Case {
        const char* text;
        json expected;
    };
    const Case cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": "x"})", json{{"a", 1}, {"b", {true, false, nullptr}}, {"c", "x"}}},
        {"// comment\n{a: 1, /* inner */ b: 2,}", json{{"a", 1}, {"b", 2}}},
        {"[1, 2, 3,]", json{1, 2, 3}},
        {"{'single': 'quoted \"inside\"'}", json{{"single", "quoted \"inside\""}}},
        {"{$id_1: 'x'}", json{{"$id_1", "x"}}},
        {"0x1F", 31},
        {"-0xff", -255},
        {".5", 0.5},
        {"5.", 5.0},
        {"+7", 7},
        {"-12", -12},
        {"1e3", 1000.0},
        {"9223372036854775807", json(std::int64_t{9223372036854775807})},
        {"-9223372036854775808", json(std::numeric_limits<std::int64_t>::min())},
        {R"("tab\tnew\nline \u00e9 \x41 \'q\'")", "tab\tnew\nline \xc3\xa9 A 'q'"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        {"'line \\\ncontinued'", "line continued"},
        {"\xef\xbb\xbf {}", json::object()},
        {"  \"plain\"  ", "plain"},
        {"{\"dup\": 1, \"dup\": 2}", json{{"dup", 2}}},
    };
    for (const Case& c : cases) {
        const Json5_Parse r = parse_json5(c.text);
        // ASSERT stops a failed parse before its value is compared, and the message shows the
        // parser's own error.
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
        EXPECT_EQ(r.value, c.expected) << c.text;
    }
}

// NaN never equals itself, so these values are checked by class and sign rather than by the
// table's equality compare.
TEST(Json5, NonFiniteNumbers) {
    const Json5_Parse r = parse_json5("[Infinity, -Infinity, +Infinity, NaN, -NaN]");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(std::isinf(r.value[0].get<double>()) && r.value[0].get<double>() > 0);
    EXPECT_TRUE(std::isinf(r.value[1].get<double>()) && r.value[1].get<double>() < 0);
    EXPECT_TRUE(r.value[2].get<double>() > 0);
    EXPECT_TRUE(std::isnan(r.value[3].get<double>()));
    EXPECT_TRUE(std::isnan(r.value[4].get<double>()));
}

TEST(Json5, RejectedTexts) {
    const char* cases[] = {
        "",
        "   // only a comment",
        "{",
        "[1, 2",
        "{a 1}",
        "{a: 1 b: 2}",
        "[1,,2]",
        "'unterminated",
        "\"line\nbreak\"",
        "/* open comment",
        "01x",
        "1 2",
        "undefined",
        "{\"a\": tru}",
        "0x",
        "1e",
        "-",
        ".",
        "\"bad \\u12G4\"",
        "{,}",
    };
    for (const char* text : cases) {
        const Json5_Parse r = parse_json5(text);
        // Each text must fail and leave value null rather than a partly built document.
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_TRUE(r.value.is_null()) << text;
    }
}

TEST(Json5, ErrorsSayWhere) {
    const Json5_Parse r = parse_json5("{\n  a: 1,\n  b: ?\n}");
    ASSERT_FALSE(r.ok());
    // Lines and columns count from 1. On the third line the question mark follows two spaces and
    // "b: ", so it is column 6.
    EXPECT_NE(r.error.find("line 3 column 6"), std::string::npos) << r.error;
}

// Unclosed arrays and unclosed objects nested far past JSON5_MAX_DEPTH must both come back as a
// failed result.
TEST(Json5, DeepNestingFailsCleanly) {
    const std::string deep_arrays(100000, '[');
    EXPECT_FALSE(parse_json5(deep_arrays).ok());
    std::string deep_objects;
    for (int i = 0; i < 50000; ++i) deep_objects += "{a:";
    EXPECT_FALSE(parse_json5(deep_objects).ok());
    // Nesting within the bound still reads.
    std::string fine(JSON5_MAX_DEPTH - 1, '[');
    fine += std::string(JSON5_MAX_DEPTH - 1, ']');
    EXPECT_TRUE(parse_json5(fine).ok());
}

}  // namespace
}  // namespace inkloom
