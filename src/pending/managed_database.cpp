/*
 * Resolves no name: both lookups return nullopt, while the describe call returns a single blank.
 */
#include "pending/managed_database.h"

namespace zor {

std::optional<std::string> QLLPTH(std::string_view) { return std::nullopt; }
std::optional<std::string> QLQDBP(std::string_view) { return std::nullopt; }
std::string QLQDES(int, std::string_view, std::string_view, std::string_view, std::string_view) {
  return " ";
}

}  // namespace zor
