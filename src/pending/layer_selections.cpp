#include "pending/layer_selections.h"

#include <string>

namespace zor {

std::optional<GroupSelection> GBYSEL(std::string_view /*name*/, std::int32_t /*selection_class*/,
                                     std::string_view /*subclass*/, std::int32_t /*op*/) {
  return std::nullopt;
}

std::int32_t LSLRDF(std::string_view /*file*/, std::int32_t /*mode*/) { return -1; }

std::int32_t LSLRDFMRG(std::string_view /*file*/, std::int32_t /*mode*/, std::int32_t /*from*/,
                       std::int32_t /*to*/) {
  return -1;
}

std::int32_t LSLLST(std::string_view /*file*/) { return -1; }

std::int32_t lslsta_readC(std::string_view /*name*/, std::int32_t /*selection_class*/,
                          std::string_view /*subclass*/) {
  return -1;
}

std::int32_t lslnxtC(std::string& /*name*/) { return 1; }

void lslendC() {}

}  // namespace zor
