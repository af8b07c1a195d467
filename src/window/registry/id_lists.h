// The registry of the window layer's records: lists found by a 16-bit id, each with a cursor.
// A list comes into being with `idlist_create` and goes by itself when its last node is removed.
// The registry holds the owners' records by address and never frees them.
//
//   if (idlist_first(id) != 1 && idlist_create(id) != 1) return 0;
//   idlist_insert(id, ListEnd::tail, &record);
//   for (auto s = idlist_first(id); s == 1 && idlist_current(id); s = idlist_step(id,
//   Toward::tail))
#pragma once

#include <cstdint>

namespace zor::window {

using ListId = std::int16_t;

/// The lists of the window layer's records.
enum class RecordList : ListId {
  forms = 1,
  scroll_fields = 2,
  icons = 4,
  status_lines = 5,
  sub_controls = 6,
  menus = 7,
  popup_entries = 8,
  picture_buttons = 9,
  toolbars = 10,
  canvases = 11,
  frames = 13,
  drawing_status_lines = 14,
  bitmap_scrolls = 15,
  choice_entries = 16,
  menu_buttons = 17,
  images = 18,
  fitted_controls = 19,
};

[[nodiscard]] constexpr ListId list_id(RecordList list) { return static_cast<ListId>(list); }

/// The validity markers that each kind of record carries.
enum class RecordMarker : std::int16_t {
  form = 85,
  form_window = 86,
  control = 87,
  control_geometry = 88,
  scroll_field = 89,
  icon = 92,
  status_line = 93,
  sub_control = 94,
  menu = 95,
  menu_item = 96,
  picture_button = 97,
  toolbar = 98,
  canvas = 99,
  frame = 101,
  drawing_status_line = 102,
  bitmap_scroll = 103,
  choice_entry = 104,
  menu_button = 105,
  image = 106,
  fitted_control = 107,
};

enum class ListEnd : std::int16_t { head = 0, tail = 1 };
enum class Toward : std::int16_t { tail = 0, head = 1 };

/// 1: a new empty list; 0 when a list of that id exists.
[[nodiscard]] std::int16_t idlist_create(ListId id);
/// 1 with the cursor on the head (none for an empty list); 0 when there is no such list.
std::int16_t idlist_first(ListId id);
std::int16_t idlist_last(ListId id);
/// 1 when the cursor moved, or did not because it is on no node; 2 at the tail going toward it,
/// 3 at the head going toward it (the cursor stays); 0 for no such list or another direction.
std::int16_t idlist_step(ListId id, std::int16_t direction);
inline std::int16_t idlist_step(ListId id, Toward direction) {
  return idlist_step(id, static_cast<std::int16_t>(direction));
}
/// The record under the cursor; null when there is no list or the cursor is on no node.
[[nodiscard]] void* idlist_current(ListId id);
template <class Record>
[[nodiscard]] Record* idlist_current_as(ListId id) {
  return static_cast<Record*>(idlist_current(id));
}
/// 1: the record is linked in at the end; the cursor does not move. 0 when there is no list.
[[nodiscard]] std::int16_t idlist_insert(ListId id, std::int16_t position, void* data);
inline std::int16_t idlist_insert(ListId id, ListEnd position, void* data) {
  return idlist_insert(id, static_cast<std::int16_t>(position), data);
}
/// 1: the node under the cursor is removed and the cursor moves to the one that followed; the last
/// node takes the list with it. 0 when there is no list or the cursor is on no node.
std::int16_t idlist_delete_current(ListId id);

/// Walks the list from its head to the first record that `matches`: 1 with it in `found`, the
/// marker itself for a match whose marker is not `marker`, 0 at the end, or the registry's status
/// when there is no list. The cursor is left on the match.
template <class Record, class Matches>
std::int16_t idlist_find(ListId id, std::int16_t marker, Matches matches, Record*& found) {
  found = nullptr;
  if (const std::int16_t status = idlist_first(id); status != 1) return status;
  for (;;) {
    auto* record = idlist_current_as<Record>(id);
    if (!record) return 0;
    if (matches(*record)) {
      if (record->marker != marker) return marker;
      found = record;
      return 1;
    }
    if (idlist_step(id, Toward::tail) != 1) return 0;
  }
}

/// Unlinks the record, found by its address; 0 when the list does not hold it.
std::int16_t idlist_remove(ListId id, const void* record);

/// Whether a list of the id exists, for the counters that hand ids out.
[[nodiscard]] bool idlist_exists(ListId id);

}  // namespace zor::window
