// The field entries of the forms: make a field of a form from its type code, write and read its
// value as text, refill a list, move the focus, enable and disable a field, and ask where it lies.
// Every entry addresses a field by its form id and its field id; the status values are those of
// the form entries (0 success, 10 unknown form or field, or a field that cannot take the call).
//
//   const FieldSpec name{.text = "Name:", .width = 10, .column = 1, .row = 2,
//                        .type = field_label, .field_id = 11};
//   if (CREATEFIELD(7, name) != form_ok) return;
//   (void)SETFIELDVALUE(7, 12, "Harbour", 0);
//   std::string text(80, ' ');
//   int length = 0;
//   (void)GETFIELDVALUE(7, 12, text, length);  // "Harbour" over the start of text, length 7
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window/form_api/form_api.h"

namespace zor::window {

/// The field type codes of `CREATEFIELD`; any other code is refused with status 10.
inline constexpr int field_edit = 1;
inline constexpr int field_label = 2;
inline constexpr int field_heading = 3;
inline constexpr int field_push_button = 4;
inline constexpr int field_password = 5;
inline constexpr int field_scale = 6;  ///< a scroll bar between labels of its minimum and maximum
inline constexpr int field_radio_group = 7;
inline constexpr int field_picture_button = 8;
inline constexpr int field_nothing = 9;  ///< makes nothing and succeeds
inline constexpr int field_list = 10;
inline constexpr int field_picture = 12;
inline constexpr int field_check_box = 13;
inline constexpr int field_message_line = 15;
inline constexpr int field_symbol_list = 20;
inline constexpr int field_symbol_selector = 30;

/// What `CREATEFIELD` makes; which members a type reads is said beside each.
struct FieldSpec {
  /// The label, the initial content, a picture file's name, or the symbols, by type.
  std::string_view text;
  int limit = 0;  ///< most characters of an edit field; rows of a symbol list
  int width = 0;  ///< columns
  /// A scale's minimum (and start), a radio group's and a list's number of choices.
  float real1 = 0;
  float real2 = 0;  ///< a scale's maximum; rows of a picture or a list
  float real3 = 0;  ///< a scale's step
  int column = 1;   ///< character cells of the form, from 1
  int row = 1;
  int type = 0;
  int flag = 0;  ///< a scale in integers (1); the symbol kind of a symbol field
  int field_id = 0;
};

/// Makes the field from its text after translation; choices of radio groups and lists come from
/// the interpreter's choice list, which is then released. 0; 10 for an unknown type, an unknown
/// form, or a field that could not be made.
[[nodiscard]] int CREATEFIELD(int form_id, const FieldSpec& field);

/// Sets the field from the text (translated, but for a scale); check boxes and radio groups take
/// `length` as the value. 0; 10 for an unknown field or one that takes no value (a push button);
/// -1 when a list has no entry equal to the text, which keeps its selection. Dispatches what
/// waits.
[[nodiscard]] int SETFIELDVALUE(int form_id, int field_id, std::string_view text, int length);
/// The field's value over the start of `text`, whose size is the caller's declared length: as
/// many characters as the value has, at most that size and 1024, the rest of `text` kept; its
/// length in `length`. Check boxes and radio groups give the value in `length` and leave `text`.
/// 0; 10 for an unknown field or one whose value cannot be read.
[[nodiscard]] int GETFIELDVALUE(int form_id, int field_id, std::string& text, int& length);
/// Refills a list field with the first `count` entries of the choice list. 0; 10 unknown field;
/// -1 not a list.
[[nodiscard]] int SETFIELDCHOICES(int form_id, int field_id, int count);
/// Gives a symbol list (type 20) or symbol selector (type 30) a new list of symbols: what the
/// symbol services answer (0 where they are empty); 10 for any other type.
[[nodiscard]] int SETFIELDSYMBOLS(int form_id, int field_id, int field_type, std::string_view text,
                                  int symbol_kind, int display_option);

struct FieldIndex {
  int status = 0;  ///< 0; -1 not a list; -2 nothing selected; -3 unknown field
  int index = 0;   ///< from 0
  friend bool operator==(const FieldIndex&, const FieldIndex&) = default;
};
[[nodiscard]] FieldIndex GETFIELDINDEX(int form_id, int field_id);

struct FieldPosition {
  int left = 0;  ///< screen pixels
  int bottom = 0;
  friend bool operator==(const FieldPosition&, const FieldPosition&) = default;
};
/// The left and bottom edge of the field's control on the screen; (0, 0), after the checked-call
/// report, for an unknown field.
[[nodiscard]] FieldPosition GETFIELDPOS(int form_id, int field_id);

/// The field that has, or gets when the form is activated, the focus; 0 when none.
[[nodiscard]] int GETFOCUSFIELD(int form_id);
/// For mode -2 or above 0, an edit or list field gets the focus: at once when its form is the
/// active window (a disabled form is enabled for it and disabled again), else when the form is
/// next activated.
void FOCUSFIELD(int form_id, int field_id, int mode);
/// Enables (1) or greys (0) every control of the field.
void ENABLEFIELDS(int form_id, int field_id, int flag);
/// Sets ZADIDOZOFONTNAME and ZADIDOZOFONTSIZE, which later forms take their font from; nothing
/// for an empty face.
void SETFONTENV(std::string_view face, int size);

/// The symbol services of the symbol windows (window number = the canvas of the window): mark
/// symbol n selected, and show the window from symbol n. What the services answer; 0 where the
/// program has none.
[[nodiscard]] int SYMSEL(int window_number, int symbol);
[[nodiscard]] int SYMPOS(int window_number, int symbol);
/// Opens a symbol window on the symbols of a kind that the text names (mode 1 a list, 2 a
/// selection), and gives an open one a new list.
[[nodiscard]] int SYMOPN(int kind, std::string_view symbols, int mode, int option,
                         int window_number);
[[nodiscard]] int SYMLST(int kind, std::string_view symbols, int mode, int option,
                         int window_number);

/// How a field's value is written and read, found from its controls.
enum class ValueKind : int {
  push_button = 0,
  check_box = 2,
  radio_group = 3,
  picture = 5,
  text = 6,
  edit = 7,
  list = 8,
  scale = 10,
  message_line = 11,
  symbol_list = 20,
  symbol_selector = 30,
};
/// Nothing when the form has no such field.
[[nodiscard]] std::optional<ValueKind> field_kind_of(int form_id, int field_id);

}  // namespace zor::window
