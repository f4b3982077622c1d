#pragma once
// Refusals of the desktop actions: a case names the project, the action and
// the text it must return; a refusal changes neither the project nor the
// dirty flag.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "ui/controller.h"

namespace inkloom::test {

struct Refusal_Case {
    const char* name;
    Comic_State state;
    std::function<std::string(App_Controller&, bool*)> act;
    std::string text;
};

inline void expect_refusals(const std::vector<Refusal_Case>& cases) {
    for (const Refusal_Case& tc : cases) {
        App_Controller c = new_controller(tc.state);
        bool dirty = false;
        EXPECT_EQ(tc.act(c, &dirty), tc.text) << tc.name;
        EXPECT_EQ(c.state, tc.state) << tc.name;
        EXPECT_FALSE(dirty) << tc.name;
    }
}

}  // namespace inkloom::test
