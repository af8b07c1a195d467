/*
 * Walks the shared capture lists in their stored order to describe them, set their display flags
 * and mark features drawn. The full and short listings differ by one form value, which decides
 * both which lists appear and whether the state word is added. Selection syncing asks the
 * replaceable selection source for counts first, then steps through its records, so the two calls
 * belong together.
 */
#include "display/display_lists/listing.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "display/display_lists/capture_lists.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::display_lists {
namespace {

enum class Form { full, shown };

std::string entry(const CaptureList& list, Form form) {
  const std::string_view kind = class_name(list.draw_class);
  std::string text =
      list.second_name.empty()
          ? fmt::format("{} {} {}", list.identifier, list.name, kind)
          : fmt::format("{} {} {}.{}", list.identifier, list.name, kind, list.second_name);
  // Just the value 1 counts as shown: a flag set to 2 prints OFF here and drops the list from the
  // short form.
  if (form == Form::full) text += list.display == 1 ? " ON" : " OFF";
  return text;
}

bool listed(const CaptureList& list, Form form) { return form == Form::full || list.display == 1; }

std::string listing(Form form) {
  std::string text;
  // The comma follows the last entry too, and with no list to show the text is empty.
  for (const CaptureList& list : captures().lists)
    if (listed(list, form)) text += entry(list, form) + ",";
  return text;
}

void print(Form form) {
  for (const CaptureList& list : captures().lists)
    if (listed(list, form)) informC(entry(list, form));
  std::fflush(stdout);
}

/// The coverage's features drawn as its selection set says.
void follow_selection(DisplayList& list, std::string_view name, std::int32_t selection_class,
                      std::string_view second_name) {
  SelectionSource& source = selection_source();
  const SelectionCounts counts = source.counts(name, selection_class, second_name);
  // No selection set and a full selection both draw everything: 0 of 0 or 5 of 5 marks all, 2 of 5
  // marks those two, and 0 of 5 leaves none drawn.
  if (counts.total == 0 || (counts.selected > 0 && counts.selected == counts.total)) {
    SetAllSelections(list, 1);
    return;
  }
  SetAllSelections(list, 0);
  if (counts.selected == 0) return;
  // The source's next takes no name, so the loop depends on the counts call above having named the
  // coverage. Record 0 ends it.
  for (std::int32_t record = source.next(); record != 0; record = source.next())
    (void)SelectFeature(list, record);
}

/// The first coverage of the names in each list of the selection class.
template <typename Visit>
void each_in_class(std::string_view name, std::int32_t selection_class,
                   std::string_view second_name, Visit visit) {
  for (CaptureList& list : captures().lists) {
    if (list.selection_class != selection_class) continue;
    const auto found = std::ranges::find_if(list.coverages, [&](const CapturedCoverage& c) {
      return c.name == name && c.second_name == second_name;
    });
    // If the first match has no display list, this capture list is passed over; a later coverage
    // of the same names is not tried.
    if (found != list.coverages.end() && found->display_list) visit(*found->display_list);
  }
}

}  // namespace

SelectionSource& selection_source() {
  // Built on the first call and shared from then on, so replacing its members through the
  // reference changes what later syncs read.
  static SelectionSource source;
  return source;
}

std::string ListCapturedFeature() { return listing(Form::full); }
std::string ListCapturedFeatureShort() { return listing(Form::shown); }
void PrintCapturedFeature() { print(Form::full); }
void PrintCapturedFeatureShort() { print(Form::shown); }

void SetAllListFlags(std::int32_t value) {
  for (CaptureList& list : captures().lists)
    list.display = value;
}

Status SetListFlag(std::int32_t identifier, std::int32_t value) {
  for (CaptureList& list : captures().lists) {
    if (list.identifier != identifier) continue;
    // Stops at the first match, so a second list with the same identifier keeps its flag.
    list.display = value;
    return Status::ok;
  }
  return Status::failed;
}

Status FindCaptureList(std::int32_t identifier) {
  const auto& lists = captures().lists;
  return status_of(std::ranges::any_of(
      lists, [identifier](const CaptureList& list) { return list.identifier == identifier; }));
}

void SelectAllCaptured() {
  for (CaptureList& list : captures().lists)
    for (CapturedCoverage& coverage : list.coverages)
      if (coverage.display_list) SetAllSelections(*coverage.display_list, 1);
}

void SelectCapturedCoverage(std::string_view name, std::int32_t selection_class,
                            std::string_view second_name) {
  each_in_class(name, selection_class, second_name,
                [](DisplayList& list) { SetAllSelections(list, 1); });
}

void SyncAllSelections() {
  for (CaptureList& list : captures().lists)
    for (CapturedCoverage& coverage : list.coverages)
      if (coverage.display_list)
        follow_selection(*coverage.display_list, coverage.name, list.selection_class,
                         list.second_name);
}

void SyncCoverageSelections(std::string_view name, std::int32_t selection_class,
                            std::string_view second_name) {
  each_in_class(name, selection_class, second_name, [&](DisplayList& list) {
    follow_selection(list, name, selection_class, second_name);
  });
}

}  // namespace zor::drawing::display_lists
