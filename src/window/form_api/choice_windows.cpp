// The choice window (a form of one push button per choice) and the message window (form 2500,
// one text for some seconds).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "window/form_api/ready_windows.h"
#include "window/form_api/ready_windows_state.h"
#include "window/form_layout/form_layout.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr int heading_id = 1000;
constexpr int column_orientation = 1;
constexpr int screen_anchor = -1;
constexpr int top_centre = 12, top_right = 13;
constexpr std::uint32_t message_timer = 1;

std::vector<std::string>& choices() {
  static std::vector<std::string> texts;
  return texts;
}

/// Anchor mode 0 puts the form's top centre at the screen's, 1 its top right at the screen's.
FormPlacement anchored(FormPlacement placement, int anchor_mode) {
  if (anchor_mode == 0 || anchor_mode == 1) {
    const int point = anchor_mode == 0 ? top_centre : top_right;
    placement.code = point;
    placement.anchor = screen_anchor;
    placement.anchor_point = point;
  }
  return placement;
}

int columns_of(std::string_view text) { return static_cast<int>(text.size()); }

/// The heading as a label at row 1, column 1, as wide as it is; 1 when it was made.
bool place_heading(ControlList& controls, std::string_view heading) {
  if (control_create(controls, FormControlKind::text, heading_id, heading, Style::none,
                     {0, 0, -1, -1}) != 1)
    return false;
  const Window label = control_window(controls, heading_id);
  const BaseUnits& units = controls.units();
  (void)fit_place_label(1, 1, columns_of(heading), heading, label, units.bx, units.by);
  (void)fit_register(label, FitKind::label, heading_id, heading_id);
  return true;
}

/// Button i of the choices, `width` columns wide, in a column below `row` or a row along it.
void place_buttons(ControlList& controls, const std::vector<std::string>& texts, int orientation,
                   int row, int width) {
  int column = 1;
  int previous_width = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    if (orientation == column_orientation) {
      ++row;
    } else {
      column += previous_width;
    }
    previous_width = width;
    const PixelRect rect = char_cell_rect(controls.units(), column, row, width, 1);
    if (control_create(controls, FormControlKind::push_button, id, texts[i], Style::none, rect) !=
        1)
      return;
    (void)fit_register(control_window(controls, id), FitKind::push_button, id, id);
  }
}

/// The message's form: 2500 made afresh, or the one that has that id already.
ControlList* message_form() {
  (void)formwin_create(message_form_id, "Message", "", -1, Style::none, {0, 0, 0, 0});
  return formwin_controls(message_form_id);
}

/// The form window around the text, centred on the screen.
void centre_around_text(Window form, Window text) {
  PixelRect l;
  if (xl_GetWindowRect(text, l) != 1) return;
  const int x = (ws::screen_width() + l.left - l.right) / 2 - 2;
  const int y = (ws::screen_height() + l.top - l.bottom) / 2 - 2;
  (void)xl_SetWindowPos(form, {x, y, x + l.right + 5, y + l.bottom + 5});
}

}  // namespace

void CHOICEADD(std::string_view text, int index) {
  if (index < 0) {
    heading_buffer() = text;
    return;
  }
  choices().emplace_back(text);
}

int CHOICEOPEN(int orientation, int form_id, std::string_view caption, int anchor_mode,
               const FormPlacement& placement, const FormSize& size) {
  const std::vector<std::string> texts = std::exchange(choices(), {});
  int width = 0;
  for (const std::string& text : texts)
    width = std::max(width, columns_of(text));
  const std::string heading = heading_take();
  const int status = CREATEFORM(form_id, caption, anchored(placement, anchor_mode), size, 0);
  ControlList* controls = formwin_controls(form_id);
  // No form made: nothing to fill, and no show that would take another form's placement.
  if (status != form_ok || !controls) return status;
  int row = 1;
  if (!heading.empty() && place_heading(*controls, heading)) row = 2;
  place_buttons(*controls, texts, orientation, row, width);
  SHOWFORM();
  window::set_focus(widget_window(form_id));
  return status;
}

void SHOWMESSAGE(std::string_view text, int seconds, int window_flag) {
  if (window_flag == 0) {
    informC(text);
    CMDTIM_v(" ", seconds);
    return;
  }
  ControlList* controls = message_form();
  if (!controls) return;
  if (control_create(*controls, FormControlKind::text, message_text_id, text, Style::none,
                     {0, 0, -1, -1}) == 1) {
    const Window label = control_window(*controls, message_text_id);
    const BaseUnits& units = controls->units();
    (void)fit_place_label(1, 1, columns_of(text), text, label, units.bx, units.by);
    centre_around_text(controls->form_window(), label);
  }
  const Window form = controls->form_window();
  show_window(form, 1);
  const auto milliseconds = static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000U;
  (void)ws::set_timer(form, message_timer, milliseconds);
  (void)widget_event_wait();
  CLOSEFORM(message_form_id);
}

void CMDTIM_v(std::string_view text, int seconds) { CMDTIM(text, seconds); }

}  // namespace zor::window
