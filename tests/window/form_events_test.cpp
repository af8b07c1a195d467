// The event slot of the forms and the generated ids of fields made of several controls.
#include "window/form_events/form_events.h"

#include <gtest/gtest.h>

namespace zor::window {
namespace {

// Each test uses forms of its own, so what another left behind cannot match.
TEST(FormEvents, ArmingClearsAndPostingEndsTheLoop) {
  widget_event_post(3, 4, 5);
  widget_event_arm();
  EXPECT_TRUE(widget_event_armed());
  EXPECT_EQ(widget_event_take(), (FormEvent{0, 0, 0}));
  widget_event_post(7, -99, -99);
  EXPECT_FALSE(widget_event_armed());
  EXPECT_EQ(widget_event_take(), (FormEvent{7, -99, -99}));
}

TEST(FormEvents, OnlyControlEventsOfTheFormMapGeneratedIds) {
  constexpr int form = 101;
  const int second = subcontrol_id_new(form, 12, 2);
  ASSERT_GE(second, first_generated_id);
  ASSERT_LE(second, last_generated_id);
  struct Case {
    FormEvent posted;
    FormEvent taken;
  };
  const Case cases[] = {
      {{form, second, 1001}, {form, 12, 1001}},  // a click on radio button 2 is the field's
      {{form, second, 1000}, {form, 12, 1000}},
      {{form, second, 1002}, {form, 12, 1002}},
      {{form, second, 0}, {form, second, 0}},                // a host-fed choice keeps its number
      {{form + 1, second, 1001}, {form + 1, second, 1001}},  // another form's value stays
      {{1, 650, 0}, {1, 650, 0}},                            // popup entry 650
      {{form, 1001, 1001}, {form, 1001, 1001}},              // a frame command above 600
      {{form, 600, 1001}, {form, 600, 1001}},
  };
  for (const Case& c : cases) {
    widget_event_arm();
    widget_event_post(c.posted.form, c.posted.value, c.posted.code);
    EXPECT_EQ(widget_event_take(), c.taken) << c.posted.form << " " << c.posted.value;
  }
  subcontrol_forget(form);
  widget_event_post(form, second, 1001);
  EXPECT_EQ(widget_event_take(), (FormEvent{form, second, 1001}));
}

TEST(FormEvents, IdsStayBelowTheHostChoicesAcrossManyForms) {
  // Four radio buttons, three generated ids, opened and closed 900 times.
  constexpr int form = 202;
  int last[3] = {};
  for (int round = 0; round < 900; ++round) {
    for (int index = 2; index <= 4; ++index) {
      const int id = subcontrol_id_new(form, 5, index);
      ASSERT_GE(id, first_generated_id);
      ASSERT_LE(id, last_generated_id);
      last[index - 2] = id;
    }
    if (round < 899) subcontrol_forget(form);
  }
  EXPECT_EQ(subcontrol_id_find(form, 5, 3), last[1]);
  EXPECT_EQ(subcontrol_field(form, last[1]), 5);
  widget_event_arm();
  widget_event_post(form, last[1], 1001);
  EXPECT_EQ(widget_event_take(), (FormEvent{form, 5, 1001}));
  subcontrol_forget(form);
}

TEST(FormEvents, AllocationSkipsIdsInUseInTheForm) {
  constexpr int form = 303;
  // The form keeps every id of the range but one for itself: that one must come out.
  static int free_id = 0;
  free_id = 0;
  const int probe = subcontrol_id_new(form + 1, 1, 2);  // where the counter stands
  subcontrol_forget(form + 1);
  free_id = probe == last_generated_id - 5 ? first_generated_id + 7 : last_generated_id - 5;
  const auto taken = [](int, int id) { return id != free_id; };
  EXPECT_EQ(subcontrol_id_new(form, 1, 2, taken), free_id);
  // Now every id is taken: the generated one by the record, the rest by the form.
  EXPECT_EQ(subcontrol_id_new(form, 1, 3, taken), 0);
  EXPECT_EQ(subcontrol_range(form, 1), (ControlIdRange{free_id, free_id}));
  EXPECT_EQ(subcontrol_range(form, 2), (ControlIdRange{}));
  subcontrol_forget(form);
}

TEST(FormEvents, FieldEventsGoToTheFormOfTheOwnerWindow) {
  const window_system::Window window{4242};
  form_window_register(window, 17);
  widget_event_arm();
  form_field_event(window, 3, 1000);
  EXPECT_EQ(widget_event_take(), (FormEvent{17, 3, 1000}));
  form_window_forget(window);
  widget_event_arm();
  form_field_event(window, 3, 1000);
  EXPECT_TRUE(widget_event_armed());
}

}  // namespace
}  // namespace zor::window
