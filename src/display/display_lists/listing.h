// The services around the captured drawing that the command layer and the selection code use:
// listing the capture lists with their display state, showing and hiding them for the redraw, and
// marking captured features drawn as the selection sets of their coverages say.
//
//   (void)SetListFlag(3, 0);           // list 3 hidden from the next redraw
//   SyncCoverageSelections("roads", 2, "");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/status.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::display_lists {

/// Where the sync reads selections; the selection sets once their start-up has run, and until
/// then no selection, so every feature is drawn.
struct SelectionSource {
  std::function<SelectionCounts(std::string_view coverage, std::int32_t selection_class,
                                std::string_view subclass)>
      counts = [](std::string_view, std::int32_t, std::string_view) { return SelectionCounts{}; };
  std::function<std::int32_t()> next = [] { return 0; };
};
[[nodiscard]] SelectionSource& selection_source();

/// "%d %s %s.%s %s," for each list (identifier, coverage, class name, second name, ON or OFF), or
/// "%d %s %s %s," without a second name.
[[nodiscard]] std::string ListCapturedFeature();
/// The same for the shown lists, without the state word.
[[nodiscard]] std::string ListCapturedFeatureShort();
/// One information message for each list (shown lists only for the short form).
void PrintCapturedFeature();
void PrintCapturedFeatureShort();

void SetAllListFlags(std::int32_t value);
/// Sets the display flag of the first list with the identifier; failed when none has it.
[[nodiscard]] Status SetListFlag(std::int32_t identifier, std::int32_t value);
[[nodiscard]] Status FindCaptureList(std::int32_t identifier);

/// Every feature of every captured coverage drawn.
void SelectAllCaptured();
/// In every list of the selection class, every feature of the first coverage of the names drawn.
void SelectCapturedCoverage(std::string_view name, std::int32_t selection_class,
                            std::string_view second_name);
/// Every captured coverage follows its selection set.
void SyncAllSelections();
/// In every list of the selection class, the first coverage of the names follows its selection.
void SyncCoverageSelections(std::string_view name, std::int32_t selection_class,
                            std::string_view second_name);

}  // namespace zor::drawing::display_lists
