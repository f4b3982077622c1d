#include "adapters/archive.h"

#include "adapters/export_command.h"

namespace inkloom {

App_Error zip_directory_with_python(const std::string& output_path, const std::string& source_dir,
                                    bool include_comic_info) {
    return run_command({"python3", "-c", std::string(ZIP_PROGRAM), output_path, source_dir,
                        include_comic_info ? "1" : "0"});
}

}  // namespace inkloom
