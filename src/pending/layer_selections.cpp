/*
 * Routes the layer scan calls through one shared table of functions, each with a fallback for when
 * it is unset. The group selection and selection file calls bypass the table and always fail. With
 * an empty table a scan fails at its start and yields no coverage.
 */
#include "pending/layer_selections.h"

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

// One table serves the whole process, so a function set here stays in force until it is replaced
// or cleared.
LayerScans& layer_scans() {
  static LayerScans calls;
  return calls;
}

std::int32_t LSLSTA(std::string_view layer, std::int32_t feature_class, std::string_view subclass) {
  const auto& call = layer_scans().start;
  // The test matters because calling an empty std::function throws std::bad_function_call.
  return call ? call(layer, feature_class, subclass) : -1;
}

std::int32_t LSLSTA_ADD(std::string_view layer, std::int32_t feature_class,
                        std::string_view subclass) {
  const auto& call = layer_scans().add;
  return call ? call(layer, feature_class, subclass) : -1;
}

std::int32_t LSLNXT(std::string& coverage) {
  const auto& call = layer_scans().next;
  // The fallback is non-zero, so a loop that runs while the answer is 0 ends at once, and
  // `coverage` keeps its old value.
  return call ? call(coverage) : -1;
}

void LSLEND() {
  // An unset call is skipped, so ending a scan that never started does no harm.
  if (const auto& call = layer_scans().end) call();
}

void LSLCTIMODE() {
  if (const auto& call = layer_scans().cross_tile_mode) call();
}

void LIBMAPE_F() {
  if (const auto& call = layer_scans().map_extent) call();
}

std::int32_t LSLEQS(std::string_view expression, std::int32_t feature_class,
                    std::string_view subclass, std::int32_t op) {
  const auto& call = layer_scans().preselect;
  return call ? call(expression, feature_class, subclass, op) : -1;
}

bool LSLQSL() {
  const auto& call = layer_scans().preselected;
  // Unlike the other fallbacks this one is permissive: without a preselection no coverage is
  // filtered out.
  return call ? call() : true;
}

LayerCounts LSLCNT(std::string_view layer, std::int32_t feature_class, std::string_view subclass) {
  const auto& call = layer_scans().count;
  // The fallback is a zero selected count and a zero total, with no separate sign of failure.
  return call ? call(layer, feature_class, subclass) : LayerCounts{};
}

}  // namespace zor
