// The current selection of the map display: which features of a coverage's class, or records of a
// table, are selected, made current for drawing and walked one by one. Every set made current is
// recorded in the scratch selection file of the runtime's selection state (`selcmn`), which the
// selection commands change through `SELWRT`.
//
//   SELINI();
//   const auto counts = SELMEM("roads", 2, "");
//   for (auto arc = SELNXT(); arc != 0; arc = SELNXT()) draw(arc);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {

/// The selection class codes, the runtime's feature classes apart from these two.
inline constexpr std::int32_t cogo_point_class = 10;
inline constexpr std::int32_t first_invalid_class = 100;

/// The class a code stands for, a negative code asking for the window restriction of its
/// absolute value. The lowest code, which has no 32-bit absolute value, stands for no valid class.
[[nodiscard]] constexpr std::int32_t absolute_class(std::int32_t code) {
  if (code == std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::max();
  return code < 0 ? -code : code;
}

enum class SelectStatus : std::int32_t {
  ok = 0,
  failed = -1,  ///< A refused class, or no scratch file could be made.
};

/// What `SELSAV` keeps and `SELRST` puts back.
struct SavedSelection {
  std::string key;
  std::int32_t selection_class = 0;
  std::int32_t set_number = 0;
  std::string subclass;
  SelectionCounts counts;
  Box window;
  bool window_restricted = false;
  std::int32_t scan_position = 1;
};

/// What a recorded set tells the display lists; installed by their start-up.
struct SelectionHooks {
  std::function<bool()> display_lists_active;
  std::function<void(std::string_view key, std::int32_t selection_class, std::string_view subclass)>
      sync_display_lists;
};
[[nodiscard]] SelectionHooks& selection_hooks();

/// Whether a scratch file that cannot be made is reported always, or only while messages are on.
enum class CreationReport { always, with_messages };
/// Opens the scratch selection file unless it is open; "Cannot create temporary selection file."
/// when it cannot be made, as `report` says.
[[nodiscard]] bool open_scratch_file(CreationReport report = CreationReport::always);
/// Closes and deletes the scratch selection file when one is open.
void delete_scratch_file();
/// Makes a recorded slot's bitmap the current one; one that cannot be read is FATAL `failure`.
void read_slot_bitmap(std::int32_t slot, std::string_view failure);
/// No current set: blank key, class 0, no counts, set number 0.
void clear_current_set();

/// The state of a process that has made no selection, and no sort orders or group rules.
void SELINI();
/// Deletes the scratch selection file and frees the bitmap.
void SELEND();
/// Messages on for 0, off for anything else.
void SELGAG(std::int32_t flag);
void SELOPR(std::int32_t code);

/// Whether a feature is selected: always, while no selection is active.
[[nodiscard]] bool QSELCT(std::int32_t feature);
/// The next selected feature of the current set, in sort order when one is active; 0 at the end.
[[nodiscard]] std::int32_t SELNXT();
/// Records the current set in its slot of the scratch selection file, while one is active.
void SELWRT();

/// Makes the set of a class current, recording it all selected (`total` >= 0) or none selected
/// (`total` < 0) when it was never recorded. A class of 100 or more is refused, changing nothing.
[[nodiscard]] SelectStatus SELRD2(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::int32_t total);
/// Makes a set current for drawing, with the scan at its first feature. A set never recorded
/// counts as wholly selected, and reports 0 of 0. A negative class stands for its absolute value.
[[nodiscard]] SelectionCounts SELMEM(std::string_view name, std::int32_t selection_class,
                                     std::string_view subclass);
[[nodiscard]] inline SelectionCounts SELGET(std::string_view name, std::int32_t selection_class) {
  return SELMEM(name, selection_class, "");
}

[[nodiscard]] SavedSelection SELSAV();
/// Makes the saved set current again, recording it anew when it was deleted since, then puts back
/// its counts, window and scan position.
void SELRST(const SavedSelection& saved);

/// The count line of a set: "roads arcs : 5 of 9 selected." and its kin.
[[nodiscard]] std::string SELMTX(std::string_view name, std::int32_t selection_class,
                                 std::string_view subclass, SelectionCounts counts);
/// The count line as information, while messages are on.
void SELMSG(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            SelectionCounts counts);

}  // namespace zor::drawing::selections
