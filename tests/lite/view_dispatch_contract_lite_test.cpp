// inkloom-lite's views and click dispatch agree on every clickable id.

#include "gui/view_dispatch_contract.h"

namespace inkloom {
namespace {

class View_Dispatch_Contract_Lite : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

TEST_F(View_Dispatch_Contract_Lite, EveryClickableIdIsHandledAndEveryHandledIdIsDeclared) {
    test::check_views_against_dispatch(test::dispatch_only_ids(), test::view_only_ids());
}

}  // namespace
}  // namespace inkloom
