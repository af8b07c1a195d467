// The entries through which the macro-language forms drive the window layer: make a form, show
// it where its placement says, wait for its events, enable and disable forms and menu entries,
// ask where a form lies, close it.
//
//   FormSize size;
//   if (CREATEFORM(7, "Points", {.code = -1}, size, 0) != 0) return;
//   SHOWFORM();
//   DISABLEFORMS();
//   (void)ENABLEFORMS(std::array{7});
//   const FormEvent event = WAITFORM();
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "window/form_events/form_events.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Where a form goes; the codes are those of the position records of canvas frames.
struct FormPlacement {
  int code = 0;  ///< -99999 at (0, 0); -1 cascaded; 0 at (x, y) pixels; 1 to 6, 11 to 19 by anchor
  int x = 0;     ///< the point for code 0, the offset for code 6
  int y = 0;
  /// A form id (0 and above); -2 the workstation canvas's frame; -10 - n the frame of canvas n;
  /// any other negative value the screen.
  int anchor = -1;
  int anchor_point = 0;  ///< 0 the anchor's top left moved by the offsets; 11 to 19 its points
  int offset_x = 0;
  int offset_y = 0;
};

/// The size of a form in pixels; when either is 0 the form's own size is taken and written back
/// in form units.
struct FormSize {
  int unused = 0;
  int width = 0;
  int height = 0;
};

/// The status values of the entries.
inline constexpr int form_ok = 0;
inline constexpr int form_failed = 10;

/// Makes the form in the font of ZADIDOZOFONTNAME and ZADIDOZOFONTSIZE and keeps its placement
/// for the next `SHOWFORM`; menu flag 1 gives it a bar fed by the host's form menus. The form is
/// then at least `columns` character cells wide, however little its controls need. 0; 10 when
/// the id is in use or the window cannot be made.
[[nodiscard]] int CREATEFORM(int form_id, std::string_view caption, const FormPlacement& placement,
                             const FormSize& size, int menu_flag, int columns = 0);
/// Fits, places and shows the form of the last `CREATEFORM`, gives it the focus and dispatches
/// what waits.
void SHOWFORM();
/// The menu form of the frame of all canvases gives the frame its menu back and stays; any
/// other form is asked to close.
void CLOSEFORM(int form_id);
[[nodiscard]] FormEvent WAITFORM();
void DISABLEFORMS();
/// Enables each form in order; the count.
int ENABLEFORMS(std::span<const int> form_ids);

struct FormScreenRect {
  int x = 0;
  int y = 0;
  int height = 0;  ///< before the width, as the callers read it
  int width = 0;
  friend bool operator==(const FormScreenRect&, const FormScreenRect&) = default;
};
/// The form window's rectangle on the screen, pixels; nothing (after the checked-call report)
/// for an unknown form.
[[nodiscard]] std::optional<FormScreenRect> GETFORMRECT(int form_id);
/// A negative id gives the screen; nothing when the rectangle cannot be read.
[[nodiscard]] std::optional<PixelRect> GETFORMEXTENT(int form_id);
inline void SYNCFORM(int) {}
void SETFORMTOP(int flag);

/// Declares a bar entry whose items are numbered first - 1 to first + count - 2.
void ADDMENU(std::string_view title, int count, int first);
/// Declares item n (from 0), enabled and unchecked.
void ADDMENUITEM(std::string_view text, int n);
/// A form of the declared menus: menu type 1 a menu bar, sized so that the bar stands on one line
/// with no client area below it when no size is given; any other type a column of menu buttons.
/// 0; 10 when the form or its menu cannot be made.
[[nodiscard]] int CREATEMENUFORM(int menu_type, int form_id, std::string_view caption,
                                 const FormPlacement& placement, FormSize& size);
/// Enables (1) or greys the choice of the form's host-fed bar with that stream number.
void ENABLEMENUCMD(int form_id, int choice, int flag);
/// Enables (1) or greys the bar entry at the position (from 0) and redraws the bar.
void ENABLEMENUITEM(int form_id, int position, int flag);
/// Only counts down: the number less 1.
[[nodiscard]] inline int SETFIELDITEM(int number) { return number - 1; }

/// The form's rectangle in form units by the placement and size; the size is written back when
/// it was taken from the form.
[[nodiscard]] PixelRect place_form(int form_id, const FormPlacement& placement, FormSize& size);

}  // namespace zor::window
