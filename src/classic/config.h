#pragma once
// inkloom-classic's configuration: the process environment only (this
// program reads no .env file).

#include "shared/config.h"

namespace inkloom::classic {

// DEEPSEEK_API_KEY, DEEPSEEK_BASE_URL (unset or empty: the script service's
// default base URL) and FAL_API_KEY, read anew at every call and taken as
// they are (unset gives an empty key); project_root ".". Never fails.
Config load_config();

}  // namespace inkloom::classic
