/*
 * Turns a size record and a position record into a screen rectangle. win_default_rect fixes the
 * size first, because win_position needs it to align and centre. For a relative placement
 * win_position asks win_reference for a point on the screen or on another window, then
 * win_place_at shifts the window from that point by the table's row for the code. Windows are
 * found through lookups installed by others, and the cascade offset carries over from one call to
 * the next.
 */
#include "window/geometry/placement.h"

#include <algorithm>
#include <cmath>

namespace zor::window {
namespace {

constexpr std::int16_t cascade_start = 50;
constexpr std::int16_t cascade_step = 25;
constexpr std::int16_t cascade_last = 500;
// Runs 50, 75, 100 and so on up to 500, then starts again at 50, which gives 19 places.
std::int16_t cascade_offset = cascade_start;

struct Screen {
  int width = 0;
  int height = 0;
};

Screen screen() {
  Screen result;
  (void)screen_size(result.width, result.height);
  return result;
}

/// The rectangle a reference code names; the screen when it names no window or cannot be read.
Status16 reference_rect(int reference, PixelRect& rect) {
  const Screen whole = screen();
  // The screen is the starting value, so each path below that finds no window falls back to it.
  rect = {0, 0, whole.width, whole.height};
  Window window;
  // Code -10 means canvas 0 and -13 means canvas 3. Here a failed or unset lookup is passed on as
  // the result, while the workstation and form codes below fall back to the screen instead.
  if (reference <= reference_first_canvas) {
    const auto& lookup = reference_windows().canvas_frame;
    const Status16 found = lookup ? lookup(-reference + reference_first_canvas, window) : 0;
    if (found != 1) return found;
  } else if (reference == reference_workstation) {
    if (const auto& lookup = reference_windows().canvas_frame; lookup) (void)lookup(0, window);
  } else if (reference >= 0) {
    if (const auto& lookup = reference_windows().form_window; lookup) window = lookup(reference);
  }
  // A window that is not there is not asked for its rectangle: the screen stands in without a
  // report. One that is there and cannot be read has been reported.
  PixelRect read;
  if (window && xl_GetWindowRect(window, read) == 1) rect = read;
  return 1;
}

/// Where a window's origin goes for a placement code: the reference point plus these parts of the
/// window's size (in halves, subtracted) and of the reference's (added).
struct Placement {
  // The rows below are filled by position, so the order of these fields must not change.
  int code;
  int window_x_halves, window_y_halves;  // -2: minus the whole size, -1: minus half, 0: none
  bool add_reference_width, add_reference_height, add_offsets, centred;
};

// Code 15 centres the window on the point: 200 x 100 at (500, 400) starts at (400, 350). Code 5
// centres it within the reference rectangle instead, which works out only when the reference point
// is its top left corner. Codes 7 to 10 have no row and are refused by win_place_at.
constexpr std::array placements{
    Placement{1, 0, -2, false, false, false, false},
    Placement{2, 0, 0, false, true, false, false},
    Placement{3, -2, 0, false, false, false, false},
    Placement{4, 0, 0, true, false, false, false},
    Placement{5, 0, 0, false, false, false, true},
    Placement{6, 0, 0, false, false, true, false},
    Placement{11, 0, 0, false, false, false, false},
    Placement{12, -1, 0, false, false, false, false},
    Placement{13, -2, 0, false, false, false, false},
    Placement{14, 0, -1, false, false, false, false},
    Placement{15, -1, -1, false, false, false, false},
    Placement{16, -2, -1, false, false, false, false},
    Placement{17, 0, -2, false, false, false, false},
    Placement{18, -1, -2, false, false, false, false},
    Placement{19, -2, -2, false, false, false, false},
};

// Halves are whole pixels, so a size of 101 gives -50.
int part_of(int size, int halves) { return halves == -2 ? -size : halves == -1 ? -(size / 2) : 0; }

}  // namespace

ReferenceWindows& reference_windows() {
  // Both lookups start empty, and calling an empty std::function throws, so they are tested before
  // each call.
  static ReferenceWindows lookups;
  return lookups;
}

void reset_cascade() { cascade_offset = cascade_start; }

Status16 win_type_size(int type, SizeRecord& size) {
  const Screen whole = screen();
  int caption = 0;
  (void)caption_height(caption);
  int width = 0, height = 0;
  switch (type) {
    case 1: width = 640, height = 480; break;
    case 2:
      // Two thirds of the screen, cut to whole pixels: 1920 gives 1280.
      width = static_cast<int>(static_cast<float>(whole.width) * 0.6666666666666666F);
      height = whole.height - caption;
      break;
    case 3: width = whole.width, height = whole.height - 120; break;
    case 4: width = whole.width, height = whole.height; break;
    case 5: width = 64, height = 64; break;
    default: return 0;
  }
  // Reached only for a known type, so another one leaves the record untouched. Kind 2 makes
  // win_clamp_size add the menu bar; for type 4 the sum exceeds the screen and is cut back to it.
  size = {2, width, height};
  return 1;
}

void win_clamp_size(SizeRecord& size, int& width, int& height) {
  constexpr int fallback = 300, least = 10;
  if (size.width < 1 || size.height < 1) {
    // No menu bar is added on this path, although the record now says kind 0.
    size = {0, fallback, fallback};
    width = height = fallback;
  } else {
    width = size.width;
    height = size.height;
    if (size.kind != 1) {
      int bar = 0;
      (void)menu_height(bar);
      height += bar;
    }
  }
  const Screen whole = screen();
  // The screen limit is applied last, so it wins over the least size.
  width = std::min(std::max(width, least), whole.width);
  height = std::min(std::max(height, least), whole.height);
}

Status16 win_reference(int reference, int point_code, int px, int py, int& x, int& y, int& width,
                       int& height) {
  PixelRect rect;
  if (const Status16 status = reference_rect(reference, rect); status != 1) return status;
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
  const int left = rect.left, top = rect.top, right = left + width, bottom = top + height;
  const int centre_x = left + width / 2, centre_y = top + height / 2;
  if (point_code == 0) {
    // Point code 0 takes the point as an offset from the rectangle's top left corner.
    x = left + px, y = top + py;
    return 1;
  }
  // Codes 11 to 19 run over the rows top, centre, bottom and in each row left, centre, right.
  const bool in_grid = point_code >= 11 && point_code <= 19;
  // Code 16 gives column 2 and row 1, the middle of the right edge: for the rectangle (100, 50,
  // 500, 350) that is (500, 200). Codes outside the grid fall to column 0 and row 0, the top left
  // corner.
  const int column = in_grid ? (point_code - 11) % 3 : 0;
  const int row = in_grid ? (point_code - 11) / 3 : 0;
  x = std::array{left, centre_x, right}[static_cast<std::size_t>(column)];
  y = std::array{top, centre_y, bottom}[static_cast<std::size_t>(row)];
  return 1;
}

Status16 win_place_at(int width, int height, int code, int rx, int ry, int rw, int rh, int dx,
                      int dy, int& x, int& y) {
  const auto found = std::ranges::find(placements, code, &Placement::code);
  if (found == placements.end()) return 0;
  x = rx + part_of(width, found->window_x_halves);
  y = ry + part_of(height, found->window_y_halves);
  if (found->add_reference_width) x += rw;
  if (found->add_reference_height) y += rh;
  if (found->add_offsets) x += dx, y += dy;
  if (found->centred) x += (rw - width) / 2, y += (rh - height) / 2;
  const Screen whole = screen();
  // On a screen 1000 wide, a window of 400 placed at 700 would end at 1100 and moves back to 600.
  // Only the right and bottom edges are checked, so the result can be negative; win_position
  // raises it to 0.
  if (x + width > whole.width) x = whole.width - width;
  if (y + height > whole.height) y = whole.height - height;
  return 1;
}

Status16 win_position(const PositionRecord& position, int width, int height, int& x, int& y) {
  x = y = 0;
  switch (position.placement) {
    case place_screen_corner: return 0;
    case place_cascaded:
      // The current offset is used before it advances, so the first window after reset_cascade
      // opens at (50, 50).
      x = y = cascade_offset;
      cascade_offset = static_cast<std::int16_t>(cascade_offset + cascade_step);
      if (cascade_offset > cascade_last) cascade_offset = cascade_start;
      return 1;
    // Only negative values are corrected for an absolute position; nothing pulls it back from the
    // right or bottom edge.
    case place_absolute: x = position.x, y = position.y; break;
    default: {
      int rx = 0, ry = 0, rw = 0, rh = 0;
      Status16 status = win_reference(position.reference, position.point_code, position.point_x,
                                      position.point_y, rx, ry, rw, rh);
      if (status == 1)
        status = win_place_at(width, height, position.placement, rx, ry, rw, rh, position.x,
                              position.y, x, y);
      if (status != 1) {
        // win_place_at may refuse the code after the reference was found, so the position is set
        // back to (0, 0) for either failure.
        x = y = 0;
        return status;
      }
    }
  }
  x = std::max(x, 0);
  y = std::max(y, 0);
  return 1;
}

Status16 win_default_rect(const PositionRecord& position, SizeRecord& size, PixelRect& rect) {
  int width = 0, height = 0, x = 0, y = 0;
  // The size record may be rewritten here. The status of win_position is dropped, since a failure
  // has already left (0, 0) as a usable origin.
  win_clamp_size(size, width, height);
  (void)win_position(position, width, height, x, y);
  rect = {x, y, x + width, y + height};
  return 1;
}

}  // namespace zor::window
