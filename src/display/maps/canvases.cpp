/*
 * Keeps the table of canvas slots, numbered from 1, that ties a window to a canvas class; class 0
 * marks a free slot. CANCIN enters a window that exists and CANCRE has the window layer make one,
 * both through take_slot. CANKUR switches canvases by way of the select hook, or CANCUR when there
 * is none, and carries the pen position across. draw_on_map_canvases and CANLOP repeat a drawing
 * on the canvases of class 1, switching the drawing flag off meanwhile and restoring it at the
 * end.
 */
#include "display/maps/canvases.h"

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/text_bridge.h"
#include "display/kernel/viewing.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/overposting.h"
#include "display/maps/pages.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_windows.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"

namespace zor::drawing::maps {
namespace {

constexpr int workstation_model = 9999;

CanvasTable& canvases() { return tables().canvases; }

/// The first free canvas slot; 0 when all are taken.
[[nodiscard]] int free_slot() {
  for (int i = 1; i <= slot_count; ++i)
    if (canvases().canvas_class[i] == 0) return i;
  return 0;
}

/// The first canvas in use on `window`; 0 when none.
[[nodiscard]] int canvas_on(int window) {
  const CanvasTable& c = canvases();
  for (int i = 1; i <= slot_count; ++i)
    if (c.canvas_class[i] != 0 && c.window[i] == window) return i;
  return 0;
}

// The slot must be in use, or the count of canvases goes wrong. The window number is left in
// place, so lookups by window have to test the class as well.
void release(int n) {
  CanvasTable& c = canvases();
  c.canvas_class[n] = 0;
  --c.in_use;
}

/// Canvas n is free: after it, the current canvas falls back to canvas 1.
void released_current(int n) {
  if (canvases().current == n) (void)CANKUR(1);
}

/// Without a window layer a selection makes the canvas current, as a window without a client
/// area would leave it.
[[nodiscard]] std::int32_t select_window(int window) {
  if (const auto& select = window_calls().select_canvas) return select(window);
  (void)CANCUR(window);
  return 0;
}

/// Takes the first free slot for a canvas of `canvas_class`; the refusal when there is none or the
/// class is outside the class words.
[[nodiscard]] NewCanvas take_slot(int canvas_class) {
  const int i = free_slot();
  if (i == 0) {
    NONFTL("Maximum number of windows opened");
    return {Status::failed, 0};
  }
  // The class is used as an index into the per-class arrays, so it is refused here before anything
  // is stored under it.
  if (!is_class(canvas_class)) {
    NONFTL("CLASS must be between 1 & %1%", class_count);
    return {Status::free_slot, 0};
  }
  CanvasTable& c = canvases();
  // From here the slot counts as in use although it has no window yet; the caller has to set one
  // or release the slot.
  c.canvas_class[i] = canvas_class;
  ++c.in_use;
  return {Status::ok, i};
}

}  // namespace

WindowCalls& window_calls() {
  // One set of hooks serves the whole program. A hook may be unset, so callers test it before the
  // call.
  static WindowCalls calls;
  return calls;
}

std::int32_t current_class() { return canvas_class_of(canvases().current); }

std::int32_t canvas_class_of(int n) {
  const CanvasTable& c = canvases();
  // A slot out of range gives 0, the same answer as a free one, and CANGUI in turn answers 0 for
  // that class.
  return is_slot(n) ? c.canvas_class[static_cast<std::size_t>(n)] : 0;
}

void CANINI() {
  CanvasTable& c = canvases();
  // Starting from a fresh table drops earlier canvases and any loop in progress. Canvas 1 is then
  // set up on the workstation window, the one that released_current falls back to.
  c = CanvasTable{};
  c.canvas_class[1] = 1;
  c.window[1] = workstation_window;
  c.units.fill(2);
  c.zoom.fill(1);
  c.bounds.fill({0, 0, 1, 1});
  SYMRST();
  // The symbol windows of class 2 are drawn in page units.
  c.units[2] = 1;
}

Status CANKUR(int n) {
  CanvasTable& c = canvases();
  // Selecting the current canvas again costs nothing: the window layer is not called and the pen
  // does not move.
  if (n == c.current) return Status::ok;
  if (!is_slot(n)) return Status::failed;
  if (c.canvas_class[n] == 0) return Status::free_slot;
  const PlotHold hold;
  // The pen position is read before the switch and converted and restored after it, so drawing
  // goes on from the same place on the new canvas.
  const PagePoint kept = CWHERE();
  const std::int32_t status = select_window(c.window[n]);
  const PagePoint page = TRNPGE(kept.x, kept.y, 0);
  MOVE(static_cast<float>(page.x), static_cast<float>(page.y));
  return Status{status};
}

Status CANWIN(int window) {
  const int n = canvas_on(window == 0 ? workstation_window : window);
  if (n == 0) return Status::failed;
  return CANKUR(n);
}

Status CANCUR(int window) {
  const int n = canvas_on(window);
  if (n == 0) return Status::failed;
  // Records the canvas directly, without the select hook or the pen handling of CANKUR, which is
  // why select_window can use it when there is no hook.
  canvases().current = n;
  TRNKUR(n);
  return Status::ok;
}

NewCanvas CANCIN(int window, int canvas_class, RedrawRoutine redraw) {
  // A class indexes the class words, so one outside them is refused as at creation.
  const NewCanvas taken = take_slot(canvas_class);
  if (taken.status != Status::ok) return taken;
  const int i = taken.canvas;
  CanvasTable& c = canvases();
  // The window has to be in the table before CANKUR below, which reads it from there to select it.
  c.window[i] = window;
  TRNCLR(i);
  if (canvas_class == 2) PGECPY();
  const Status status = CANKUR(i);
  if (const auto& set = window_calls().set_callback) set(window, redraw);
  if (const auto& units = window_calls().window_units) units(window, c.units[canvas_class]);
  // The slot stays taken even when the selection did not succeed, so the caller gets its number
  // along with the status.
  return {status, i};
}

NewCanvas CANCRE(std::string_view title, std::span<const std::int32_t> position,
                 std::span<const std::int32_t> size, std::int32_t style, int canvas_class,
                 RedrawRoutine redraw) {
  if (static_cast<int>(VALOF(1)) != workstation_model) {
    NONFTL("DISPLAY not set to a workstation");
    return {Status::failed, 0};
  }
  const NewCanvas taken = take_slot(canvas_class);
  if (taken.status != Status::ok) return taken;
  const int i = taken.canvas;
  CanvasTable& c = canvases();
  // The status starts at -1, so a missing create hook is handled like a failed creation and the
  // slot is given back.
  CreatedWindow created{.status = -1};
  if (const auto& create = window_calls().create_canvas)
    created = create(title, position, size, style, canvas_class, c.units[canvas_class], redraw);
  if (created.status != 0) {
    NONFTL("Cannot create the window on the workstation");
    release(i);
    return {Status{created.status}, 0};
  }
  c.window[i] = created.window;
  TRNCLR(i);
  TRNCPY(i);
  // The new canvas is not made current here; the caller does that with CANKUR, as CANSP2 does.
  return {Status::ok, i};
}

Status CANCOT(int n) {
  if (!is_slot(n) || canvases().canvas_class[n] == 0) return Status::failed;
  canvases().window[n] = 0;
  release(n);
  released_current(n);
  return Status::ok;
}

void CANCLR(int window) {
  // The walk does not stop at the first match, so several canvases entered for one window are all
  // released. A window of 0 is not translated to the workstation window here.
  for (int i = 1; i <= slot_count; ++i) {
    const CanvasTable& c = canvases();
    if (c.canvas_class[i] == 0 || c.window[i] != window) continue;
    release(i);
    released_current(i);
  }
}

void CANDRW(int on) {
  // Values other than 0 and 1 leave the flag as it is.
  if (on == 0 || on == 1) canvases().drawing_loop = on == 1;
}

void CANUNI(int canvas_class, int units) {
  if (!is_class(canvas_class) || (units != 1 && units != 2)) return;
  canvases().units[canvas_class] = units;
  if (const auto& hand = window_calls().window_units) hand(canvas_class, units);
}

std::int32_t CANGUI(int canvas_class) {
  return is_class(canvas_class) ? canvases().units[canvas_class] : 0;
}

std::int32_t CANGZM(int canvas_class) {
  return is_class(canvas_class) ? canvases().zoom[canvas_class] : 0;
}

void CANSBD(int canvas_class, const std::array<double, 4>& bounds) {
  if (is_class(canvas_class)) canvases().bounds[canvas_class] = bounds;
}

std::array<double, 4> GTOBND(int canvas_class) {
  return is_class(canvas_class) ? canvases().bounds[canvas_class] : std::array<double, 4>{};
}

void MAPKUR(int n) {
  if (is_slot(n)) tables().map_slot = n;
}

std::int32_t VALCAN(int item) {
  const CanvasTable& c = canvases();
  switch (item) {
    case 1: return slot_count;
    case 2: return c.current;
    case 3: return c.drawing_loop ? 1 : 0;
    case 4: return VALOF(1) < 2 ? c.in_use - 1 : c.in_use;
    case 5: return is_slot(c.current) ? c.window[c.current] : 0;
    case 6: return current_class();
    case 7: return CANGUI(current_class());
    default: FATAL("BAD KINFO (VALCAN)");
  }
}

void VGKRESIZE(int width, int height, int window) {
  // The device learns the new size first; the map or page of the window's canvas is set up again
  // only after that canvas has been made current.
  const std::array reals{DeviceReal::of(static_cast<float>(width)),
                         DeviceReal::of(static_cast<float>(height))};
  DDCNTL(request::resize, {}, reals);
  INCHES();
  TRIDNT(1);
  if (AM_I_ZUT()) {
    // The cast drops the fraction: 0.25 gives a resolution of 4, and 0.3 gives 3.
    const int resolution = static_cast<int>(1 / VALOF(6));
    TXRES(resolution, resolution);
    CSHTCL();
  }
  (void)CANCUR(window);
  if (current_map().units == Units::projected_map) {
    (void)MAPSET();
  } else {
    (void)PGECHK();
  }
}

void draw_on_map_canvases(bool may_loop, const std::function<void(int canvas)>& draw) {
  const int drawing_flag = VALCAN(3);
  const int remembered = VALCAN(2);
  bool held = false;
  // Looping needs the caller's consent, a canvas count other than 1 and the drawing flag. Since
  // the flag is cleared during the loop, a nested call fails this test and draws once, on the
  // canvas being drawn.
  if (may_loop && VALCAN(4) != 1 && drawing_flag != 0) {
    // A leader drawn through the line engine stays on the canvas being drawn.
    CANDRW(0);
    for (int k = 1; k <= slot_count; ++k) {
      // Free slots are skipped because CANKUR refuses them, and canvases of other classes because
      // only class 1 is drawn.
      if (CANKUR(k) != Status::ok || VALCAN(6) != 1) continue;
      // The hold is set once, at the first canvas drawn from slot 2 on, and lifted after GRPEND.
      if (k >= 2 && !held) {
        PLTHLD(true);
        held = true;
      }
      draw(k);
    }
    (void)CANKUR(remembered);
    CANDRW(drawing_flag);
  } else {
    // Canvas number 0 tells the callback to draw on whatever canvas is current.
    draw(0);
  }
  GRPEND();
  if (held) PLTHLD(false);
}

bool CANLOP(LoopPhase phase) {
  const bool looping = VALOVF(7) != 0;
  if (QOVPST() || !looping) return false;
  CanvasTable& c = canvases();
  // Bound by reference, so the loop state lives in the table and survives between calls. An index
  // of -1 means that no loop is open.
  auto& [index, saved_flag, saved_canvas, last] = c.loop;
  bool more = false;
  if (phase == LoopPhase::begin && index == -1) {
    saved_flag = c.drawing_loop ? 1 : 0;
    saved_canvas = c.current;
    index = 0;
    last = 0;
    // With one canvas or the flag off, last stays 0, so the next step ends the loop at once and
    // nothing has to be restored.
    if (c.in_use != 1 && c.drawing_loop) {
      last = slot_count;
      c.drawing_loop = false;
      more = true;
    }
    return more;
  }
  if (phase == LoopPhase::begin) {
    // From slot 2 on, drawing is held at the beginning of a pass, and the next step lifts the hold
    // before moving on.
    if (index > 1) PLTHLD(true);
    return false;
  }
  if (index > 1) PLTHLD(false);
  // Moves on to the next canvas of class 1. With canvases of class 1 in slots 1 and 3 and of class
  // 2 in slot 2, successive steps answer true at 1, true at 3 and then false.
  while (++index <= last) {
    if (CANKUR(index) != Status::ok) continue;
    if (c.canvas_class[index] == 1) return true;
  }
  index = -1;
  // A last above 0 shows that the loop really ran, the one case in which the flag and the current
  // canvas were changed.
  if (last > 0) {
    c.drawing_loop = saved_flag == 1;
    (void)CANKUR(saved_canvas);
  }
  return false;
}

}  // namespace zor::drawing::maps
