#include "classic/config.h"

#include <gtest/gtest.h>

#include "program/program.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Env;

// The environment alone: a .env file beside the program is never read, an
// empty base URL means the default, and each call reads the variables anew.
class ClassicConfig : public test::Offline_Folder_Test {};

TEST_F(ClassicConfig, EnvironmentOnly) {
    test::write_file(dir.file(".env"), "DEEPSEEK_API_KEY=from-file\nFAL_API_KEY=from-file\n");
    Scoped_Env base("DEEPSEEK_BASE_URL", "");
    Config cfg = classic::load_config();
    EXPECT_EQ(cfg.deepseek_api_key, "");
    EXPECT_EQ(cfg.fal_api_key, "");
    EXPECT_EQ(cfg.deepseek_base_url, DEFAULT_DEEPSEEK_BASE_URL);
    EXPECT_EQ(cfg.project_root, ".");

    Scoped_Env fal("FAL_API_KEY", " fal key ");
    Scoped_Env url("DEEPSEEK_BASE_URL", "http://127.0.0.1:9");
    cfg = classic::load_config();
    EXPECT_EQ(cfg.deepseek_api_key, "");
    EXPECT_EQ(cfg.fal_api_key, " fal key ");  // taken as it is
    EXPECT_EQ(cfg.deepseek_base_url, "http://127.0.0.1:9");

    // The seam hands this loader to the shared code.
    EXPECT_EQ(program_procedures().load_config().fal_api_key, " fal key ");
}

}  // namespace
}  // namespace inkloom
