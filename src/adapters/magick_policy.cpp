#include "adapters/magick_policy.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "shared/files.h"
#include "shared/process.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool same_word(std::string_view a, std::string_view b) { return a.size() == b.size() && lower(a) == lower(b); }

bool starts_with_word(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && same_word(text.substr(0, word.size()), word);
}

// Where `end` first stands in text from `at` on, outside single or double
// quotes (ImageMagick reads a quoted text as one token); npos when it does
// not, or a quote is not closed.
std::size_t find_outside_quotes(std::string_view text, std::size_t at, std::string_view end) {
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (quote != 0) {
            if (text[i] == quote) quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text.compare(i, end.size(), end) == 0) {
            return i;
        }
    }
    return npos;
}

// The policy domains ImageMagick knows by name; a rule belongs to one of
// them, or is read some other way (a list such as "coder,path" counts as
// the domain the two numbers make together).
constexpr std::string_view KNOWN_DOMAINS[] = {"undefined", "cache",    "coder",  "delegate", "filter",
                                              "module",    "path",     "resource", "system"};

// One <policy> element whose name and blank after it stand at text[at];
// next receives where reading goes on. False when it is not written in the
// plain way the export reads (quoted attribute values without a backslash,
// closed by "/>" or by "></policy>"), or its domain is not one plain word.
bool read_rule(std::string_view text, std::size_t at, std::map<std::string, std::uint64_t>& limits,
               std::size_t& next) {
    std::map<std::string, std::string_view> attributes;  // a later one replaces an earlier one, as in ImageMagick
    std::size_t i = at;
    while (true) {
        while (i < text.size() && is_space(text[i])) ++i;
        if (i >= text.size()) return false;
        if (text.compare(i, 2, "/>") == 0) {
            i += 2;
            break;
        }
        if (text[i] == '>') {
            ++i;
            while (i < text.size() && is_space(text[i])) ++i;
            if (!starts_with_word(text.substr(i), "</policy>")) return false;
            i += 9;
            break;
        }
        const std::size_t name_start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_' ||
                                   text[i] == '-' || text[i] == ':')) {
            ++i;
        }
        if (i == name_start) return false;
        const std::string key = lower(text.substr(name_start, i - name_start));
        while (i < text.size() && is_space(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') return false;
        ++i;
        while (i < text.size() && is_space(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
        const std::size_t close = text.find(text[i], i + 1);
        if (close == npos) return false;
        const std::string_view value = text.substr(i + 1, close - i - 1);
        if (value.find('\\') != npos) return false;
        attributes[key] = value;
        i = close + 1;
    }
    next = i;
    const auto domain = attributes.find("domain");
    if (domain == attributes.end()) return true;  // no domain: no resource rule
    bool known = false;
    bool resource = false;
    for (const std::string_view word : KNOWN_DOMAINS) {
        if (same_word(domain->second, word)) {
            known = true;
            resource = word == "resource";
        }
    }
    if (!known) return false;
    const auto name = attributes.find("name");
    if (!resource || name == attributes.end()) return true;
    const auto value = attributes.find("value");
    limits.try_emplace(lower(name->second),
                       value == attributes.end() ? UINT64_MAX : policy_resource_value(value->second));
    return true;
}

// Reads the rules of a policy file's text in order into limits (the first
// value of a name stays). False at the first thing ImageMagick may read
// otherwise than the export: what follows it is then unknown.
bool read_policy_rules(std::string_view text, std::map<std::string, std::uint64_t>& limits) {
    std::size_t at = 0;
    while (true) {
        const std::size_t lt = text.find('<', at);
        // A quoted text outside any tag is one token to ImageMagick, which
        // then does not see a rule written inside it.
        if (text.substr(at, lt == npos ? npos : lt - at).find_first_of("\"'") != npos) return false;
        if (lt == npos) return true;
        const std::string_view rest = text.substr(lt);
        std::size_t end = npos;
        if (rest.starts_with("<!--")) {
            end = text.find("-->", lt + 4);
            if (end == npos) return false;
            at = end + 3;
            continue;
        }
        if (starts_with_word(rest, "<!DOCTYPE")) {
            // Its internal subset, when it has one, ends at "]>".
            const std::size_t open = rest.find_first_of("[>");
            if (open == npos) return false;
            if (rest[open] == '>') {
                at = lt + open + 1;
                continue;
            }
            end = find_outside_quotes(text, lt + open, "]>");
            if (end == npos) return false;
            at = end + 2;
            continue;
        }
        if (rest.starts_with("<!")) return false;  // CDATA and the like
        if (rest.starts_with("<?")) {
            end = text.find("?>", lt + 2);
            if (end == npos) return false;
            at = end + 2;
            continue;
        }
        std::size_t name_end = lt + 1;
        if (name_end < text.size() && text[name_end] == '/') ++name_end;
        while (name_end < text.size() && !is_space(text[name_end]) && text[name_end] != '/' &&
               text[name_end] != '>') {
            ++name_end;
        }
        const std::string_view name = text.substr(lt + 1, name_end - lt - 1);
        if (same_word(name, "policy") && name_end < text.size() && is_space(text[name_end])) {
            if (!read_rule(text, name_end, limits, at)) return false;
            continue;
        }
        // An <include> brings in another file's rules right there; a
        // <policy> written otherwise is read some other way.
        if (starts_with_word(name, "include") ||
            (starts_with_word(name, "policy") && !same_word(name, "policymap"))) {
            return false;
        }
        end = find_outside_quotes(text, name_end, ">");
        if (end == npos) return false;
        at = end + 1;
    }
}

}  // namespace

std::uint64_t policy_resource_value(std::string_view text) {
    if (text.empty()) return UINT64_MAX;
    const std::string copy(text);
    const char* start = copy.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start) return 0;
    const char prefix = *end;
    double power = 0;
    switch (prefix) {
        case 'h': power = 2; break;
        case 'k':
        case 'K': power = 3; break;
        case 'M': power = 6; break;
        case 'G': power = 9; break;
        case 'T': power = 12; break;
        case 'P': power = 15; break;
        case 'E': power = 18; break;
        case 'Z': power = 21; break;
        case 'Y': power = 24; break;
        default: break;
    }
    // A binary prefix: 2^10 for each power of a thousand.
    if (power > 0) value *= end[1] == 'i' ? std::pow(2.0, power / 0.3) : std::pow(10.0, power);
    if (std::isnan(value) || value >= 18446744073709551615.0 || value <= -1.0) return UINT64_MAX;
    if (value < 0) return 0;
    return static_cast<std::uint64_t>(value);
}

Configured_Limits configured_resource_limits(std::string_view configure_path) {
    Configured_Limits found;
    if (configure_path.empty()) return found;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = configure_path.find(':', start);
        const std::string_view folder = configure_path.substr(start, colon == npos ? npos : colon - start);
        std::string file = std::string(folder);
        if (!file.empty() && file.back() != '/') file += '/';
        file += "policy.xml";
        struct stat st {};
        // Nothing there, or out of reach: ImageMagick passes over it too.
        if (::stat(file.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                found.problem = visible_controls(file) + ": " + NOT_A_REGULAR_FILE;
                return found;
            }
            std::string text;
            const File_Start read = read_file_start(file, MAX_POLICY_READ_BYTES, text);
            if (!read.problem.empty()) {
                if (work_is_ending() || read.problem == NOT_A_REGULAR_FILE) {
                    found.problem = visible_controls(file) + ": " + read.problem;
                } else {
                    found.complete = false;
                }
                return found;
            }
            // ImageMagick reads the text up to its first NUL byte.
            const std::size_t nul = text.find('\0');
            if (nul != npos) text.resize(nul);
            if (!read_policy_rules(text, found.limits) || (!read.whole && nul == npos)) {
                found.complete = false;
                return found;
            }
        }
        if (colon == npos) return found;
        start = colon + 1;
    }
}

}  // namespace inkloom
