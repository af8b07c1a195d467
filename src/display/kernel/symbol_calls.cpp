#include "display/kernel/symbol_calls.h"

#include <vector>

namespace zor::drawing {

SymbolCalls& symbol_calls() {
  static SymbolCalls calls;
  return calls;
}

void allocate_patterns(int count) {
  if (const auto& allocate = symbol_calls().patterns.allocate) allocate(count);
}

int define_pattern(int n, int width, int height, std::span<const std::int32_t> words) {
  const auto& define = symbol_calls().patterns.define;
  if (!define) return 1;
  // The words held the bitmap's bytes as they lay in memory on a little-endian machine.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (const std::int32_t word : words) {
    const auto bits = static_cast<std::uint32_t>(word);
    for (unsigned shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return define(n, width, height, bytes);
}

}  // namespace zor::drawing
