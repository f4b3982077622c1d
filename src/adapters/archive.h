#pragma once
// Zip archives (CBZ and PNG page archives) built by python3's zipfile.

#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

// The python3 program: argv[1] the zip to write, argv[2] the folder, argv[3]
// "1" to include ComicInfo.xml. Every regular file of the folder (folders
// inside it are passed over) goes in, in sorted name order, under its bare
// name: images that are compressed already (JPEG, PNG) are stored as they
// are, anything else is deflated.
inline constexpr std::string_view ZIP_PROGRAM =
    "import os,sys,zipfile\n"
    "out=sys.argv[1]; src=sys.argv[2]; inc=sys.argv[3]=='1'\n"
    "packed=('.jpg','.jpeg','.png')\n"
    "with zipfile.ZipFile(out,'w',zipfile.ZIP_DEFLATED) as z:\n"
    "  for n in sorted(os.listdir(src)):\n"
    "    if (not inc) and n=='ComicInfo.xml':\n"
    "      continue\n"
    "    p=os.path.join(src,n)\n"
    "    if os.path.isfile(p):\n"
    "      kind=zipfile.ZIP_STORED if n.lower().endswith(packed) else zipfile.ZIP_DEFLATED\n"
    "      z.write(p,arcname=n,compress_type=kind)";

// Writes a new zip at output_path (replacing any file there) from the
// regular files of source_dir. The runner's error is returned unchanged.
App_Error zip_directory_with_python(const std::string& output_path, const std::string& source_dir,
                                    bool include_comic_info);

}  // namespace inkloom
