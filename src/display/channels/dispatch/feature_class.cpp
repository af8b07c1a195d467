/*
 * Translates between feature-class codes, their written names and the editor's own feature codes.
 * Both directions work from constant tables: the names are indexed by the class code, and the
 * editor codes are searched pair by pair. A code that a table does not hold gives a blank name or
 * no class, never an error.
 */
#include "display/channels/dispatch/feature_class.h"

#include <array>
#include <utility>

#include "support/text.h"

namespace zor::channels {
namespace {

/// By code from 1.
constexpr std::array<std::string_view, 14> class_names{
    "ARC",   "NODE",    "POINT", "TIC",   "ANNO",   "LINK",      "SECTION",
    "ROUTE", "POLYGON", "DABL",  "GROUP", "REGION", "COGOPOINT", "VERTEX",
};

/// The editor's feature codes and the classes they stand for.
constexpr std::array<std::pair<std::int32_t, FeatureClassCode>, 14> editor_codes{{
    {0, FeatureClassCode::table},
    {1, FeatureClassCode::point},
    {2, FeatureClassCode::arc},
    {3, FeatureClassCode::polygon},
    {4, FeatureClassCode::node},
    {5, FeatureClassCode::tic},
    {6, FeatureClassCode::annotation},
    {7, FeatureClassCode::section},
    {8, FeatureClassCode::route},
    {9, FeatureClassCode::link},
    {10, FeatureClassCode::cogo_point},
    {11, FeatureClassCode::region},
    {13, FeatureClassCode::vertex},
    {20, FeatureClassCode::group},
}};

}  // namespace

std::string COD2FC(FeatureClassCode code, std::string_view subclass) {
  const auto number = static_cast<std::int32_t>(code);
  // The range is tested on the signed number, before it becomes an index, so zero and negative
  // codes stop here as well.
  if (number < 1 || number > static_cast<std::int32_t>(class_names.size())) return " ";
  std::string name(class_names[number - 1]);
  // The subclass keeps its letter case; only the blanks around it go.
  if (!is_blank(subclass)) name += "." + std::string(trim(subclass));
  return name;
}

std::optional<FeatureClassCode> ZEDFEA(std::int32_t editor_code) {
  // Searched rather than indexed because the editor codes have gaps: 12 and 14 to 19 give none.
  for (const auto& [editor, code] : editor_codes) {
    if (editor == editor_code) return code;
  }
  return std::nullopt;
}

}  // namespace zor::channels
