/*
 * Keeps one table of symbol library routines, built on first use and shared by its callers, and
 * forwards the dicing and pattern calls through it. Each forwarder looks up its entry at call
 * time, so a routine installed later takes effect on the next call. An empty entry is tested
 * first, because calling an empty std::function throws.
 */
#include "display/kernel/symbol_calls.h"

#include <vector>

namespace zor::drawing {

SymbolCalls& symbol_calls() {
  static SymbolCalls calls;
  return calls;
}

int dice_start() {
  const auto& start = symbol_calls().dicing.start;
  return start ? start() : 0;
}

int dice_add(float x, float y) {
  const auto& add = symbol_calls().dicing.add;
  return add ? add(x, y) : 0;
}

int dice_close() {
  const auto& close = symbol_calls().dicing.close;
  return close ? close() : 0;
}

int dice_fill(std::int32_t limit) {
  const auto& fill = symbol_calls().dicing.fill;
  return fill ? fill(limit) : 0;
}

void dice_release() {
  if (const auto& release = symbol_calls().dicing.release) release();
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
    // Shifting gives the low byte first on any machine: 0x04030201 yields 1, 2, 3, 4.
    for (unsigned shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return define(n, width, height, bytes);
}

}  // namespace zor::drawing
