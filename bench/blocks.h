// A coverage of city blocks for the SDTS benchmarks: ready for an export.
#pragma once

#include <string>

namespace zor::bench {

/// Squares of 100 metres, `count` by `count`, every edge an arc of 20 points, with a named polygon
/// in each, polygon and line topology, and a UTM projection.
void draw_blocks(const std::string& cover, int count);

/// The size of the files in a directory.
[[nodiscard]] double megabytes_in(const std::string& directory);

}  // namespace zor::bench
