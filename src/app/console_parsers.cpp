/*
 * Parses console command lines that carry arguments. Each parser trims the line, then checks its
 * bare form or prefix; a parser whose prefix is also the start of a longer command steps aside for
 * that command's lines, so each line is claimed by one parser. Page values pass read_page_word's
 * range check, format words pass format_from_word, and the one-shot commands share
 * parse_word_command, driven by a Word_Command record of prefix, word counts and messages. Any
 * refusal carries matched true with an error and default values.
 */
#include "app/console_parsers.h"

#include <new>
#include <optional>
#include <vector>

#include "adapters/offline_builders.h"
#include "shared/integer_word.h"
#include "shared/words.h"

namespace inkloom {

namespace {

// All defaults: matched false, so the caller tries the next command.
Console_Args not_matched() { return {}; }

// Matched, so no later parser gets the line; the values stay at their defaults.
Console_Args refused(std::string message) {
    Console_Args args;
    args.matched = true;
    args.error = validation_error(std::move(message));
    return args;
}

// A page count or page number: a valid integer word from 1 to MAX_CONSOLE_PAGES.
std::optional<std::int64_t> read_page_word(std::string_view word) {
    // For example "0" and "-3" are refused, MAX_CONSOLE_PAGES itself is accepted and one more is
    // refused.
    const std::optional<std::int64_t> value = read_integer_word(word);
    if (!value || *value <= 0 || *value > MAX_CONSOLE_PAGES) return std::nullopt;
    return value;
}

// Format words are exact and lowercase; "PDF" is unknown.
std::optional<Export_Format> format_from_word(std::string_view word) {
    if (word == "pdf") return Export_Format::PDF;
    if (word == "png") return Export_Format::PNG;
    if (word == "cbz") return Export_Format::CBZ;
    return std::nullopt;
}

// The words of the rest of the line; nothing when the list cannot be made.
std::optional<std::vector<std::string_view>> words_of(std::string_view rest) {
    // Only bad_alloc is caught, turning a failed split into a matched error rather than an
    // exception out of the parser.
    try {
        return split_words(trim_space(rest));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

App_Error split_failed(const char* message) { return new_error(App_Error_Code::Validation, message, true); }

// The shared shape of the two page-count parsers of "generate script".
Console_Args parse_script_pages(std::string_view line, std::string_view bare, std::string_view prefix,
                                const char* bad_pages, std::string_view step_aside) {
    // The prefix ends in a space, so "generate scripts" is not this command. Traced: "generate
    // script" gives 4 pages, "generate script 7" gives 7, "generate script x" is refused, and
    // "generate script local 3" steps aside to the local parser.
    const std::string_view text = trim_space(line);
    Console_Args args;
    if (text == bare) {
        args.matched = true;
        args.pages = 4;
        return args;
    }
    if (!has_prefix(text, prefix)) return not_matched();
    if (!step_aside.empty() && has_prefix(text, step_aside)) return not_matched();
    const std::optional<std::int64_t> pages = read_page_word(trim_space(text.substr(prefix.size())));
    if (!pages) return refused(bad_pages);
    args.matched = true;
    args.pages = *pages;
    return args;
}

Console_Args parse_panels_page(std::string_view line, std::string_view bare, std::string_view prefix,
                               const char* bad_page, std::string_view step_aside) {
    // Here the number needs the word "page": "generate panels 3" fails the prefix and is left
    // unmatched, while "generate panels page 3" gives page 3; the bare form gives page 0, every
    // page.
    const std::string_view text = trim_space(line);
    Console_Args args;
    if (text == bare) {
        args.matched = true;
        args.page = 0;
        return args;
    }
    if (!has_prefix(text, prefix)) return not_matched();
    if (!step_aside.empty() && has_prefix(text, step_aside)) return not_matched();
    const std::optional<std::int64_t> page = read_page_word(trim_space(text.substr(prefix.size())));
    if (!page) return refused(bad_page);
    args.matched = true;
    args.page = *page;
    return args;
}

// What the three offline one-shot parsers share: a word count check, then the
// optional pages word, then the format word.
struct Word_Command {
    std::string_view prefix;
    const char* parse_failed;
    std::size_t min_words;
    std::size_t max_words;
    const char* usage;
    const char* bad_pages;
    const char* bad_format;
    std::size_t format_index;
};

// Traced for "quick local png out.png 3": the words are png, out.png, 3; three equals max_words,
// so the last word is read as pages 3; format comes from word 0 and the path from word 1. With two
// words pages keeps its default of 2. Paths are single words as split_words gives them, unlike
// export's path.
Console_Args parse_word_command(std::string_view line, const Word_Command& cmd, std::string_view step_aside) {
    const std::string_view text = trim_space(line);
    if (!has_prefix(text, cmd.prefix)) return not_matched();
    if (!step_aside.empty() && has_prefix(text, step_aside)) return not_matched();
    const std::optional<std::vector<std::string_view>> words = words_of(text.substr(cmd.prefix.size()));
    if (!words) {
        Console_Args args;
        args.matched = true;
        args.error = split_failed(cmd.parse_failed);
        return args;
    }
    if (words->size() < cmd.min_words || words->size() > cmd.max_words) return refused(cmd.usage);

    std::int64_t pages = 2;
    // A pages word exists only when the count reaches max_words, and it is always the last word.
    if (cmd.bad_pages != nullptr && words->size() == cmd.max_words) {
        const std::optional<std::int64_t> value = read_page_word(words->back());
        if (!value) return refused(cmd.bad_pages);
        pages = *value;
    }
    const std::optional<Export_Format> format = format_from_word((*words)[cmd.format_index]);
    if (!format) return refused(cmd.bad_format);

    Console_Args args;
    args.matched = true;
    args.format = *format;
    if (cmd.format_index == 1) {
        // quick local all: project path, format, export path
        args.project_path = std::string((*words)[0]);
        args.path = std::string((*words)[2]);
    } else {
        args.path = std::string((*words)[1]);
    }
    // Commands without a pages word, such as auto all, leave pages at 0.
    if (cmd.bad_pages != nullptr) args.pages = pages;
    return args;
}

}  // namespace

// Steps aside for "generate script local", so that form reaches its own parser.
Console_Args parse_generate_script_pages(std::string_view line) {
    return parse_script_pages(line, "generate script", "generate script ",
                              "generate script pages must be a positive integer", "generate script local");
}

Console_Args parse_generate_script_local_pages(std::string_view line) {
    return parse_script_pages(line, "generate script local", "generate script local ",
                              "generate script local pages must be a positive integer", "");
}

Console_Args parse_generate_panels_page(std::string_view line) {
    // Steps aside for "generate panels local", whose lines share this prefix.
    return parse_panels_page(line, "generate panels", "generate panels page ",
                             "generate panels page must be a positive integer", "generate panels local");
}

Console_Args parse_generate_panels_local_page(std::string_view line) {
    return parse_panels_page(line, "generate panels local", "generate panels local page ",
                             "generate panels local page must be a positive integer", "");
}

Console_Args parse_export_command(std::string_view line) {
    const std::string_view text = trim_space(line);
    constexpr std::string_view prefix = "export ";
    // "export" alone fails the prefix and is left unmatched, not refused.
    if (!has_prefix(text, prefix)) return not_matched();
    const std::string_view rest = trim_space(text.substr(prefix.size()));
    // Only an ordinary space separates the format word from the path, so that
    // the path may hold any other character.
    const std::size_t space = rest.find(' ');
    // Traced: "export pdf my comic.pdf" gives format pdf and path "my comic.pdf"; "export pdf "
    // trims to "pdf", finds no space and is refused with the usage.
    if (space == std::string_view::npos) return refused("usage: export <pdf|png|cbz> <path>");
    const std::optional<Export_Format> format = format_from_word(trim_space(rest.substr(0, space)));
    if (!format) return refused("unknown export format");
    Console_Args args;
    args.matched = true;
    args.format = *format;
    args.path = std::string(trim_space(rest.substr(space + 1)));
    return args;
}

Console_Args parse_quick_local_command(std::string_view line) {
    // Built once on first use; steps aside for "quick local all " so that command's lines reach
    // their own parser.
    static const Word_Command cmd{"quick local ", "quick local parse failed", 2, 3,
                                  "usage: quick local <pdf|png|cbz> <path> [pages]",
                                  "quick local pages must be a positive integer",
                                  "unknown quick local export format", 0};
    return parse_word_command(line, cmd, "quick local all ");
}

Console_Args parse_quick_local_all_command(std::string_view line) {
    // Format at word 1, after the project path, and up to four words with pages last.
    static const Word_Command cmd{
        "quick local all ", "quick local all parse failed", 3, 4,
        "usage: quick local all <project_path> <pdf|png|cbz> <export_path> [pages]",
        "quick local all pages must be a positive integer", "unknown quick local all export format", 1};
    return parse_word_command(line, cmd, "");
}

Console_Args parse_auto_all_command(std::string_view line) {
    // Two words exactly and no pages word; steps aside for "auto all local ".
    static const Word_Command cmd{"auto all ", "auto all parse failed", 2, 2,
                                  "usage: auto all <pdf|png|cbz> <path>", nullptr,
                                  "unknown auto all export format", 0};
    return parse_word_command(line, cmd, "auto all local ");
}

Console_Args parse_auto_all_local_command(std::string_view line) {
    static const Word_Command cmd{"auto all local ", "auto all local parse failed", 2, 3,
                                  "usage: auto all local <pdf|png|cbz> <path> [pages]",
                                  "auto all local pages must be a positive integer",
                                  "unknown auto all local export format", 0};
    return parse_word_command(line, cmd, "");
}

}  // namespace inkloom
