// inkloom's views and click dispatch agree on every clickable id.

#include "view_dispatch_contract.h"

#include <set>
#include <string>

namespace inkloom {
namespace {

class View_Dispatch_Contract : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

TEST_F(View_Dispatch_Contract, EveryClickableIdIsHandledAndEveryHandledIdIsDeclared) {
    std::set<std::string> dispatch_only = test::dispatch_only_ids();
    // inkloom-lite's action log card alone declares these two.
    dispatch_only.insert({"btn_log_status_copy", "btn_log_diag_copy"});
    test::check_views_against_dispatch(dispatch_only, test::view_only_ids());
}

}  // namespace
}  // namespace inkloom
