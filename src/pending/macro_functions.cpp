/*
 * Passes a macro line through unchanged unless it holds the opening delimiter; such a line is
 * reported and refused.
 */
#include "pending/macro_functions.h"

#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

std::string opening_delimiter = "[";

}  // namespace

// The closing delimiter is dropped, since only the opening one is searched for. An empty `open`
// would be found in every line.
void kslsvr_set_delimiters(std::string_view open, std::string_view) { opening_delimiter = open; }

Status kslsvr_evaluate_line(std::string& line) {
  if (line.find(opening_delimiter) == line.npos) return Status::ok;
  NONFTL("Functions are not available.");
  return Status::failed;
}

std::string_view function_forms(int) { return ""; }
std::optional<std::string> KSLGCM(std::string_view) { return std::nullopt; }
std::optional<std::string> KSLSHO(std::string_view) { return std::nullopt; }
std::optional<std::string> FUNRSP(std::string_view, std::string_view, bool) { return std::nullopt; }
std::string FUNDAT(DateForm) { return ""; }

}  // namespace zor::ksl
