/*
 * Maps a form id to the form's window and passes each call on to the statline functions, which
 * work by window. An entry lives from a successful statusline_create to statusline_delete. Without
 * one the calls return 0, or -1 for the id, and touch no window.
 */
#include "window/form_status_line/form_status_line.h"

#include <unordered_map>

#include "window/status_line/status_line.h"

namespace zor::window {

namespace {

/// The window of every form with a status line.
std::unordered_map<int, Window>& form_windows() {
  static std::unordered_map<int, Window> the_windows;
  return the_windows;
}

Window window_of(int form_id) {
  const auto found = form_windows().find(form_id);
  return found == form_windows().end() ? Window{} : found->second;
}

}  // namespace

Status16 statusline_create(int form_id, int id, std::string_view face, int size,
                           std::string_view text) {
  const Window form = window_of_form(form_id);
  // A second status line for the same form is refused here, before anything is made.
  if (!form || window_of(form_id)) return 0;
  const Status16 status = statline_create(form, id, face, size, text);
  // Stored only on success, so a failed create can be tried again.
  if (status == 1) form_windows()[form_id] = form;
  return status;
}

Status16 statusline_set_font(int form_id, std::string_view face, int size) {
  const Window window = window_of(form_id);
  return window ? statline_set_font(window, face, size) : 0;
}

Status16 statusline_layout(int form_id) {
  const Window window = window_of(form_id);
  return window ? statline_layout(window) : 0;
}

Status16 statusline_set_text(int form_id, std::string_view text) {
  const Window window = window_of(form_id);
  return window ? statline_set_text(window, text) : 0;
}

Status16 statusline_height(int form_id, int& height) {
  const Window window = window_of(form_id);
  return window ? statline_height(window, height) : 0;
}

int statusline_id(int form_id) {
  StatusLineRec* record = nullptr;
  const Window window = window_of(form_id);
  // The record is read only after the find has returned 1 and filled it in.
  if (!window || statline_find(window, record) != 1) return -1;
  return record->id;
}

Status16 statusline_delete(int form_id) {
  const Window window = window_of(form_id);
  if (!window) return 0;
  // The entry goes first, so the form counts as having no status line whatever the destroy
  // returns.
  form_windows().erase(form_id);
  return statline_destroy(window);
}

}  // namespace zor::window
