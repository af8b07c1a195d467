/*
 * Keeps one record for each window that serves as a canvas and answers questions about it.
 * `canvas_attach` puts `canvas_wndproc` in place of the window's own procedure and adds the record
 * to a list, which holds it until `canvas_detach` undoes both and deletes it. Lookups by number,
 * window or title search that list from the head and move its cursor. Functions that take neither
 * a number nor a window work on the canvas last chosen with `canvas_select`, so that call must
 * come first. The transforms stored in a record are what the conversions between points and pixels
 * use.
 */
#include "window/canvases/canvas_record.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>

#include "window/canvases/canvas_services.h"
#include "window/canvases/drawing_operations.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/map_layer/map_layer.h"
#include "window/registry/id_lists.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

constexpr ListId canvas_list = list_id(RecordList::canvases);
/// How much of a frame's title is compared.
constexpr int title_capacity = 1024;

// Stands in until a callback is set. As `store` refuses empty callbacks, a record's redraw
// callback can be called at any time after attaching.
void empty_redraw(std::int32_t&) {}

/// The first record from the head that `matches`; 0 at the end.
template <class Matches>
Status16 find_record(Matches matches, CanvasRec*& found) {
  // The search leaves the list's cursor on the node it found, which `canvas_detach` relies on. It
  // also means that a lookup in the middle of a walk over the list can make the walk lose its
  // place.
  return idlist_find(canvas_list, canvas_marker, matches, found);
}

// Kept as a window and not as a record pointer: once the current canvas is detached, `current`
// finds no record instead of handing out a deleted one.
Window current_window;

/// The record of the current canvas.
Status16 current(CanvasRec*& canvas) { return canvas_find_by_window(current_window, canvas); }

/// Sets the client size of the record as the transformations use it.
void take_client_size(CanvasRec& canvas) {
  PixelRect client;
  (void)xl_GetClientRect(canvas.window, client);
  // A hundredth of the shorter side: a client area of 640 by 480 gives 4.8, and a height of 480.
  canvas.transform.gfac = static_cast<float>(std::min(client.width(), client.height())) / 100.0F;
  canvas.transform.height = static_cast<std::int16_t>(client.height());
}

}  // namespace

// Steps that can fail undo what came before them, so a result other than 1 leaves no record
// behind. A backing store that cannot be made is no failure: the canvas is attached without one.
Status16 canvas_attach(Window window, int number, std::int32_t type, std::int32_t units) {
  // Done before the record is made, so a failure here has nothing to undo.
  if (idlist_first(canvas_list) != 1) {
    if (const Status16 created = idlist_create(canvas_list); created != 1) return created;
  }
  auto* canvas = new (std::nothrow) CanvasRec;
  if (!canvas) return out_of_memory;
  // Without extended pens the record keeps its default cap and join.
  if (display_settings().extended_pens == 1) {
    canvas->line_cap = cap_flat;
    canvas->line_join = join_mitre;
  }
  canvas->transform.units = units;
  canvas->redraw_cb = empty_redraw;
  // From here on the window's messages go to `canvas_wndproc`, but lookups find no record until
  // the insert below.
  canvas->old_wndproc = xl_SetWindowLong(window, canvas_wndproc);
  if (!canvas->old_wndproc) {
    delete canvas;
    return 0;
  }
  canvas->window = window;
  // Cut to 16 bits; `canvas_find` cuts its key the same way, so both sides still agree on a larger
  // number.
  canvas->number = static_cast<std::int16_t>(number);
  canvas->type = type;
  canvas->marker = canvas_marker;
  canvas->use_backing = display_settings().backing_store;
  (void)backing_store_create(window, canvas->backing);
  take_client_size(*canvas);
  // Inserting at the head means that of two records with the same number the newer one is found.
  // On failure the old procedure goes back before the delete, because the record is what holds it.
  if (const Status16 inserted = idlist_insert(canvas_list, ListEnd::head, canvas); inserted != 1) {
    (void)xl_SetWindowLong(window, canvas->old_wndproc);
    delete canvas;
    return inserted;
  }
  return 1;
}

// `current_window` is not touched: after the current canvas is detached, functions that need one
// fail until another is selected. Pointers to the record, such as those from `canvas_all`, are
// dead afterwards.
Status16 canvas_detach(Window window) {
  CanvasRec* canvas = nullptr;
  if (const Status16 found = canvas_find_by_window(window, canvas); found != 1) return found;
  CANCLR(map_layer_number(canvas->number));
  // When the procedure cannot be put back, the record stays in the list, because `canvas_wndproc`
  // is still the window's procedure.
  if (!xl_SetWindowLong(window, canvas->old_wndproc)) return 0;
  // Finding it again leaves the list's cursor on its node.
  if (canvas_find_by_window(window, canvas) != 1) return 0;
  (void)idlist_delete_current(canvas_list);
  // The node leaves the list first, so that no lookup can reach a deleted record.
  delete canvas;
  return 1;
}

Status16 canvas_find(int number, CanvasRec*& canvas) {
  const auto key = static_cast<std::int16_t>(number);
  return find_record([key](const CanvasRec& record) { return record.number == key; }, canvas);
}

Status16 canvas_find_by_window(Window window, CanvasRec*& canvas) {
  return find_record([window](const CanvasRec& record) { return record.window == window; }, canvas);
}

Status16 canvas_find_by_title(std::string_view title, std::int16_t& number) {
  CanvasRec* canvas = nullptr;
  const Status16 status = find_record(
      [title](const CanvasRec& record) {
        // The title belongs to the canvas's parent, the frame around it, not to the canvas window
        // itself.
        return get_window_text(xl_GetParent(record.window), title_capacity) == title;
      },
      canvas);
  // Any failure becomes 0 here, while the other lookups pass on the status of the search. `number`
  // is then left unchanged.
  if (status != 1) return 0;
  number = canvas->number;
  return 1;
}

Status16 canvas_get_window(int number, Window& window) {
  CanvasRec* canvas = nullptr;
  const Status16 status = canvas_find(number, canvas);
  if (status == 1) window = canvas->window;
  return status;
}

Status16 canvas_get_backing_store(Window window, BitmapHandle& bitmap) {
  CanvasRec* canvas = nullptr;
  const Status16 status = canvas_find_by_window(window, canvas);
  // Can be an empty handle together with a status of 1, since attaching goes on when the store
  // cannot be made.
  if (status == 1) bitmap = canvas->backing;
  return status;
}

Procedure canvas_original_wndproc(Window window) {
  CanvasRec* canvas = nullptr;
  return canvas_find_by_window(window, canvas) == 1 ? canvas->old_wndproc : nullptr;
}

namespace {

/// Stores a callback in the record of the window (or number); 0 for an empty one or no record.
template <class Key, class Callback>
Status16 store(Key key, Callback callback, Callback CanvasRec::*slot) {
  CanvasRec* canvas = nullptr;
  Status16 found = 0;
  // The type of the key chooses the search at compile time: exactly `Window` searches by window,
  // anything else by canvas number.
  if constexpr (std::is_same_v<Key, Window>)
    found = canvas_find_by_window(key, canvas);
  else
    found = canvas_find(key, canvas);
  // An empty callback is refused, so a callback once set can be replaced but not removed.
  if (found != 1 || !callback) return 0;
  canvas->*slot = callback;
  return 1;
}

}  // namespace

Status16 canvas_set_event_callback(Window window, EventCallback callback) {
  return store(window, callback, &CanvasRec::event_cb);
}

Status16 canvas_set_position_callback(Window window, PositionCallback callback) {
  return store(window, callback, &CanvasRec::position_cb);
}

Status16 canvas_set_cursor_callback(Window window, CursorCallback callback) {
  return store(window, callback, &CanvasRec::cursor_cb);
}

Status16 canvas_set_redraw_callback(int number, RedrawCallback callback) {
  return store(number, callback, &CanvasRec::redraw_cb);
}

RedrawCallback canvas_get_redraw_callback(int number) {
  CanvasRec* canvas = nullptr;
  return canvas_find(number, canvas) == 1 ? canvas->redraw_cb : nullptr;
}

// An unknown number changes nothing: the earlier canvas stays current and its buffered lines stay
// buffered.
Status16 canvas_select(int number) {
  CanvasRec* canvas = nullptr;
  if (canvas_find(number, canvas) != 1) return 0;
  // Lines still buffered belong to the canvas they were drawn for.
  flush_draw_buffer();
  current_window = canvas->window;
  PixelRect client;
  (void)xl_GetClientRect(canvas->window, client);
  // A window without a client area still becomes the current canvas; just the resizing is skipped,
  // as there is no size to pass on.
  if (client.width() <= 0 || client.height() <= 0) return 1;
  VGKRESIZE(client.width(), client.height(), map_layer_number(canvas->number));
  CMAP();
  return 1;
}

// Gives 1 even when no canvas was selected or the selected one has been detached.
// `canvas_current_number` is the call that also looks for the record.
Status16 canvas_get_current(Window& window) {
  window = current_window;
  return 1;
}

Status16 canvas_current_number(std::int16_t& number) {
  CanvasRec* canvas = nullptr;
  const Status16 status = current(canvas);
  if (status == 1) number = canvas->number;
  return status;
}

Status16 canvas_get_gfac(float& gfac) {
  CanvasRec* canvas = nullptr;
  const Status16 status = current(canvas);
  if (status == 1) gfac = canvas->transform.gfac;
  return status;
}

namespace {

/// 1 and the field of the canvas; 0 and a 0 value without one.
template <class Value>
Status16 field_of(int number, Value CanvasRec::*field, Value& value) {
  // `Value` is deduced from both the field and the output, so each getter below must use exactly
  // the type of its field or it will not compile.
  CanvasRec* canvas = nullptr;
  if (canvas_find(number, canvas) != 1) {
    value = 0;
    return 0;
  }
  value = canvas->*field;
  return 1;
}

}  // namespace

Status16 canvas_get_line_color(int number, std::uint32_t& pixel) {
  return field_of(number, &CanvasRec::line_pixel, pixel);
}
Status16 canvas_get_fill_color(int number, std::uint32_t& pixel) {
  return field_of(number, &CanvasRec::fill_pixel, pixel);
}
Status16 canvas_get_line_width(int number, std::int16_t& width) {
  return field_of(number, &CanvasRec::line_width, width);
}
Status16 canvas_get_line_cap(int number, std::int32_t& cap) {
  return field_of(number, &CanvasRec::line_cap, cap);
}
Status16 canvas_get_line_join(int number, std::int32_t& join) {
  return field_of(number, &CanvasRec::line_join, join);
}

Status16 canvas_point_to_pixel(int number, double x, double y, int& px, int& py) {
  CanvasRec* canvas = nullptr;
  const Status16 status = canvas_find(number, canvas);
  if (status != 1) return status;
  // Infinities and NaN are turned away before the narrowing to single precision.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  const CanvasTransform t = canvas->transform;
  // The record's units are not passed on here, whereas `canvas_pixel_to_point` hands them to its
  // conversion. The two are therefore not each other's inverse for every setting of the units.
  return map_to_pixel(canvas->window, to_single(x), to_single(y), t.map_fwd, t.vgk_fwd, px, py);
}

Status16 canvas_pixel_to_point(Window window, int px, int py, double& x, double& y) {
  CanvasRec* canvas = nullptr;
  const Status16 status = canvas_find_by_window(window, canvas);
  if (status != 1) return status;
  const CanvasTransform t = canvas->transform;
  return pixel_to_units(window, t.units, px, py, t.vgk_fwd, t.vgk_inv, t.map_inv, x, y);
}

Status16 canvas_polygon_first_point(float& x, float& y) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // There is a first point only while a polygon is open.
  if (canvas->polygon.on == 0) return 0;
  const CanvasTransform t = canvas->transform;
  double cx = 0, cy = 0;
  // The point is kept as a pixel and converted at each call, so the answer follows the transforms
  // in force now, not those at the time it was drawn. `x` and `y` are written whatever the status.
  const Status16 status =
      pixel_to_units(canvas->window, t.units, canvas->polygon.first_pixel.x,
                     canvas->polygon.first_pixel.y, t.vgk_fwd, t.vgk_inv, t.map_inv, cx, cy);
  x = static_cast<float>(cx);
  y = static_cast<float>(cy);
  return status;
}

Status16 canvas_length_to_pixels(float length, int& pixels) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  const CanvasTransform t = canvas->transform;
  // With units 0 the length already counts pixels and its fraction is cut off: 12.9 gives 12.
  if (t.units == 0) {
    pixels = static_cast<int>(length);
    return 1;
  }
  // A position includes the offset of the transform, so the length is measured between two
  // converted points, `length` and 0 along x. Ends at 150 and 100 give 50 pixels, and so do 50 and
  // 100 on a mirrored axis.
  int end = 0, origin = 0, unused = 0;
  (void)units_to_pixel(canvas->window, t.units, length, 0.0, t.map_fwd, t.vgk_fwd, end, unused);
  (void)units_to_pixel(canvas->window, t.units, 0.0, 0.0, t.map_fwd, t.vgk_fwd, origin, unused);
  pixels = std::abs(std::abs(end) - std::abs(origin));
  return 1;
}

Status16 canvas_height_to_pixels(int number, float height, int& pixels) {
  CanvasRec* canvas = nullptr;
  const Status16 status = canvas_find(number, canvas);
  if (status != 1) return status;
  // Takes the kernel's matrix alone; the map transform and the units play no part in heights.
  return kernel_height_to_pixels(canvas->window, height, canvas->transform.vgk_fwd, pixels);
}

Status16 canvas_set_window_height(int number, int height) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find(number, canvas); status != 1) return status;
  PixelRect rect;
  if (const Status16 status = xl_GetWindowRectInParent(canvas->window, rect); status != 1)
    return status;
  // The top edge stays and the bottom moves: a top of 40 with height 200 gives a bottom of 240.
  rect.bottom = rect.top + height;
  return xl_SetWindowPos(canvas->window, rect);
}

// `inverse` is stored as given and not worked out from `forward`, so the caller must pass a
// matching pair, or converting a pixel back will not return the point it came from.
Status16 canvas_set_transform(const KernelMatrix& forward, const KernelMatrix& inverse) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // Elements (1,1), (2,1), (1,2), (2,2), (1,3), (2,3) are stored row by row.
  constexpr std::array<std::size_t, 6> from_column{0, 2, 4, 1, 3, 5};
  CanvasTransform t = canvas->transform;
  // Turns columns into rows: values 1 2 3 4 5 6 are stored as 1 3 5 2 4 6.
  for (std::size_t i = 0; i < from_column.size(); ++i) {
    t.vgk_fwd[i] = forward[from_column[i]];
    t.vgk_inv[i] = inverse[from_column[i]];
  }
  canvas->transform = t;
  return 1;
}

Status16 canvas_set_map_transform(const MapMatrix& forward, const MapMatrix& inverse) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  CanvasTransform t = canvas->transform;
  // These matrices are stored in the order given, without the reordering that
  // `canvas_set_transform` does.
  t.map_fwd = forward;
  t.map_inv = inverse;
  canvas->transform = t;
  return 1;
}

Status16 canvas_set_units_by_type(std::int32_t units, std::int32_t type) {
  if (idlist_first(canvas_list) != 1) return 1;
  // The walk keeps its place in the list's own cursor, so the loop must not look up another
  // canvas. Matching records get new units, but their matrices stay as they are.
  do {
    auto* canvas = idlist_current_as<CanvasRec>(canvas_list);
    if (!canvas) break;
    if (canvas->type == type) canvas->transform.units = units;
  } while (idlist_step(canvas_list, Toward::tail) == 1);
  return 1;
}

Status16 canvas_enable_all(int on) {
  // Having no canvases counts as success.
  if (idlist_first(canvas_list) != 1) return 1;
  do {
    auto* canvas = idlist_current_as<CanvasRec>(canvas_list);
    if (!canvas) break;
    enable_window(canvas->window, on);
  } while (idlist_step(canvas_list, Toward::tail) == 1);
  return 1;
}

// Collects the pointers first, so that a caller can look up canvases while going through them
// without disturbing a walk. The list still owns the records.
std::vector<CanvasRec*> canvas_all() {
  std::vector<CanvasRec*> all;
  if (idlist_first(canvas_list) != 1) return all;
  for (;;) {
    auto* canvas = idlist_current_as<CanvasRec>(canvas_list);
    if (!canvas) break;
    // A record without the marker is passed over, and the walk goes on behind it.
    if (canvas->marker == canvas_marker) all.push_back(canvas);
    if (idlist_step(canvas_list, Toward::tail) != 1) break;
  }
  return all;
}

CanvasServices& canvas_services() {
  // Made on the first call and shared by all callers, so it can be used whatever order other
  // static objects are initialised in.
  static CanvasServices services;
  return services;
}

}  // namespace zor::window
