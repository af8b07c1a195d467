/*
 * Keeps the one capture of the process: lists of coverages, each coverage owning the display list
 * for its features. setupstart_ fixes the grid and opens the capture, cap_clist_init_ adds a list
 * and puts the cursor on it, and cap_cov_start_ adds a coverage there and swaps the map view for
 * the grid until cap_cov_end_ puts the old view back. The cursor, position and current members
 * point into the lists, so dropping a list resets them too. Running out of memory drops the whole
 * capture. Later calls look a coverage up by both names and its class to reopen, delete from or
 * renumber it.
 */
#include "display/display_lists/capture_lists.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "display/display_lists/feature_capture.h"
#include "display/display_lists/redraw.h"
#include "display/display_lists/workstation.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/tables.h"

namespace zor::drawing::display_lists {
namespace {

struct Switches {
  int capture = 0;
  int display_lists = 0;
  int marker_factor = 0;
};

Switches& switches() {
  static Switches kept;
  return kept;
}

/// The workstation window in pixels; none without one or of no size.
std::optional<PixelSize> window_pixels() {
  const auto& size = workstation().window_size;
  const auto pixels = size ? size() : std::nullopt;
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return std::nullopt;
  return pixels;
}

void select_workstation() {
  if (const auto& select = workstation().select) select();
}

/// Takes the workstation canvas's transformation back to the window's own size.
void resize_to_window() {
  // Without a usable window size the canvas keeps the size it has, which during a capture is the
  // grid's.
  if (const auto pixels = window_pixels())
    maps::VGKRESIZE(pixels->width, pixels->height, maps::workstation_window);
}

float page_item(int item) { return maps::VALPGE(item); }
double map_item(int item) { return maps::VALMAP(item); }

/// Saves the map and page settings, sets them so that the capture extent fills the grid, and
/// stops drawing on the canvas.
void exchange_view(Captures& state) {
  SavedView& saved = state.saved;
  const maps::MapSlot& map = maps::current_map();
  saved.map_extent = maps::GETMAPE();
  // When item 21 is 1 the size is saved as zeros, so restore_view hands PGESIZ the same 0, 0 that
  // is set for the grid below. The page extent and map limits follow the same pattern.
  saved.page_size =
      page_item(21) == 1 ? std::array<float, 2>{} : std::array{page_item(2), page_item(3)};
  saved.page_extent = page_item(20) == 1
                          ? std::array<float, 4>{}
                          : std::array{page_item(9), page_item(10), page_item(11), page_item(12)};
  saved.map_limits =
      map_item(36) == 1
          ? std::array<float, 4>{}
          : std::array{static_cast<float>(map_item(17)), static_cast<float>(map_item(18)),
                       static_cast<float>(map_item(19)), static_cast<float>(map_item(20))};
  saved.page_shift = {map_item(41), map_item(42)};
  saved.map_shift = {map_item(33), map_item(34)};
  saved.map_flag = static_cast<int>(map_item(30));
  saved.page_flag = static_cast<int>(map_item(31));
  saved.map_anchor = map.explicit_anchor;
  saved.page_anchor = map.explicit_page_anchor;
  saved.map_scale = map_item(35) == 1 ? -1.0 : map_item(13);

  const auto& e = state.frame.extent;
  maps::MAPEXT(e[0], e[1], e[2], e[3]);
  maps::PGESIZ(0, 0);
  maps::PGEEXT(0, 0, 0, 0);
  maps::MAPLMT(0, 0, 0, 0);
  maps::MAPSHT(0, 0, 0);
  // These items are read only now, after the new extent, page and limits are set; they are not the
  // saved values.
  maps::MAPPOS(2, map_item(14), map_item(15), 2, static_cast<float>(map_item(7)),
               static_cast<float>(map_item(8)));
  maps::MAPSCL(-1.0);
  maps::VGKRESIZE(state.frame.width, state.frame.height, maps::workstation_window);
  maps::CANDRW(0);
}

void restore_view(const SavedView& saved) {
  resize_to_window();
  const auto& pe = saved.page_extent;
  maps::PGEEXT(pe[0], pe[1], pe[2], pe[3]);
  maps::PGESIZ(saved.page_size[0], saved.page_size[1]);
  const auto& me = saved.map_extent;
  maps::MAPEXT(me[0], me[1], me[2], me[3]);
  maps::MAPPOS(saved.map_flag, saved.map_anchor[0], saved.map_anchor[1], saved.page_flag,
               saved.page_anchor[0], saved.page_anchor[1]);
  maps::MAPSCL(saved.map_scale);
  const auto& ml = saved.map_limits;
  maps::MAPLMT(ml[0], ml[1], ml[2], ml[3]);
  // Both shifts, page and map, as they were: a shift of type 0 clears them.
  maps::MAPSHT(0, 0, 0);
  maps::MAPSHT(1, saved.page_shift[0], saved.page_shift[1]);
  maps::MAPSHT(2, saved.map_shift[0], saved.map_shift[1]);
}

/// Makes the coverage current for capture and sets the view for the grid.
void begin_coverage(Captures& state, CapturedCoverage& coverage) {
  // The capture has a single saved view, so each start or reopen needs its cap_cov_end_ before the
  // next one. Otherwise the grid's settings would be saved over the user's.
  state.current = &coverage;
  discard_open_feature();
  SetCaptureActive(true);
  (void)maps::CANKUR(1);
  exchange_view(state);
}

bool same_names(const CapturedCoverage& c, std::string_view name, std::string_view second) {
  return c.name == name && c.second_name == second;
}

}  // namespace

Captures& captures() {
  static Captures state;
  return state;
}

int getgcflag_() { return switches().capture; }
int setgcflag_(int value) { return switches().capture = value; }
int getqtflag_() { return switches().display_lists; }
int setqtflag_(int value) { return switches().display_lists = value; }
int getgvscl_() { return switches().marker_factor; }
int setgvscl_(int value) { return switches().marker_factor = value; }

std::string_view class_name(std::int32_t draw_class) {
  switch (draw_class) {
    case 1: return "POINT";
    case 2: return "ARC";
    case 3: return "POLY";
    case 4: return "NODE";
    case 6: return "ANNO";
    case 11: return "REGION";
    default: return "";
  }
}

// Touches the capture only after every check has passed, so a failed call leaves an earlier
// capture as it was.
Status setupstart_(std::int32_t factor, const std::array<double, 4>& extent) {
  const double dx = extent[2] - extent[0], dy = extent[3] - extent[1];
  // The form !(dx > 0) also turns away NaN, which dx <= 0 would let through.
  if (factor < 1 || !(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy))
    return Status::failed;
  select_workstation();
  const auto pixels = window_pixels();
  if (!pixels) return Status::failed;
  // Multiplied in 64 bits because the product can exceed the 32-bit grid: on a window 1000 pixels
  // wide, factor 3 gives 3000, while factor 3000000 gives 3000000000 and fails.
  const std::int64_t width = std::int64_t{factor} * pixels->width;
  const std::int64_t height = std::int64_t{factor} * pixels->height;
  if (width > INT32_MAX || height > INT32_MAX) return Status::failed;
  Captures& state = captures();
  // This also clears root, which is set again below once the frame is complete.
  if (!state.lists.empty()) FreeCoverMemory();
  CaptureFrame& frame = state.frame;
  frame.extent = extent;
  frame.factor = factor;
  frame.width = static_cast<std::int32_t>(width);
  frame.height = static_cast<std::int32_t>(height);
  const double grid_w = static_cast<double>(width), grid_h = static_cast<double>(height);
  // Takes the smaller of the two ratios so that the whole extent fits. For an extent of 5000 by
  // 2000 on a grid of 1000 by 800, 1.25 is below 2.5, so the scale is 1000 / 5000 = 0.2 and the
  // height uses 400 of the 800 units.
  frame.scale = grid_w / grid_h >= dx / dy ? grid_h / dy : grid_w / dx;
  SetCaptureSize(frame.width, frame.height);
  state.root = true;
  state.list_count = 0;
  return Status::ok;
}

// Leaves the lists and root as they are, so further lists can still be added.
void setupstop_() {
  select_workstation();
  resize_to_window();
  ResetRedrawMarks();
}

NewList cap_clist_init_(std::string_view name, std::int32_t draw_class,
                        std::int32_t selection_class, std::string_view second_name) {
  Captures& state = captures();
  if (!state.root || name.size() > most_name_length || second_name.size() > most_name_length)
    return {};
  try {
    CaptureList& list = state.lists.emplace_back();
    // Identifiers run from 1 and match the list's place, because an undo takes off the last list
    // and its number together.
    list.identifier = state.list_count + 1;
    list.name = name;
    list.second_name = second_name;
    list.draw_class = draw_class;
    list.selection_class = selection_class;
  } catch (const std::bad_alloc&) {
    // The list may already be in place but half filled, so it cannot stay. With root cleared, no
    // list can be made until setupstart_ succeeds again.
    FreeCoverMemory();
    ErrorMessage("malloc error in cap_clist_init");
    return {};
  }
  state.list_count += 1;
  // std::list does not move its elements, so this pointer stays valid while more lists are added.
  state.cursor = &state.lists.back();
  state.position.reset();
  state.current = nullptr;
  state.undo_ready = true;
  discard_open_feature();
  return {Status::ok, state.list_count};
}

void cap_clist_undo_() {
  Captures& state = captures();
  // One undo per new list: with lists 1 and 2 made, the first undo drops 2 and a second leaves 1
  // in place. The cursor is then empty, so cap_cov_start_ fails until cap_clist_init_ or setcf_
  // sets it.
  if (!state.undo_ready || state.lists.empty()) return;
  state.undo_ready = false;
  state.lists.pop_back();
  state.list_count -= 1;
  // Nothing may point into the list that went.
  state.cursor = nullptr;
  state.position.reset();
  state.current = nullptr;
  discard_open_feature();
}

void FreeCoverList(CaptureList& list) { list.coverages.clear(); }

void FreeCoverMemory() {
  // The frame is kept, so gimape_ still answers the last extent.
  Captures& state = captures();
  state.lists.clear();
  state.root = false;
  state.cursor = nullptr;
  state.position.reset();
  state.current = nullptr;
  state.undo_ready = false;
  discard_open_feature();
}

Status cap_cov_start_(std::string_view name, std::string_view second_name) {
  Captures& state = captures();
  if (!state.cursor || name.size() > most_name_length || second_name.size() > most_name_length)
    return Status::failed;
  auto& coverages = state.cursor->coverages;
  // Goes behind the coverage last started or reopened, or at the head when there is none. With A
  // and B captured and A reopened, a new C gives A, C, B.
  const auto at = state.position ? std::next(*state.position) : coverages.begin();
  std::list<CapturedCoverage>::iterator made;
  try {
    made = coverages.insert(at, CapturedCoverage{std::string(name), std::string(second_name), {}});
  } catch (const std::bad_alloc&) {
    FreeCoverMemory();
    ErrorMessage("malloc error in cap_cov_start");
    return Status::failed;
  }
  made->display_list =
      CreateDisplayList({0, 0, state.frame.height, state.frame.width}, maps::VALCAN(1));
  if (!made->display_list) {
    // The coverage is already in the list but has no display list, which gidel_ and gisave_
    // dereference unchecked, so it must not stay. CreateDisplayList answers null when VALCAN(1) is
    // below 1.
    FreeCoverMemory();
    ErrorMessage("Error in CreateDisplayList");
    return Status::failed;
  }
  state.position = made;
  begin_coverage(state, *made);
  return Status::ok;
}

CapturedCoverage* find_coverage(std::string_view name, std::int32_t draw_class,
                                std::string_view second_name) {
  for (CaptureList& list : captures().lists) {
    // Both classes must equal the one asked for, so a list with draw class 2 and selection class 6
    // is not found under either.
    if (list.draw_class != draw_class || list.selection_class != draw_class) continue;
    for (CapturedCoverage& coverage : list.coverages)
      if (same_names(coverage, name, second_name)) return &coverage;
  }
  return nullptr;
}

void for_each_coverage(std::string_view name, std::int32_t draw_class, std::string_view second_name,
                       const std::function<void(CapturedCoverage&)>& visit) {
  for (CaptureList& list : captures().lists) {
    if (list.draw_class != draw_class || list.selection_class != draw_class) continue;
    // Visits at most one coverage per list, the first match, but goes on through the other lists,
    // where find_coverage stops.
    const auto found = std::ranges::find_if(list.coverages, [&](const CapturedCoverage& c) {
      return same_names(c, name, second_name);
    });
    if (found != list.coverages.end()) visit(*found);
  }
}

int setcf_(std::string_view name, std::int32_t draw_class, std::string_view second_name) {
  Captures& state = captures();
  for (CaptureList& list : state.lists) {
    if (list.draw_class != draw_class || list.selection_class != draw_class) continue;
    for (auto c = list.coverages.begin(); c != list.coverages.end(); ++c) {
      if (!same_names(*c, name, second_name)) continue;
      // Moving the cursor as well makes coverages started next go into this list. When nothing
      // matches, the capture stays unchanged.
      state.cursor = &list;
      state.position = c;
      begin_coverage(state, *c);
      return 0;
    }
  }
  return 1;
}

void cap_cov_end_() {
  Captures& state = captures();
  // Without a coverage begun there is no view of the user's to put back, and restoring would
  // overwrite the map settings.
  if (state.lists.empty() || !state.current) return;
  SetCaptureActive(false);
  (void)maps::CANKUR(1);
  restore_view(state.saved);
  (void)maps::PGECHK();
  (void)maps::MAPSET();
  maps::MAPCPY();
  maps::PGECPY();
  discard_open_feature();
  // Drawing comes back on last, after the settings are restored, so nothing is drawn under a
  // half-restored view.
  maps::CANDRW(1);
}

int giedit_(std::string_view name, std::int32_t draw_class, std::string_view second_name) {
  return find_coverage(name, draw_class, second_name) ? 0 : 1;
}

void gidel_(std::string_view name, std::int32_t draw_class, std::string_view second_name,
            std::int32_t record) {
  for_each_coverage(name, draw_class, second_name, [&](CapturedCoverage& coverage) {
    // The tree only points at the feature, which the display list owns, so it must be drawn before
    // DeleteFeature frees it.
    const FeatureTree tree = CreateSingleFeatureTree(*coverage.display_list, record);
    DrawFeatureTree(tree, draw_class);
    (void)DeleteFeature(*coverage.display_list, record);
  });
}

void gisave_(std::string_view name, std::int32_t draw_class, std::string_view second_name,
             std::int32_t count, const std::function<std::int32_t(std::int32_t)>& alias) {
  for_each_coverage(name, draw_class, second_name, [&](CapturedCoverage& coverage) {
    // Runs upward, and ChangeRecno refuses a number still held, so an alias must be free when its
    // turn comes. With record 1 deleted, 2 to 1 and then 3 to 2 both succeed, because 2 has been
    // vacated by then.
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::int32_t renumbered = alias(i);
      if (renumbered != 0 && renumbered != i)
        (void)ChangeRecno(*coverage.display_list, i, renumbered);
    }
  });
}

// In the order x min, y min, x max, y max; zeros before the first successful setupstart_.
std::array<double, 4> gimape_() { return captures().frame.extent; }

}  // namespace zor::drawing::display_lists
