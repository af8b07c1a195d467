/*
 * Turns drawing status codes into message text and reports how many features a stored selected set
 * holds. Codes are looked up in one constant table, and the reporting call passes on only what
 * that lookup finds. The selection query is separate and tells a refused class apart from an
 * absent set.
 */
#include "display/features/drawing_errors.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/vkbase/messages.h"

namespace zor::drawing::features {
namespace {

using enum DrawingStatus;

constexpr std::array<std::pair<DrawingStatus, std::string_view>, 20> error_texts{{
    {kernel_error, "VGK Error"},
    {too_few_points, "Invalid number of points in ARC"},
    {arc_access, "Error accessing ARC file"},
    {label_access, "Error accessing label file"},
    {arc_not_in_polygon, "ARC not part of desired polygon"},
    {wrong_centroid, "Centroid from wrong polygon"},
    {invalid_symbol, "Arcs Cannot Be Plotted/&Invalid Symbol Number"},
    {no_coverage, "Cannot find coverage"},
    {no_arc_file, "Cannot open ARC file"},
    {no_arcs, "No arcs within ARC file"},
    {no_tic_file, "Cannot open tic file"},
    {no_label_file, "Cannot open label file"},
    {no_nct_file, "Cannot open NCT file"},
    {no_alt_file, "Cannot open ALT file"},
    {no_polygon_file, "Cannot open PAL file"},
    {no_centroid_file, "Cannot open centroid file"},
    {no_code_table, "Cannot open codetable file"},
    {no_topology, "No topology found for coverage"},
    {poorly_formed, "Poorly formed coverage file (internal errors)"},
    {bad_tic_file, "Bad TIC file"},
}};
static_assert(std::ranges::is_sorted(error_texts, {},
                                     &std::pair<DrawingStatus, std::string_view>::first));

constexpr std::int32_t first_unclassed = 100;

}  // namespace

std::optional<std::string_view> drawing_error_text(std::int32_t code) {
  // The cast is valid even for a number that names no enumerator, since the enum's underlying type
  // is fixed; such a code simply matches no entry. So 3010 finds its text, while 0, -1 and 5 run
  // to the end.
  const auto* found = std::ranges::find(error_texts, static_cast<DrawingStatus>(code),
                                        &std::pair<DrawingStatus, std::string_view>::first);
  if (found == error_texts.end()) return std::nullopt;
  return found->second;
}

void ERRMSG(std::int32_t code) {
  // Codes without an entry, such as the negative statuses, pass silently, so callers can hand over
  // a status unchecked.
  if (const auto text = drawing_error_text(code)) NONFTL(*text);
}

std::optional<SelectionCounts> SELSHW(std::string_view name, std::string_view subclass,
                                      std::int32_t selection_class) {
  if (selection_class >= first_unclassed) {
    NONFTL("Invalid feature class code (SELSHW)");
    return std::nullopt;
  }
  // An absent set becomes counts of 0 and 0, so an empty result from this function means only a
  // refused class.
  return SELDSC(name, FeatureClass{selection_class}, subclass).value_or(SelectionCounts{});
}

}  // namespace zor::drawing::features
