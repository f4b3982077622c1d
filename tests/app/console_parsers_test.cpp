/*
 * Checks the console's text helpers and command parsers, each test a table of cases run in a loop.
 * `read_integer_word` must read a whole word as a 64-bit integer in one of several bases, skip
 * underscores, and refuse anything partial or out of range. `trim_space` and `split_words` must
 * treat multi-byte white space like ASCII white space. Each `parse_*` function, given a whole
 * command line, must say whether it claims the line; when it does, it returns either the parsed
 * values or a validation error with an exact message.
 */
#include "app/console_parsers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shared/integer_word.h"
#include "shared/words.h"

namespace inkloom {
namespace {

// The whole word must parse or the result is nullopt. For example, "-0x20" reads 0x20 as 32 and
// then applies the sign, giving -32, and "1__000_" drops every underscore to give 1000. INT64_MIN
// is accepted while "-9223372036854775809" is refused, so the range check is on the signed result.
TEST(ConsoleIntegerWord, ReadsTheWholeWordOrNothing) {
    struct Case {
        std::string word;
        // nullopt marks a word the reader must refuse.
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"+3", 3},
        {"-3", -3},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"1_2", 12},
        {"1__000_", 1000},
        {"0x10", 16},
        {"0xfF", 255},
        {"0b101", 5},
        {"0o17", 15},
        {"0d19", 19},
        {"0z1B", 23},
        {"-0x20", -32},
        {"0x_1", 1},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        // Invalid: empty, signs alone, other characters, digits beyond the base.
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"5x", std::nullopt},
        {"2.5", std::nullopt},
        {"ten", std::nullopt},
        {"1 2", std::nullopt},
        {" 1", std::nullopt},
        {"0b2", std::nullopt},
        {"0o8", std::nullopt},
        {"0xg", std::nullopt},
        {"0X10", std::nullopt},  // prefixes are lower case only
        {"0x", std::nullopt},    // too short for a prefix, and x is no decimal digit
        {"12a", std::nullopt},
        {"_", std::nullopt},     // no digit at all
        {"0x__", std::nullopt},
        {"\xef\xbc\x91", std::nullopt},  // a full-width digit one
        // Beyond the 64-bit range: invalid, never wrapped.
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"18446744073709551617", std::nullopt},
        {"0xffffffffffffffff", std::nullopt},
    };
    // Each failure names the word it came from, since several cases differ only in a sign or a
    // prefix.
    for (const Case& c : cases) {
        EXPECT_EQ(read_integer_word(c.word), c.value) << "word: '" << c.word << "'";
    }
}

// Both helpers get the same line, so one case checks that trimming and splitting agree on what
// counts as white space. Malformed or truncated byte sequences must pass through unchanged.
TEST(ConsoleText, TrimsAndSplitsByUnicodeWhiteSpace) {
    struct Case {
        std::string line;
        std::string trimmed;
        std::vector<std::string> words;
    };
    // These are kept as separate strings so the cases below can concatenate them around ordinary
    // words.
    const std::string nbsp = "\xc2\xa0", nel = "\xc2\x85", ideographic = "\xe3\x80\x80",
                      em_space = "\xe2\x80\x83", line_sep = "\xe2\x80\xa8", ogham = "\xe1\x9a\x80",
                      narrow_nbsp = "\xe2\x80\xaf", math_space = "\xe2\x81\x9f";
    // Each case gives the input, the trimmed text and the words. For example, "  a b  " trims to
    // "a b" and splits into "a" and "b", while a line of only ASCII white space trims to "" and
    // yields no words.
    const Case cases[] = {
        {"", "", {}},
        {" \t\v\f\r\n", "", {}},
        {"  a b  ", "a b", {"a", "b"}},
        {nbsp + "pdf" + ideographic + "out.pdf" + nel, "pdf" + ideographic + "out.pdf", {"pdf", "out.pdf"}},
        {em_space + line_sep + "x" + ogham + narrow_nbsp + "y" + math_space, "x" + ogham + narrow_nbsp + "y",
         {"x", "y"}},
        // Not white space: zero-width space U+200B, a lone continuation byte,
        // a truncated no-break space.
        {"\xe2\x80\x8b" "a", "\xe2\x80\x8b" "a", {"\xe2\x80\x8b" "a"}},
        {"a\x80", "a\x80", {"a\x80"}},
        {"a \xc2", "a \xc2", {"a", "\xc2"}},
        // A character that ends in the same byte as a white space is kept whole.
        {"\xe2\x82\xa0", "\xe2\x82\xa0", {"\xe2\x82\xa0"}},
    };
    // The trimmed result is copied into a std::string so it can be compared with the expected
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(trim_space(c.line)), c.trimmed);
        std::vector<std::string> words;
        // Each word is copied out before comparing, so the vector holds its own strings rather
        // than views into the case's line.
        for (std::string_view w : split_words(c.line)) words.emplace_back(w);
        EXPECT_EQ(words, c.words);
    }
}

using Parser = Console_Args (*)(std::string_view);

// Builds the result a matched parse returns when it carries only a page count. Every other field
// keeps its default, so the loop also checks that the parser left them alone.
Console_Args pages(std::int64_t n) {
    Console_Args a;
    a.matched = true;
    a.pages = n;
    return a;
}
// Like `pages`, but sets the single page number used by the panel generators.
Console_Args page(std::int64_t n) {
    Console_Args a;
    a.matched = true;
    a.page = n;
    return a;
}
// A refused line still has `matched` set: the parser claimed the line and rejected its arguments,
// so no other parser should try it. The error is built with `validation_error` so that it compares
// equal to the parser's own error.
Console_Args refused(const std::string& message) {
    Console_Args a;
    a.matched = true;
    a.error = validation_error(message);
    return a;
}
// The defaults of 0 pages and an empty project match the fields a parser leaves untouched.
// Commands with a default page count pass it explicitly, as in quick local's 2.
Console_Args exported(Export_Format format, const std::string& path, std::int64_t n = 0,
                      const std::string& project = "") {
    Console_Args a;
    a.matched = true;
    a.format = format;
    a.path = path;
    a.pages = n;
    a.project_path = project;
    return a;
}
// A default-constructed result has `matched` false: the parser did not claim the line, and every
// other field must also still be at its default.
const Console_Args NOT_MATCHED{};

// The parser's name is carried beside its pointer only for the trace message of a failing case.
struct Parser_Case {
    const char* parser_name;
    Parser parser;
    std::string line;
    Console_Args expected;
};

// Expands into both the stringized function name and the function itself, which fill the first two
// fields of `Parser_Case`. The traced name therefore cannot differ from the parser being called.
#define PARSER(f) #f, f

// Each parser must claim only its own command and leave longer or shorter commands to the others.
// For example, `parse_generate_script_pages` does not claim "generate script local 3".
TEST(ConsoleParsers, ClaimValuesAndErrors) {
    // Each page-count message names its own command, so the same bad value gets a different
    // message from each parser.
    const std::string script_bad = "generate script pages must be a positive integer";
    const std::string script_local_bad = "generate script local pages must be a positive integer";
    const std::string panels_bad = "generate panels page must be a positive integer";
    const std::string panels_local_bad = "generate panels local page must be a positive integer";
    // Used to show that multi-byte white space after a count is trimmed before the count is read.
    const std::string nbsp = "\xc2\xa0";
    // These cases pin down the defaults: 4 pages for "generate script" and its local form, 2 for
    // the quick local and auto all local commands, and page 0 when a panels command names no page.
    // Counts above 1000 are refused. For example, "generate script 9223372036854775807" is a valid
    // 64-bit value but exceeds 1000 and gets the same message as the overflowing
    // "99999999999999999999". An export path is the rest of the line after one ordinary space,
    // trimmed, so "my comic.cbz" keeps its inner space.
    const Parser_Case cases[] = {
        // generate script [pages]
        {PARSER(parse_generate_script_pages), "generate script", pages(4)},
        {PARSER(parse_generate_script_pages), "  generate script \t", pages(4)},
        {PARSER(parse_generate_script_pages), "generate script 12", pages(12)},
        {PARSER(parse_generate_script_pages), "generate script 0x10", pages(16)},
        {PARSER(parse_generate_script_pages), "generate script 1_2", pages(12)},
        {PARSER(parse_generate_script_pages), "generate script +3", pages(3)},
        {PARSER(parse_generate_script_pages), "generate script    7" + nbsp, pages(7)},
        {PARSER(parse_generate_script_pages), "generate script 1000", pages(1000)},
        {PARSER(parse_generate_script_pages), "generate script 0", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script -3", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script 2.5", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script ten", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script 1 2", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script 1001", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script 9223372036854775807", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script 99999999999999999999", refused(script_bad)},
        {PARSER(parse_generate_script_pages), "generate script local", NOT_MATCHED},
        {PARSER(parse_generate_script_pages), "generate script local 3", NOT_MATCHED},
        {PARSER(parse_generate_script_pages), "generate script localx", NOT_MATCHED},
        {PARSER(parse_generate_script_pages), "generate scripts", NOT_MATCHED},
        {PARSER(parse_generate_script_pages), "Generate script", NOT_MATCHED},
        // generate script local [pages]
        {PARSER(parse_generate_script_local_pages), "generate script local", pages(4)},
        {PARSER(parse_generate_script_local_pages), "generate script local 2", pages(2)},
        {PARSER(parse_generate_script_local_pages), "generate script local 0", refused(script_local_bad)},
        {PARSER(parse_generate_script_local_pages), "generate script local 1001", refused(script_local_bad)},
        {PARSER(parse_generate_script_local_pages), "generate script localx", NOT_MATCHED},
        {PARSER(parse_generate_script_local_pages), "generate script", NOT_MATCHED},
        {PARSER(parse_generate_script_local_pages), "generate script 3", NOT_MATCHED},
        // generate panels [page n]
        {PARSER(parse_generate_panels_page), "generate panels", page(0)},
        {PARSER(parse_generate_panels_page), "generate panels page 3", page(3)},
        {PARSER(parse_generate_panels_page), "generate panels page 0b11", page(3)},
        {PARSER(parse_generate_panels_page), "generate panels page x", refused(panels_bad)},
        {PARSER(parse_generate_panels_page), "generate panels page -1", refused(panels_bad)},
        {PARSER(parse_generate_panels_page), "generate panels page 1000", page(1000)},
        {PARSER(parse_generate_panels_page), "generate panels page 1001", refused(panels_bad)},
        {PARSER(parse_generate_panels_page), "generate panels 3", NOT_MATCHED},
        {PARSER(parse_generate_panels_page), "generate panels page", NOT_MATCHED},
        {PARSER(parse_generate_panels_page), "generate panels local", NOT_MATCHED},
        {PARSER(parse_generate_panels_page), "generate panels local page 2", NOT_MATCHED},
        // generate panels local [page n]
        {PARSER(parse_generate_panels_local_page), "generate panels local", page(0)},
        {PARSER(parse_generate_panels_local_page), "generate panels local page 2", page(2)},
        {PARSER(parse_generate_panels_local_page), "generate panels local page 0", refused(panels_local_bad)},
        {PARSER(parse_generate_panels_local_page), "generate panels local page 1001", refused(panels_local_bad)},
        {PARSER(parse_generate_panels_local_page), "generate panels local 2", NOT_MATCHED},
        {PARSER(parse_generate_panels_local_page), "generate panels", NOT_MATCHED},
        // export <format> <path>
        {PARSER(parse_export_command), "export pdf out.pdf", exported(Export_Format::PDF, "out.pdf")},
        {PARSER(parse_export_command), "export cbz  my comic.cbz ", exported(Export_Format::CBZ, "my comic.cbz")},
        {PARSER(parse_export_command), "export png a\tb.zip", exported(Export_Format::PNG, "a\tb.zip")},
        {PARSER(parse_export_command), "export pdf", refused("usage: export <pdf|png|cbz> <path>")},
        {PARSER(parse_export_command), "export pdf\tout.pdf", refused("usage: export <pdf|png|cbz> <path>")},
        {PARSER(parse_export_command), "export PDF out.pdf", refused("unknown export format")},
        {PARSER(parse_export_command), "export tiff out.tif", refused("unknown export format")},
        {PARSER(parse_export_command), "export", NOT_MATCHED},
        {PARSER(parse_export_command), "exporting pdf x", NOT_MATCHED},
        // quick local <format> <path> [pages]
        {PARSER(parse_quick_local_command), "quick local pdf out.pdf", exported(Export_Format::PDF, "out.pdf", 2)},
        {PARSER(parse_quick_local_command), "quick local  png\t o.zip  5",
         exported(Export_Format::PNG, "o.zip", 5)},
        // Words split at any Unicode white space; the prefixes need an ordinary space.
        {PARSER(parse_quick_local_command), "quick local cbz\xe3\x80\x80out.cbz\xc2\xa0" "3",
         exported(Export_Format::CBZ, "out.cbz", 3)},
        {PARSER(parse_quick_local_command), "quick local\xc2\xa0pdf out.pdf", NOT_MATCHED},
        {PARSER(parse_quick_local_command), "quick local pdf out.pdf 1001",
         refused("quick local pages must be a positive integer")},
        {PARSER(parse_quick_local_command), "quick local tiff p 0",
         refused("quick local pages must be a positive integer")},
        {PARSER(parse_quick_local_command), "quick local tiff p",
         refused("unknown quick local export format")},
        {PARSER(parse_quick_local_command), "quick local pdf",
         refused("usage: quick local <pdf|png|cbz> <path> [pages]")},
        {PARSER(parse_quick_local_command), "quick local pdf a 2 b",
         refused("usage: quick local <pdf|png|cbz> <path> [pages]")},
        {PARSER(parse_quick_local_command), "quick local all",
         refused("usage: quick local <pdf|png|cbz> <path> [pages]")},
        {PARSER(parse_quick_local_command), "quick local all p.json pdf o.pdf", NOT_MATCHED},
        {PARSER(parse_quick_local_command), "quick local", NOT_MATCHED},
        // quick local all <project> <format> <path> [pages]
        {PARSER(parse_quick_local_all_command), "quick local all p.json cbz o.cbz",
         exported(Export_Format::CBZ, "o.cbz", 2, "p.json")},
        {PARSER(parse_quick_local_all_command), "quick local all p.json cbz o.cbz 3",
         exported(Export_Format::CBZ, "o.cbz", 3, "p.json")},
        {PARSER(parse_quick_local_all_command), "quick local all p.json pdf o.pdf 1001",
         refused("quick local all pages must be a positive integer")},
        {PARSER(parse_quick_local_all_command), "quick local all p.json CBZ o.cbz -1",
         refused("quick local all pages must be a positive integer")},
        {PARSER(parse_quick_local_all_command), "quick local all p.json CBZ o.cbz",
         refused("unknown quick local all export format")},
        {PARSER(parse_quick_local_all_command), "quick local all p.json cbz",
         refused("usage: quick local all <project_path> <pdf|png|cbz> <export_path> [pages]")},
        {PARSER(parse_quick_local_all_command), "quick local all", NOT_MATCHED},
        // auto all <format> <path>
        {PARSER(parse_auto_all_command), "auto all pdf ./c.pdf", exported(Export_Format::PDF, "./c.pdf")},
        {PARSER(parse_auto_all_command), "auto all pdf ./c.pdf 3", refused("usage: auto all <pdf|png|cbz> <path>")},
        {PARSER(parse_auto_all_command), "auto all local", refused("usage: auto all <pdf|png|cbz> <path>")},
        {PARSER(parse_auto_all_command), "auto all gif x", refused("unknown auto all export format")},
        {PARSER(parse_auto_all_command), "auto all local\xe3\x80\x80pdf x",
         refused("usage: auto all <pdf|png|cbz> <path>")},
        {PARSER(parse_auto_all_command), "auto all local pdf x", NOT_MATCHED},
        {PARSER(parse_auto_all_command), "auto all", NOT_MATCHED},
        // auto all local <format> <path> [pages]
        {PARSER(parse_auto_all_local_command), "auto all local pdf x", exported(Export_Format::PDF, "x", 2)},
        {PARSER(parse_auto_all_local_command), "auto all local png x 0x_4", exported(Export_Format::PNG, "x", 4)},
        {PARSER(parse_auto_all_local_command), "auto all local gif x 0",
         refused("auto all local pages must be a positive integer")},
        {PARSER(parse_auto_all_local_command), "auto all local pdf x 1001",
         refused("auto all local pages must be a positive integer")},
        {PARSER(parse_auto_all_local_command), "auto all local gif x",
         refused("unknown auto all local export format")},
        {PARSER(parse_auto_all_local_command), "auto all local x",
         refused("usage: auto all local <pdf|png|cbz> <path> [pages]")},
        {PARSER(parse_auto_all_local_command), "auto all local", NOT_MATCHED},
        {PARSER(parse_auto_all_local_command), "auto all pdf x", NOT_MATCHED},
    };
    // Each line is run through the parser named in its case, with no other parser involved.
    for (const Parser_Case& c : cases) {
        const Console_Args got = c.parser(c.line);
        // The trace names both the parser and the line, since the same line appears under several
        // parsers with different expectations.
        SCOPED_TRACE(std::string(c.parser_name) + " on '" + c.line + "'");
        // Fields are compared one at a time so a failure reports which field differs. A result
        // that is right on every field except, say, `page` still fails.
        EXPECT_EQ(got.matched, c.expected.matched);
        // The message is printed beside the error because the comparison output alone may not show
        // the text that differs.
        EXPECT_EQ(got.error, c.expected.error) << got.error.message;
        EXPECT_EQ(got.pages, c.expected.pages);
        EXPECT_EQ(got.page, c.expected.page);
        EXPECT_EQ(got.format, c.expected.format);
        EXPECT_EQ(got.path, c.expected.path);
        EXPECT_EQ(got.project_path, c.expected.project_path);
    }
}

}  // namespace
}  // namespace inkloom
