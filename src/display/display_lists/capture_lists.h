// Display acceleration: while coverages are drawn on the workstation, what reaches the window layer
// is recorded feature by feature instead of painted, so that the canvases can later be redrawn,
// zoomed and selected without reading the coverages again. A capture list stands for one drawing
// element (such as the annotation of one coverage and subclass); under it one captured coverage for
// each coverage drawn, each with its display list of captured features.
//
//   setupstart_(1, {0, 0, 5000, 2000});                  // an empty capture of that extent
//   const auto list = cap_clist_init_("roads", 2, 2, "");
//   (void)cap_cov_start_("roads", "");                   // then features (feature_capture.h)
//   cap_cov_end_();
//   setupstop_();                                        // kept for redrawing
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/display_lists/display_list.h"
#include "support/status.h"

namespace zor::drawing::display_lists {

/// The longest coverage name and second name a capture keeps.
inline constexpr std::size_t most_name_length = 128;

struct CapturedCoverage {
  std::string name;
  std::string second_name;
  std::unique_ptr<DisplayList> display_list;
};

struct CaptureList {
  std::int32_t identifier = 0;
  std::string name;
  std::string second_name;  ///< annotation subclass, "ALL", or empty
  std::int32_t draw_class = 0;
  std::int32_t selection_class = 0;
  std::int32_t display = 1;  ///< 1 drawn, 0 hidden
  std::list<CapturedCoverage> coverages;
};

/// The grid the capture records in: world (x, y) lies at ((x - x min) x scale, (y - y min) x scale).
struct CaptureFrame {
  std::array<double, 4> extent{};  ///< x min, y min, x max, y max
  std::int32_t width = 0;          ///< W, the factor times the window's pixels
  std::int32_t height = 0;         ///< H
  std::int32_t factor = 0;
  double scale = 0;  ///< grid units per world unit
};

/// The map and page settings a captured coverage replaces while it is drawn.
struct SavedView {
  std::array<double, 4> map_extent{};
  std::array<float, 2> page_size{};
  std::array<float, 4> page_extent{};
  std::array<float, 4> map_limits{};
  std::array<double, 2> page_shift{}, map_shift{};
  int map_flag = 0, page_flag = 0;
  std::array<double, 2> map_anchor{};
  std::array<float, 2> page_anchor{};
  double map_scale = 0;
};

struct Captures {
  bool root = false;  ///< set up: lists may be made
  std::int32_t list_count = 0;
  std::list<CaptureList> lists;
  CaptureFrame frame;
  /// The list `cap_cov_start_` adds to, and the coverage it adds behind (none: the list's head).
  CaptureList* cursor = nullptr;
  std::optional<std::list<CapturedCoverage>::iterator> position;
  CapturedCoverage* current = nullptr;
  bool undo_ready = false;  ///< a list was made since the last undo
  bool coverage_capture = false;
  SavedView saved;
};

/// The capture of the process.
[[nodiscard]] Captures& captures();

// The switches; a setter answers the value it was given.
[[nodiscard]] int getgcflag_();
int setgcflag_(int value);
[[nodiscard]] int getqtflag_();
int setqtflag_(int value);
[[nodiscard]] int getgvscl_();
int setgvscl_(int value);
// The same switches under the names that the feature drawing uses.
[[nodiscard]] inline int cap_is_on() { return getgcflag_(); }
inline void cap_set_on(int value) { (void)setgcflag_(value); }
[[nodiscard]] inline int cap_get_factor() { return getgvscl_(); }
[[nodiscard]] inline int dlist_active() { return getqtflag_(); }
inline void dlist_set_active(int value) { (void)setqtflag_(value); }

/// The class name of a draw class ("POINT", "ARC", ...); empty for the others.
[[nodiscard]] std::string_view class_name(std::int32_t draw_class);

/// Prepares an empty capture of the world extent on the workstation window; failed, with nothing
/// set up, for an extent of no size, a factor below 1 or a window of no pixels.
Status setupstart_(std::int32_t factor, const std::array<double, 4>& extent);
/// Ends the set-up: the window back to its size, every canvas marked for redrawing.
void setupstop_();

struct NewList {
  Status status = Status::failed;
  std::int32_t identifier = 0;
};
/// A new capture list behind the others; failed without a set-up or for a name above 128.
[[nodiscard]] NewList cap_clist_init_(std::string_view name, std::int32_t draw_class,
                                      std::int32_t selection_class, std::string_view second_name);
/// Discards the list made by the last `cap_clist_init_`; nothing when it is gone already.
void cap_clist_undo_();
// The same under the names of the layer drawing.
[[nodiscard]] inline NewList cap_clist_init(std::string_view name, std::int32_t draw_class,
                                            std::int32_t selection_class,
                                            std::string_view second_name) {
  return cap_clist_init_(name, draw_class, selection_class, second_name);
}
inline void cap_clist_pop() { cap_clist_undo_(); }
void FreeCoverMemory();
void FreeCoverList(CaptureList& list);

/// Starts capturing a coverage into the cursor's list: map and page set for the grid.
[[nodiscard]] Status cap_cov_start_(std::string_view name, std::string_view second_name);
/// 0 and the coverage current for capture, when one of these names is captured in a list of both
/// classes `draw_class`; 1 when none is.
[[nodiscard]] int setcf_(std::string_view name, std::int32_t draw_class,
                         std::string_view second_name);
/// `setcf_` under the name the label writing uses.
[[nodiscard]] inline Status cap_cov_reopen(std::string_view name, std::string_view second_name) {
  return setcf_(name, 1, second_name) == 0 ? Status::ok : Status::failed;
}
/// Ends the coverage's capture: the map and page settings as they were.
void cap_cov_end_();

/// 0 when the coverage is captured, 1 when not.
[[nodiscard]] int giedit_(std::string_view name, std::int32_t draw_class,
                          std::string_view second_name);
/// Draws the feature once more on every display canvas and deletes it from the display lists.
void gidel_(std::string_view name, std::int32_t draw_class, std::string_view second_name,
            std::int32_t record);
/// Renumbers the coverage's features by the aliases: record i becomes `alias(i)` when that is
/// neither 0 nor i.
void gisave_(std::string_view name, std::int32_t draw_class, std::string_view second_name,
             std::int32_t count, const std::function<std::int32_t(std::int32_t)>& alias);
[[nodiscard]] std::array<double, 4> gimape_();

/// The first coverage of these names in a list of both classes `draw_class`.
[[nodiscard]] CapturedCoverage* find_coverage(std::string_view name, std::int32_t draw_class,
                                              std::string_view second_name);
/// That coverage in every list of both classes.
void for_each_coverage(std::string_view name, std::int32_t draw_class, std::string_view second_name,
                       const std::function<void(CapturedCoverage&)>& visit);

}  // namespace zor::drawing::display_lists
