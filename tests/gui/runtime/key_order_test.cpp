// inkloom acts on a frame's keys and characters in the order they were
// typed (key_order_cases.h), and AltGr types; its presses take their place
// among them (press_order_cases.h).

#include <gtest/gtest.h>

#include "gui/runtime/key_order_cases.h"
#include "gui/runtime/press_order_cases.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using Key_Order = test::Offline_Folder_Test;

// Every test in this list is a one-line wrapper. It runs inside the Key_Order fixture and calls
// the shared expectation function of the matching name, so the assertions and any frame scripting
// live with those functions. Renaming a test's check means changing both the call and the
// function.
TEST_F(Key_Order, KeysActInTheOrderTyped) { test::expect_keys_act_in_the_order_typed(); }
TEST_F(Key_Order, LettersAfterAFieldKeyGoToItsField) { test::expect_letters_after_a_field_key_go_to_its_field(); }
TEST_F(Key_Order, TheAnswersCharacterIsNoTyping) { test::expect_the_answers_character_is_no_typing(); }
TEST_F(Key_Order, TheSaveHoldsEveryLetterTypedBeforeIt) { test::expect_the_save_holds_every_letter_typed_before_it(); }
TEST_F(Key_Order, OneFrameEditsAsOneEventPerFrame) { test::expect_one_frame_edits_as_one_event_per_frame(); }
// gtest builds a separate fixture object for each TEST_F, so no fixture member carries over from
// one of these tests to the next.
TEST_F(Key_Order, APressWaitsForTheKeysPutOffBeforeIt) { test::expect_a_press_waits_for_the_keys_put_off_before_it(); }
// This test is split over several lines only for length. Like its neighbours, it adds no checks of
// its own beyond the single call.
TEST_F(Key_Order, APressAfterAKeyThatMovedTheKeyboardWaits) {
    test::expect_a_press_after_a_key_that_moved_the_keyboard_waits();
}
TEST_F(Key_Order, YesAndNoInOneFrameCancel) { test::expect_yes_and_no_in_one_frame_cancel(); }
TEST_F(Key_Order, APressMadeBeforeTheQuestionShowedAnswersNothing) {
    test::expect_a_press_made_before_the_question_showed_answers_nothing();
}
TEST_F(Key_Order, TheCloseRequestsQuestionTakesOnlyWhatCameWhileItShowed) { test::expect_the_close_requests_question_takes_only_what_came_while_it_showed(); }
TEST_F(Key_Order, AnAnsweredQuestionTakesNoPress) { test::expect_an_answered_question_takes_no_press(); }
TEST_F(Key_Order, LettersAfterAClickOnEditGoIntoTheFieldItOpened) {
    test::expect_letters_after_a_click_on_edit_go_into_the_field_it_opened();
}
TEST_F(Key_Order, AnswersInOneFrameAsOneEventPerFrame) { test::expect_answers_in_one_frame_as_one_event_per_frame(); }
TEST_F(Key_Order, OneFrameWithPressesAsOneEventPerFrame) { test::expect_one_frame_with_presses_as_one_event_per_frame(); }
TEST_F(Key_Order, BatchesOfOneStalledFrameAsOneEventPerFrame) {
    test::expect_batches_of_one_stalled_frame_as_one_event_per_frame();
}
TEST_F(Key_Order, APressBehindAScreenKeyClicksWhatLayUnderItBefore) {
    test::expect_a_press_behind_a_screen_key_clicks_what_lay_under_it_before();
}
// This test runs under the same Offline_Folder_Test setup as the ordering cases above, before its
// single call.
TEST_F(Key_Order, AltGrTypes) { test::expect_altgr_types(); }

}  // namespace
}  // namespace inkloom
