// The field entries: one creator for each field type, and the value of a field written and read
// by the kind of its controls.
#include "window/form_api/fields.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "platform/vkbase/strings.h"
#include "platform/vkbase/system.h"
#include "platform/vkbase/translation.h"
#include "platform/vkbase/window_services.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "window/form_events/form_events.h"
#include "window/form_layout/form_layout.h"
#include "window/form_status_line/form_status_line.h"
#include "window/forms/forms.h"
#include "window/map_layer/map_layer.h"
#include "window/pictures/pictures.h"
#include "window/scroll_fields/scroll_fields.h"
#include "window/scroll_windows/bitmap_scroll.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using Kind = FormControlKind;

/// The longest choice read from the choice list, and the longest text handed back.
constexpr std::size_t choice_capacity = 1024;
constexpr std::size_t returned_capacity = 1024;
/// The pixels a list scrolls sideways.
constexpr int list_extent = 1000;
/// The modes of a symbol window.
constexpr int symbol_list_mode = 1;
constexpr int symbol_selection_mode = 2;
constexpr int symbol_display_option = 2;

/// Entry `number` of the choice list, trailing blanks removed.
std::string choice(int number) {
  std::string text = shwrdrC(number);
  if (text.size() > choice_capacity) text.resize(choice_capacity);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

/// Dispatches the waiting window messages but the user's input, which waits for the form loop: a
/// click dispatched now would end no loop, and one read while the form is disabled would be lost.
void dispatch_waiting() {
  while (const auto message = ws::peek_message(ws::Removal::remove, ws::UserInput::hold)) {
    (void)ws::translate_message(*message);
    (void)ws::dispatch_message(*message);
  }
}

/// An edit field is twice as wide when the code set has characters of several bytes and
/// VK_MULTIBYTEWIDTH begins with "on".
int edit_columns(int width) {
  if (ceucchk() <= 0) return width;
  const std::string setting = lower(VELK_getenv("VK_MULTIBYTEWIDTH").value_or(""));
  return setting.starts_with("on") ? 2 * width : width;
}

bool id_taken(int form, int id) { return static_cast<bool>(control_window(form, id)); }

/// What every creator has at hand: the form, the field and the translated text.
struct Creation {
  int form = 0;
  const FieldSpec& field;
  std::string text;
  BaseUnits units;

  [[nodiscard]] int id() const { return field.field_id; }
  [[nodiscard]] Window window(int of) const { return control_window(form, of); }
  [[nodiscard]] int rows(float count) const { return static_cast<int>(count); }
};

using Placement = Status16 (*)(const Creation&, Window);

/// Control, placement in the cell grid and registration with the fit: the steps every plain
/// field takes.
Status16 make_placed(const Creation& c, Kind kind, std::string_view text, Style style,
                     Placement place, FitKind fit) {
  if (const Status16 made = control_create(c.form, kind, c.id(), text, style, {}); made != 1)
    return made;
  const Window window = c.window(c.id());
  if (const Status16 placed = place(c, window); placed != 1) return placed;
  return fit_register(window, fit, c.id(), c.id());
}

Status16 make_edit(const Creation& c, Style style, int width) {
  if (const Status16 made = control_create(c.form, Kind::edit, c.id(), c.text, style, {});
      made != 1)
    return made;
  (void)control_limit_text(c.form, c.id(), c.field.limit);
  const Window window = c.window(c.id());
  if (const Status16 placed =
          fit_place_edit(c.field.row, c.field.column, width, window, c.units.bx, c.units.by);
      placed != 1)
    return placed;
  return fit_register(window, FitKind::entry, c.id(), c.id());
}

Status16 make_scale(const Creation& c) {
  const FieldSpec& f = c.field;
  if (const Status16 made =
          control_create(c.form, Kind::horizontal_scroll_bar, c.id(), "", Style::none, {});
      made != 1)
    return made;
  if (const Status16 made =
          scrollfield_create(c.form, c.id(), f.flag, f.real1, f.real2, f.real3, f.real1);
      made != 1)
    return made;
  const int low = subcontrol_id_new(c.form, c.id(), 2, id_taken);
  const int high = subcontrol_id_new(c.form, c.id(), 3, id_taken);
  if (low == 0 || high == 0) return 0;
  return scrollfield_labels(c.form, low, high, c.id(), f.row, f.column, f.width);
}

Status16 make_radio_group(const Creation& c) {
  const int choices = static_cast<int>(c.field.real1);
  int column = c.field.column;
  for (int i = 1; i <= choices; ++i) {
    const std::string text = choice(i);
    const int id = i == 1 ? c.id() : subcontrol_id_new(c.form, c.id(), i, id_taken);
    if (id == 0) return 0;
    const Style style = i == 1 ? Style::group : Style::none;
    if (const Status16 made = control_create(c.form, Kind::radio_button, id, text, style, {});
        made != 1)
      return made;
    const Window window = c.window(id);
    const int width = static_cast<int>(text.size());
    if (const Status16 placed =
            fit_place_radio(c.field.row, column, width, text, window, c.units.bx, c.units.by);
        placed != 1)
      return placed;
    (void)fit_register(window, FitKind::radio_button, id, c.id());
    column += width + 3;
  }
  SHWFRE();
  return 1;
}

/// The placements that size a control by its text as well as its columns.
using TextPlacement = Status16 (*)(int row, int column, int w, std::string_view text, Window window,
                                   int W, int H);
template <TextPlacement place>
Status16 place_with_text(const Creation& c, Window window) {
  return place(c.field.row, c.field.column, c.field.width, c.text, window, c.units.bx, c.units.by);
}

Status16 place_picture(const Creation& c, Window window) {
  return fit_place_picture(c.field.row, c.field.column, c.field.width, c.rows(c.field.real2),
                           window, c.units.bx, c.units.by);
}

Status16 make_picture_button(const Creation& c) {
  if (const Status16 made = make_placed(c, Kind::owner_drawn, "", Style::none, place_picture,
                                        FitKind::picture_button);
      made != 1)
    return made;
  return picbutton_add_xbm(c.form, c.id(), c.text);
}

Status16 make_picture(const Creation& c) {
  if (const Status16 made =
          make_placed(c, Kind::owner_drawn, c.text, Style::none, place_picture, FitKind::icon);
      made != 1)
    return made;
  PixelRect rect;
  if (const Status16 got = xl_GetWindowRectInParent(c.window(c.id()), rect); got != 1) return got;
  return icon_add_xbm(c.form, c.id(), c.text, rect.left, rect.top, rect.right, rect.bottom);
}

/// Empties the list and fills it with the first `count` choices; none leaves the choice list.
void fill_list(int form, int id, int count) {
  (void)field_list_clear(form, id);
  if (count < 1) return;
  for (int i = 1; i <= count; ++i)
    (void)field_list_add(form, id, choice(i));
  SHWFRE();
  (void)field_list_set_selection(form, id, 0);
}

Status16 make_list(const Creation& c) {
  if (const Status16 made = control_create(c.form, Kind::list, c.id(), c.text, Style::none, {});
      made != 1)
    return made;
  (void)field_list_set_extent(c.form, c.id(), list_extent);
  const Window window = c.window(c.id());
  if (const Status16 placed = fit_place_list(c.field.row, c.field.column, c.field.width,
                                             c.rows(c.field.real2), window, c.units.bx, c.units.by);
      placed != 1)
    return placed;
  (void)fit_register(window, FitKind::list, c.id(), c.id());
  fill_list(c.form, c.id(), static_cast<int>(c.field.real1));
  return 1;
}

Status16 place_check(const Creation& c, Window window) {
  return fit_place_check(c.field.row, c.field.column, window, c.units.bx, c.units.by);
}

int symbol_window_number(int form, int id) {
  std::int16_t canvas = 0;
  return bmscroll_get_canvas(widget_window(form), id, canvas) == 1 ? canvas : 0;
}

/// A symbol list (with its bar, `rows` rows) or a symbol selector (one row).
Status16 make_symbol_field(const Creation& c, bool list) {
  const Kind kind = list ? Kind::scrolling_list_with_bar : Kind::scrolling_list;
  if (const Status16 made = control_create(c.form, kind, c.id(), "", Style::none, {}); made != 1)
    return made;
  (void)SYMOPN(c.field.flag, c.text, list ? symbol_list_mode : symbol_selection_mode,
               symbol_display_option, symbol_window_number(c.form, c.id()));
  const Window window = c.window(c.id());
  const FieldSpec& f = c.field;
  const Status16 placed =
      list ? fit_place_list(f.row, f.column, f.width, f.limit, window, c.units.bx, c.units.by)
           : fit_place_plain(f.row, f.column, f.width, window, c.units.bx, c.units.by);
  if (placed != 1) return placed;
  (void)bmscroll_fit_canvas(window);
  return fit_register(window, list ? FitKind::scrolling_list_with_bar : FitKind::scrolling_list,
                      c.id(), c.id());
}

/// The creator of the field's type: 1 when the field was made.
Status16 create(const Creation& c) {
  const FieldSpec& f = c.field;
  switch (f.type) {
    case field_edit: return make_edit(c, Style::none, edit_columns(f.width));
    case field_password: return make_edit(c, Style::password, f.width);
    case field_label:
    case field_heading:
      return make_placed(c, Kind::text, c.text, Style::none, place_with_text<fit_place_label>,
                         FitKind::label);
    case field_push_button:
      return make_placed(c, Kind::push_button, c.text, Style::none,
                         place_with_text<fit_place_button>, FitKind::push_button);
    case field_scale: return make_scale(c);
    case field_radio_group: return make_radio_group(c);
    case field_picture_button: return make_picture_button(c);
    case field_list: return make_list(c);
    case field_picture: return make_picture(c);
    case field_check_box:
      return make_placed(c, Kind::check_box, "", Style::none, place_check, FitKind::check_box);
    case field_message_line: return statusline_create(c.form, c.id(), "", 0, c.text);
    case field_symbol_list: return make_symbol_field(c, true);
    case field_symbol_selector: return make_symbol_field(c, false);
    default: return 0;
  }
}

[[nodiscard]] bool known_type(int type) {
  switch (type) {
    case field_edit:
    case field_label:
    case field_heading:
    case field_push_button:
    case field_password:
    case field_scale:
    case field_radio_group:
    case field_picture_button:
    case field_list:
    case field_picture:
    case field_check_box:
    case field_message_line:
    case field_symbol_list:
    case field_symbol_selector: return true;
    default: return false;
  }
}

/// The id of button n of a radio group: the field's own for 1, the generated one of index n
/// above; 0 when there is none.
int radio_button_id(int form, int field, int n) {
  if (n == 1) return field;
  return n >= 2 ? subcontrol_id_find(form, field, n) : 0;
}

/// The generated controls of the field, in the order they were made.
template <typename Visit>
void for_each_generated(int form, int field, Visit visit) {
  const ControlIdRange range = subcontrol_range(form, field);
  if (range.first == 0) return;
  for (int id = range.first; id <= range.last; ++id) {
    if (subcontrol_field(form, id) == field) visit(id);
  }
}

int set_radio(int form, int field, int n) {
  const int button = radio_button_id(form, field, n);
  if (button == 0) return form_ok;
  (void)control_set_check(form, field, 0);
  for_each_generated(form, field, [form](int id) { (void)control_set_check(form, id, 0); });
  (void)control_set_check(form, button, 1);
  return form_ok;
}

int radio_value(int form, int field) {
  if (formwin_button_checked(form, field) == 1) return 1;
  for (int index = 2;; ++index) {
    const int id = subcontrol_id_find(form, field, index);
    if (id == 0) return 0;
    if (formwin_button_checked(form, id) == 1) return index;
  }
}

/// The first number the text holds, as "%f" reads it; 0 when none.
float number_in(std::string_view text) {
  const std::string copy(text);
  return std::strtof(copy.c_str(), nullptr);
}

int symbol_service(const std::function<int(int, int)>& service, int window_number, int symbol) {
  return service ? service(window_number, symbol) : 0;
}

/// The symbol of a symbol field's text, when the translation leaves one.
void set_symbol(int form, int field, std::string_view text, bool selector) {
  const std::string symbols = window_layer_text(text);
  if (symbols.empty()) return;
  const int symbol = std::atoi(symbols.c_str());
  const int number = symbol_window_number(form, field);
  (void)(selector ? SYMSEL(number, symbol) : SYMPOS(number, symbol));
}

/// Copies the result over the start of the caller's text, its length into `length`.
void hand_back(std::string& text, std::string_view result, int& length) {
  const std::size_t n = std::min({result.size(), text.size(), returned_capacity});
  text.replace(0, n, result.substr(0, n));
  length = static_cast<int>(n);
}

}  // namespace

std::optional<ValueKind> field_kind_of(int form_id, int field_id) {
  const int kind = control_kind(form_id, field_id);
  if (kind == static_cast<int>(Kind::scrolling_list_with_bar)) return ValueKind::symbol_list;
  if (kind == static_cast<int>(Kind::scrolling_list)) return ValueKind::symbol_selector;
  if (kind >= 0) return static_cast<ValueKind>(kind);
  if (statusline_id(form_id) == field_id) return ValueKind::message_line;
  if (const Window form = widget_window(form_id); form && bmscroll_exists(form, field_id) == 1)
    return ValueKind::symbol_list;
  return std::nullopt;
}

int CREATEFIELD(int form_id, const FieldSpec& field) {
  if (field.type == field_nothing) return form_ok;
  if (!known_type(field.type)) return form_failed;
  const auto font = formwin_font_units(form_id);
  if (!font) return form_failed;
  const Creation creation{form_id, field, window_layer_text(field.text), font->units};
  return create(creation) == 1 ? form_ok : form_failed;
}

int SETFIELDVALUE(int form_id, int field_id, std::string_view text, int length) {
  std::optional<ValueKind> kind = field_kind_of(form_id, field_id);
  if (!kind && icon_exists(form_id, field_id)) kind = ValueKind::picture;
  if (!kind) return form_failed;
  int status = form_ok;
  switch (*kind) {
    case ValueKind::check_box: (void)control_set_check(form_id, field_id, length != 0); break;
    case ValueKind::radio_group: status = set_radio(form_id, field_id, length); break;
    case ValueKind::picture:
      if (icon_exists(form_id, field_id))
        (void)icon_set(form_id, field_id, window_layer_text(text));
      break;
    case ValueKind::text:
    case ValueKind::edit: (void)control_set_text(form_id, field_id, window_layer_text(text)); break;
    case ValueKind::list:
      if (field_list_select_text(form_id, field_id, window_layer_text(text)) == 0) status = -1;
      break;
    case ValueKind::scale: (void)scrollfield_set_value(form_id, field_id, number_in(text)); break;
    case ValueKind::message_line:
      (void)statusline_set_text(form_id, window_layer_text(text));
      break;
    case ValueKind::symbol_list: set_symbol(form_id, field_id, text, false); break;
    case ValueKind::symbol_selector: set_symbol(form_id, field_id, text, true); break;
    default: return form_failed;
  }
  dispatch_waiting();
  return status;
}

int GETFIELDVALUE(int form_id, int field_id, std::string& text, int& length) {
  const std::optional<ValueKind> kind = field_kind_of(form_id, field_id);
  if (!kind) return form_failed;
  const int declared = static_cast<int>(text.size());
  switch (*kind) {
    case ValueKind::check_box: length = formwin_button_checked(form_id, field_id); return form_ok;
    case ValueKind::radio_group: length = radio_value(form_id, field_id); return form_ok;
    case ValueKind::text:
    case ValueKind::edit:
      hand_back(text, control_get_text(form_id, field_id, declared + 1), length);
      return form_ok;
    case ValueKind::list: {
      ControlList* list = control_list_of(form_id);
      std::string selected;
      if (list && field_list_selected_text(*list, field_id, selected, declared + 1) == 0)
        hand_back(text, selected, length);
      return form_ok;
    }
    case ValueKind::scale:
      hand_back(text, scrollfield_get_text(form_id, field_id).value_or(""), length);
      return form_ok;
    case ValueKind::symbol_list:
      hand_back(text, bmscroll_value_text(widget_window(form_id), field_id, declared), length);
      return form_ok;
    default: return form_failed;
  }
}

int SETFIELDCHOICES(int form_id, int field_id, int count) {
  const std::optional<ValueKind> kind = field_kind_of(form_id, field_id);
  if (!kind) return form_failed;
  if (*kind != ValueKind::list) return -1;
  fill_list(form_id, field_id, count);
  return form_ok;
}

int SETFIELDSYMBOLS(int form_id, int field_id, int field_type, std::string_view text,
                    int symbol_kind, int display_option) {
  if (field_type != field_symbol_list && field_type != field_symbol_selector) return form_failed;
  const int mode = field_type == field_symbol_list ? symbol_list_mode : symbol_selection_mode;
  return SYMLST(symbol_kind, text, mode, display_option, symbol_window_number(form_id, field_id));
}

FieldIndex GETFIELDINDEX(int form_id, int field_id) {
  const std::optional<ValueKind> kind = field_kind_of(form_id, field_id);
  if (!kind) return {-3, 0};
  if (*kind != ValueKind::list) return {-1, 0};
  const std::optional<int> selected = field_list_get_selection(form_id, field_id);
  if (!selected) return {-2, 0};
  return {form_ok, *selected};
}

FieldPosition GETFIELDPOS(int form_id, int field_id) {
  PixelRect rect;
  if (xl_GetWindowRect(control_window(form_id, field_id), rect) != 1) return {};
  return {rect.left, rect.bottom};
}

int GETFOCUSFIELD(int form_id) { return formwin_focus_field(form_id); }

void FOCUSFIELD(int form_id, int field_id, int mode) {
  if (mode != -2 && mode <= 0) return;
  const std::optional<ValueKind> kind = field_kind_of(form_id, field_id);
  if (!kind || (*kind != ValueKind::edit && *kind != ValueKind::list)) return;
  const FormRec* form = formwin_find(form_id);
  if (!form) return;
  if (ws::active_window() != form->window) {
    (void)formwin_set_focus_field(form_id, field_id);
    return;
  }
  const bool disabled = form->options.enabled == 0;
  if (disabled) (void)formwin_enable(form_id, 1);
  (void)control_focus(form_id, field_id);
  (void)formwin_set_focus_field(form_id, field_id);
  if (disabled) (void)formwin_enable(form_id, 0);
}

void ENABLEFIELDS(int form_id, int field_id, int flag) {
  for_each_generated(form_id, field_id,
                     [form_id, flag](int id) { control_enable(form_id, id, flag); });
  control_enable(form_id, field_id, flag);
}

void SETFONTENV(std::string_view face, int size) {
  if (face.empty()) return;
  (void)::setenv("ZADIDOZOFONTNAME", std::string(face).c_str(), 1);
  (void)::setenv("ZADIDOZOFONTSIZE", fmt::format("{}", size).c_str(), 1);
}

int SYMSEL(int window_number, int symbol) {
  return symbol_service(map_layer().symbol_select, window_number, symbol);
}

int SYMPOS(int window_number, int symbol) {
  return symbol_service(map_layer().symbol_position, window_number, symbol);
}

int SYMOPN(int kind, std::string_view symbols, int mode, int option, int window_number) {
  const auto& open = map_layer().symbol_open;
  return open ? open(kind, symbols, mode, option, window_number) : 0;
}

int SYMLST(int kind, std::string_view symbols, int mode, int option, int window_number) {
  const auto& list = map_layer().symbol_list;
  return list ? list(kind, symbols, mode, option, window_number) : 0;
}

}  // namespace zor::window
