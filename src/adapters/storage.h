#pragma once
// The project store: one Comic_State in one JSON document on disk.

#include <string>

#include "adapters/storage_document.h"
#include "adapters/storage_ids.h"
#include "core/types.h"
#include "shared/errors.h"
#include "shared/file_reads.h"
#include "shared/replacing_writes.h"

namespace inkloom {

// Writes the project document for state to path. The document replaces any
// previous file only once it is completely on disk; on failure the previous
// file is left as it was. A document larger than a project file may be to
// open (max_project_file_bytes) is refused before anything is made or
// written: "project file too large to save: %d bytes, more than the 256 MB
// limit". A local panel image URL read from a project file is stored as it
// was read where the saved file finds the same image by it; other local
// panel images inside the project's folder are stored relative to it, and
// those outside it by their absolute path (project_image_urls.h); a file
// URL's "%" and bytes that are no UTF-8 are written as escapes, and the file
// says so. write_step is the writer
// of the bytes (tests inject a failing one); written, when given, receives
// the stamp of the new file.
App_Error save_project(const std::string& path, const Comic_State& state, const Write_Step& write_step = write_all,
                       File_Stamp* written = nullptr);

// What save_project would refuse for this state and path before it writes
// anything (an empty path, a number that is not finite, a file too large to
// open again), worked out without building the text; ok() otherwise. A
// caller that looks at the file on disk first asks this before.
App_Error project_save_refusal(const std::string& path, const Comic_State& state);

// Reads the project document at path, its relative local panel images taken
// from the project's folder. On error the value is the zero state. read,
// when given, receives the stamp of the file as read (on success only).
// Ids that are no UTF-8 open under the names a save stores them by
// (storage_ids.h), wherever they stand, so the project shown is the one the
// next save writes; renamed, when given, receives those names (on success
// only; empty when every id is UTF-8), for the open to tell the user
// (renamed_id_notices). The file itself is not changed. A failure names
// the file after the failure's own words ("project file does not exist:
// <path>", "failed to read project file: <path>: not a regular file",
// "failed to decode project payload: <path>: <why>", "invalid project
// schemaVersion: <path>"), as a save's does; a document of a later version
// gives "unsupported schemaVersion: <n>".
Result<Comic_State> load_project(const std::string& path, File_Stamp* read = nullptr, Stored_Ids* renamed = nullptr);

// Creates the project file's folder and the "assets" folder beside the file.
App_Error ensure_project_layout(const std::string& project_file_path);

// The "assets" folder beside the project file ("assets" for a bare name).
Result<std::string> derive_asset_cache_dir(const std::string& project_file_path);

// The state of a document of the current schema version; any other version
// is refused with the zero state.
Result<Comic_State> migrate_document_to_current_state(const Comic_Project_Document& doc);

}  // namespace inkloom
