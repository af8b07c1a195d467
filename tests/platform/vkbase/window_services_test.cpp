/*
 * Checks services whose work is done by callbacks that other layers install. The slots, the
 * display, the reply flag and the modal query are reached without a handle, so they are state
 * shared between tests. For that reason each test that installs a callback takes it out again
 * before it ends.
 */
#include "platform/vkbase/window_services.h"

#include <gtest/gtest.h>

#include "platform/vkbase/inter_application.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/translation.h"

namespace zor {
namespace {

// Lives outside the test so that the callback can count without capturing anything.
int released = 0;

TEST(WindowServices, ChoiceEntriesComeFromTheInterpretersSlots) {
  EXPECT_EQ(shwrdrC(1), "");  // no interpreter, no list
  // With the slot still empty this call has to pass without effect.
  SHWFRE();
  CALL_SetCall(choice_entry_slot, [](int number) { return "entry " + std::to_string(number); });
  CALL_SetCall(clear_choices_slot, [] { ++released; });
  EXPECT_EQ(shwrdrC(2), "entry 2");
  SHWFRE();
  EXPECT_EQ(released, 1);
  CALL_SetCall(choice_entry_slot, nullptr);
  CALL_SetCall(clear_choices_slot, nullptr);
}

TEST(WindowServices, TheColourMapChangesHandsOnlyWhenItsStateChanges) {
  std::string steps;
  // Both callbacks hold a reference to `steps`, so the display must be removed before that string
  // goes out of scope.
  set_colour_map_display({.close = [&] { steps += 'c'; }, .open = [&] { steps += 'o'; }});
  ASSERT_TRUE(colour_map_is_open());
  CMOPEN();  // open already
  CMCLOS();
  CMCLOS();  // closed already
  EXPECT_FALSE(colour_map_is_open());
  CMOPEN();
  CMOPEN();
  // Five calls lead to just two steps, because the map starts open and repeated calls are ignored.
  EXPECT_EQ(steps, "co");
  set_colour_map_display({});
  CMCLOS();
  CMOPEN();  // without a display only the state changes
  EXPECT_TRUE(colour_map_is_open());
  EXPECT_EQ(steps, "co");
}

TEST(WindowServices, ReplyFlagAndModalThread) {
  EXPECT_FALSE(bAm_I_ZUT());
  Set_IacPortReply(true);
  EXPECT_TRUE(Get_IacPortReply());
  Set_IacPortReply(false);
  EXPECT_FALSE(Get_IacPortReply());
  EXPECT_FALSE(bCCSYS_GetModalThread());
  set_modal_thread_query([] { return true; });
  EXPECT_TRUE(bCCSYS_GetModalThread());
  set_modal_thread_query(nullptr);
}

TEST(WindowServices, TheWindowLayersDomainTranslatesNothing) {
  i18ndomC(3);
  EXPECT_EQ(i18nsubC("&Pan/Zoom"), "&Pan/Zoom");
  i18ndomC(1);
  EXPECT_EQ(window_layer_text("&Pan/Zoom"), "&Pan/Zoom");
  // Whatever was selected before, the text is the window layer's, in a buffer of 1024 characters.
  EXPECT_EQ(window_layer_text(std::string(2000, 'x')), std::string(1023, 'x'));
}

}  // namespace
}  // namespace zor
