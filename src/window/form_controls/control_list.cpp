// Making, finding, enabling and laying out the controls of a form.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/list_boxes.h"
#include "window/form_controls/control_table.h"
#include "window/form_controls/form_controls.h"
#include "window/scroll_windows/bitmap_scroll.h"

namespace zor::window {

namespace ws = window_system;

namespace detail {
namespace {

std::unordered_map<std::uint32_t, ControlList*>& owners() {
  static std::unordered_map<std::uint32_t, ControlList*> the_owners;
  return the_owners;
}

}  // namespace

Owner owner_of(Window window) {
  const auto found = owners().find(window.id);
  if (found == owners().end()) return {};
  return {found->second, found->second->find(window)};
}

void register_owner(Window window, ControlList& list) { owners()[window.id] = &list; }
void forget_owner(Window window) { owners().erase(window.id); }

}  // namespace detail

namespace {

using detail::row_of;

/// The rectangle asked for: its corner not left of or above the form, a negative right or bottom
/// taking the kind's default size.
PixelRect asked_rect(FormControlKind kind, PixelRect rect) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  if (rect.right < 0) rect.right = rect.left + row_of(kind).width;
  if (rect.bottom < 0) rect.bottom = rect.top + row_of(kind).height;
  return rect;
}

Window make_window(ControlList& list, FormControlKind kind, int id, std::string_view text,
                   Style style, const PixelRect& pixels) {
  if (kind == FormControlKind::scrolling_list_with_bar || kind == FormControlKind::scrolling_list)
    return bmscroll_create(list.form_window(), id, pixels,
                           kind == FormControlKind::scrolling_list_with_bar ? 1 : 0);
  const Window control = ws::create_control({.kind = row_of(kind).control,
                                             .parent = list.form_window(),
                                             .id = id,
                                             .text = text,
                                             .rect = pixels,
                                             .style = style,
                                             .password = ws::has(style, Style::password)});
  if (!control) (void)report_failure("CreateWindow");
  return control;
}

/// A window narrower than its text grows to the text's width and two pixels more.
void widen_for_text(ControlRec& record, std::string_view text, const BaseUnits& units) {
  constexpr int margin = 2;
  if (text.empty()) return;
  const auto& font = ws::Font::standard();
  const int needed = font ? font->extent(text).width : 7 * static_cast<int>(text.size());
  PixelRect outer;
  if (xl_GetWindowRectInParent(record.window, outer) != 1 || outer.width() >= needed) return;
  outer.right = outer.left + needed + margin;
  (void)ws::move_window(record.window, outer);
  record.geometry.rect = units_from_pixels(outer, units);
}

}  // namespace

namespace {

std::unordered_map<int, ControlList*>& lists_by_form() {
  static std::unordered_map<int, ControlList*> the_lists;
  return the_lists;
}

}  // namespace

ControlList::ControlList(int form_id, Window form_window, BaseUnits units, std::uint32_t font)
    : form_id_(form_id), form_window_(form_window), units_(units), font_(font) {
  lists_by_form()[form_id] = this;
}

ControlList::~ControlList() {
  control_delete_all(*this);
  const auto found = lists_by_form().find(form_id_);
  if (found != lists_by_form().end() && found->second == this) lists_by_form().erase(found);
}

ControlList* control_list_of(int form_id) {
  const auto found = lists_by_form().find(form_id);
  return found == lists_by_form().end() ? nullptr : found->second;
}

template <class Matches>
ControlRec* ControlList::find_where(Matches matches) {
  // The control asked for last is asked for again while its messages come: it is looked at first,
  // and the place is checked, whatever changed the records since.
  if (last_found_ < records_.size() && matches(records_[last_found_]))
    return &records_[last_found_];
  const auto at = std::find_if(records_.begin(), records_.end(), matches);
  if (at == records_.end()) return nullptr;
  last_found_ = static_cast<std::size_t>(at - records_.begin());
  return &*at;
}

ControlRec* ControlList::find(int id) {
  return find_where([id](const ControlRec& record) { return record.id == id; });
}

ControlRec* ControlList::find(Window window) {
  return find_where([window](const ControlRec& record) { return record.window == window; });
}

Status16 control_create(ControlList& list, FormControlKind kind, int id, std::string_view text,
                        Style extra_style, PixelRect rect) {
  if (list.find(id) || static_cast<std::size_t>(kind) >= detail::kind_table.size()) return 0;
  ControlRec record{.id = id,
                    .geometry = {.kind = kind, .style = extra_style | row_of(kind).style}};
  PixelRect pixels = units_to_pixels(asked_rect(kind, rect), list.units());
  if (const Status16 status = xl_AdjustWindowRect(pixels, record.geometry.style); status != 1)
    return status;
  record.geometry.rect = units_from_pixels(pixels, list.units());
  record.window = make_window(list, kind, id, text, record.geometry.style, pixels);
  if (!record.window) return 0;
  widen_for_text(record, text, list.units());
  record.former = xl_SetWindowLong(record.window, detail::control_wndproc);
  list.records().push_back(record);
  detail::register_owner(record.window, list);
  if (!record.former) return 0;
  ws::set_control_font(record.window, list.font(), false);
  return 1;
}

Window control_window(ControlList& list, int id) {
  const ControlRec* record = list.find(id);
  return record ? record->window : Window{};
}

std::optional<int> control_id_of_window(ControlList& list, Window window) {
  const ControlRec* record = window ? list.find(window) : nullptr;
  return record ? std::optional<int>(record->id) : std::nullopt;
}

std::optional<PixelRect> control_rect(ControlList& list, int id) {
  const ControlRec* record = list.find(id);
  return record ? std::optional<PixelRect>(record->geometry.rect) : std::nullopt;
}

int control_kind(ControlList& list, int id) {
  const ControlRec* record = list.find(id);
  return record ? static_cast<int>(record->geometry.kind) : -1;
}

void control_delete(ControlList& list, int id) {
  auto& records = list.records();
  const auto at = std::find_if(records.begin(), records.end(),
                               [id](const ControlRec& record) { return record.id == id; });
  if (at == records.end()) return;
  if (at->former && ws::is_window(at->window)) (void)ws::set_procedure(at->window, at->former);
  detail::forget_owner(at->window);
  records.erase(at);
}

void control_delete_all(ControlList& list) {
  while (!list.records().empty())
    control_delete(list, list.records().front().id);
}

PixelRect control_extent(const ControlList& list) {
  PixelRect extent;
  for (const ControlRec& record : list.records()) {
    extent.right = std::max(extent.right, record.geometry.rect.right);
    extent.bottom = std::max(extent.bottom, record.geometry.rect.bottom);
  }
  return extent;
}

void control_enable(ControlList& list, int id, int flag) {
  ControlRec* record = list.find(id);
  if (!record) return;
  (void)ws::enable_window(record->window, flag != 0);
  record->enabled = flag != 0 ? 1 : 0;
}

int control_enabled(ControlList& list, int id) {
  const ControlRec* record = list.find(id);
  return record ? record->enabled : 0;
}

void control_enable_all(ControlList& list, int flag) {
  (void)enable_close_item(list.form_window(), flag);
  for (ControlRec& record : list.records()) {
    if (record.geometry.kind == FormControlKind::text ||
        record.geometry.kind == FormControlKind::scrolling_list)
      continue;
    if (flag == 0) {
      record.enabled = ws::is_enabled(record.window) ? 1 : 0;
      (void)ws::enable_window(record.window, false);
    } else if (record.enabled != 0) {
      (void)ws::enable_window(record.window, true);
    }
  }
}

Status16 control_set_font_all(ControlList& list, std::uint32_t font, BaseUnits units) {
  list.font_ = font;
  list.units_ = units;
  for (const ControlRec& record : list.records()) {
    ws::set_control_font(record.window, font, false);
    (void)ws::move_window(record.window, units_to_pixels(record.geometry.rect, units));
  }
  return 1;
}

void control_scale_all(ControlList& list, double factor_x, double factor_y) {
  const int fx = static_cast<int>(std::trunc(factor_x));
  const int fy = static_cast<int>(std::trunc(factor_y));
  for (ControlRec& record : list.records()) {
    PixelRect& rect = record.geometry.rect;
    rect = {rect.left * fx, rect.top * fy, rect.right * fx, rect.bottom * fy};
    (void)ws::move_window(record.window, units_to_pixels(rect, list.units()));
  }
}

namespace {

/// Moves every control but `a` that starts at or right of `pivot`'s left edge (for two radio
/// buttons only the radio buttons on `pivot`'s row) to the right by `shift`.
void shift_right_of(ControlList& list, std::size_t a, const ControlRec pivot, bool radios,
                    int shift) {
  auto& records = list.records();
  for (std::size_t c = 0; c < records.size(); ++c) {
    ControlRec& moved = records[c];
    if (c == a || moved.geometry.rect.left < pivot.geometry.rect.left) continue;
    if (radios && (moved.geometry.kind != FormControlKind::radio_button ||
                   moved.geometry.rect.top != pivot.geometry.rect.top))
      continue;
    moved.geometry.rect.left += shift;
    moved.geometry.rect.right += shift;
    (void)ws::move_window(moved.window, units_to_pixels(moved.geometry.rect, list.units()));
  }
}

}  // namespace

void control_spread_all(ControlList& list, bool (*skipped)(int id)) {
  const auto out = [skipped](const ControlRec& record) { return skipped && skipped(record.id); };
  const int gap = ws::mul_div(static_cast<int>(0.3 * list.units().bx), 4, list.units().bx);
  auto& records = list.records();
  for (std::size_t a = 0; a < records.size(); ++a) {
    if (out(records[a])) continue;
    for (std::size_t b = a + 1; b < records.size(); ++b) {
      if (out(records[b])) continue;
      const PixelRect both = records[a].geometry.rect.intersected(records[b].geometry.rect);
      if (both.empty()) continue;
      const bool radios = records[a].geometry.kind == FormControlKind::radio_button &&
                          records[b].geometry.kind == FormControlKind::radio_button;
      shift_right_of(list, a, records[b], radios, gap + both.width());
    }
  }
}

Status16 control_limit_text(ControlList& list, int id, int n) {
  const Window control = control_window(list, id);
  if (!control) return 0;
  ws::set_text_limit(control, n);
  return 1;
}

Status16 control_set_text(ControlList& list, int id, std::string_view text) {
  const Window control = control_window(list, id);
  if (!control) return 0;
  if (ws::set_control_text(control, text)) return 1;
  (void)report_failure("SetWindowText");
  return 0;
}

std::string control_get_text(ControlList& list, int id, int size) {
  const Window control = control_window(list, id);
  if (!control) return {};
  return ws::window_text(control).substr(0, static_cast<std::size_t>(std::max(size - 1, 0)));
}

Status16 control_focus(ControlList& list, int id) {
  const Window control = control_window(list, id);
  if (!control) return 0;
  list.saved_focus = control;
  (void)ws::set_focus(control);
  return 1;
}

Status16 control_set_check(ControlList& list, int id, int state) {
  const Window control = control_window(list, id);
  if (!control) return 0;
  ws::set_check(control, state != 0);
  return 1;
}

int formwin_button_checked(ControlList& list, int id) {
  const Window control = ws::child_with_id(list.form_window(), id);
  return control && ws::is_checked(control) ? 1 : 0;
}

Status16 formwin_show(ControlList& list, int flag) {
  (void)ws::show_window(list.form_window(), flag == 1 ? ws::Show::show : ws::Show::hide);
  return 1;
}

Status16 formwin_focus(ControlList& list) {
  (void)ws::set_focus(list.form_window());
  return 1;
}

Status16 formwin_set_title(ControlList& list, std::string_view text) {
  return ws::set_window_text(list.form_window(), text) ? 1 : 0;
}

Status16 field_list_add(ControlList& list, int id, std::string_view text) {
  return xl_ListAddString(list.form_window(), id, text);
}

int field_list_selected_text(ControlList& list, int id, std::string& buffer, int size) {
  return list_selected_text(list.form_window(), id, buffer, size - 1);
}

Status16 field_list_set_extent(ControlList& list, int id, int pixels) {
  list_horizontal_extent(list.form_window(), id, pixels);
  return 1;
}

int field_list_select_text(ControlList& list, int id, std::string_view text) {
  return list_select_text(list.form_window(), id, text);
}

Status16 field_list_set_selection(ControlList& list, int id, int index) {
  list_select_index(list.form_window(), id, index);
  return 1;
}

std::optional<int> field_list_get_selection(ControlList& list, int id) {
  const int index = list_current_selection(list.form_window(), id);
  if (index < 0) return std::nullopt;
  return index;
}

Status16 field_list_clear(ControlList& list, int id) {
  list_reset(list.form_window(), id);
  return 1;
}

void widget_command_post(Window form_window, int id) {
  (void)ws::post_message(form_window, ws::MessageKind::command,
                         (static_cast<std::uint32_t>(id) & 0xFFFFU) | 1U << 16U);
}

}  // namespace zor::window
