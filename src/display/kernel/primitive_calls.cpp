/*
 * Keeps one set of installable callbacks, created on first use, and forwards each request to its
 * callback when one is set.
 */
#include "display/kernel/primitive_calls.h"

namespace zor::drawing {

PrimitiveCalls& primitive_calls() {
  static PrimitiveCalls calls;
  return calls;
}

void set_tile_panel(std::int32_t tile, std::int32_t on) {
  if (const auto& call = primitive_calls().tile_panel) call(tile, on);
}

void device_escape(std::int32_t code, std::string_view text) {
  if (const auto& call = primitive_calls().device_escape) call(code, text);
}

}  // namespace zor::drawing
