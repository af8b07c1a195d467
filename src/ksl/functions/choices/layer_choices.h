// [GETDEFLAYERS], [GETDATALAYER] and [GETLAYERCOLS]: a defined layer of a feature class and a
// source, a data layer of a database, or a column of a layer, picked from a pop-up. Form fields
// with DEFLAYERS, DATALAYER and LAYERCOLS lists use the same parse and the same lists. No
// database offers data layers here: that list is always empty.
//
//   if (const auto request = FUNALAYERS(arguments)) names = FUNLLD(request->feature_class, ...);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "support/result.h"

namespace zor::ksl {

/// What [GETDEFLAYERS {class} {source}] asks for: the words as written, blank for -ALL and #.
/// The options sort by default; the pop-up of the function itself offers the list as it comes,
/// a form's field of defined layers by them.
struct LayerRequest {
  std::string feature_class;
  std::string source;
  ChoiceFlags flags;
};

/// The class and source words; a word of neither gives its argument number, more than two
/// words `argument_count`.
[[nodiscard]] Result<LayerRequest, FunctionStatus> FUNALAYERS(const Arguments& arguments);

/// The defined layers of a class and source, in the order of their definition.
[[nodiscard]] std::vector<std::string> FUNLLD(std::string_view feature_class,
                                              std::string_view source);
/// The columns of a layer; none when the layer is unknown.
[[nodiscard]] std::vector<std::string> FUNLLC(std::string_view layer);
/// The data layers of a database.
[[nodiscard]] std::vector<std::string> FUNLDL(std::string_view database);

/// Whether a typed name is in the list of defined layers of a class and source: 0, else -1.
[[nodiscard]] std::int32_t FUNVLD(std::string_view feature_class, std::string_view source,
                                  std::string_view name);
/// Hands the form manager's layer request on to the server layers, which take none here.
void FUNLYX(std::string_view request);

/// The bodies of [GETDEFLAYERS], [GETDATALAYER] and [GETLAYERCOLS]: the entry picked, or empty.
[[nodiscard]] Answer FUNLAYERS(const Arguments& arguments);
[[nodiscard]] Answer FUNDATALAYERS(const Arguments& arguments);
[[nodiscard]] Answer FUNLAYERCOLS(const Arguments& arguments);

}  // namespace zor::ksl
