#pragma once
// The project document's text: our own exact-format writer and the lenient
// reader that turns the text back into records.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

inline constexpr std::int64_t CURRENT_PROJECT_SCHEMA_VERSION = 1;

// The envelope around one saved project. fileUrlsEscaped, read from the
// member of that name, says that every "%" of a panel image's file URL
// starts a percent escape (stored_file_url); a writer sets the member from
// the state it writes (see write_project_document).
struct Comic_Project_Document {
    std::int64_t schemaVersion = 0;
    std::string assetCacheDir;
    Comic_State state;
    bool fileUrlsEscaped = false;
};

// The document as text: members in declared order under their field names,
// enumerations as integers, 32-bit floats with eight digits after the point
// (null for a value that is not finite: see first_non_finite_member), two spaces
// per level, an empty array or object as its opening bracket, an empty line
// and its closing bracket, and no line feed at the end. Texts whose bytes
// are no UTF-8 are written with those bytes as U+FFFD; ids that are no
// UTF-8 under their stored names (storage_ids.h), so that no two come back
// as one. The panel images' URLs are written as given, in the form a
// project file keeps them (stored_file_url): when a file URL among them
// holds a "%", the document says so ("fileUrlsEscaped": true, before the
// state), so that a reader takes every "%" of them for an escape; other
// documents are written as they always were. Throws only std::bad_alloc.
std::string write_project_document(const Comic_Project_Document& doc);
// The same for an envelope around the caller's state, without copying it.
std::string write_project_document(std::int64_t schema_version, std::string_view asset_cache_dir,
                                   const Comic_State& state);

// That text when it is at most max_bytes long, else no text; size is its
// length either way. A longer text is never kept whole: no more than
// max_bytes of it is held at any time.
struct Bounded_Document {
    std::string text;
    std::uint64_t size = 0;
};
Bounded_Document write_project_document_within(std::int64_t schema_version, std::string_view asset_cache_dir,
                                               const Comic_State& state, std::uint64_t max_bytes);

// The length in bytes of that text, worked out without building it.
std::uint64_t project_document_size(std::int64_t schema_version, std::string_view asset_cache_dir,
                                    const Comic_State& state);

// The member path (from the state, as the reader's messages give it, e.g.
// "page_layouts[0].panels[1].layout_cell.w") of the first float in state
// that is not finite; empty when there is none.
std::string first_non_finite_member(const Comic_State& state);

// How a text was read.
enum class Document_Shape {
    Invalid,     // not JSON(5), or a value of the wrong kind where a record field is
    Envelope,    // a document with the envelope
    Bare_State,  // a legacy file: a Comic_State without the envelope
};

struct Document_Read {
    Document_Shape shape = Document_Shape::Invalid;
    Comic_Project_Document doc;  // for Bare_State, the state is in doc.state
    // For Invalid: where and why, e.g. "unexpected character at line 3
    // column 5" or "script.pages[2].panels[0].shot_type: expected an integer"
    // (member paths inside the state are given from the state).
    std::string problem;
};

// Reads the text leniently: comments, trailing commas and unknown members
// are accepted; missing members and null leave fields empty or 0; a number
// that is not finite, or too large for its 32-bit float, is refused
// ("expected a finite number", "number out of range"). A top-level object
// with none of the envelope's keys but one of the state's own keys is a
// legacy bare state; anything else that is an object is an envelope.
Document_Read read_project_document(std::string_view text);

}  // namespace inkloom
