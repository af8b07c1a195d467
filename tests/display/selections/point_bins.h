// A bin index of a coverage's points with every point in the root node, as bin files hold it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/bytes.h"

namespace zor::drawing::selections::test {

/// Point k of `points` is feature k + 1.
inline void index_points(std::string_view cover,
                         const std::vector<std::pair<double, double>>& points, const Box& extent) {
  const auto total = static_cast<std::int32_t>(points.size());
  std::string node_table;
  std::string items;
  ByteWriter table(node_table, std::endian::big);
  table.write<std::uint32_t>(2);
  table.write<std::uint32_t>(static_cast<std::uint32_t>(total));
  ByteWriter out(items, std::endian::big);
  // Scales to 0..255, dropping the fraction: 5 in an extent of 0 to 10 gives 127. Points outside
  // land on the edge cell; the extent must have nonzero width and height, as the division is by
  // its size.
  const auto grid = [](double v, double low, double high) {
    return static_cast<std::uint32_t>(std::clamp((v - low) * 255 / (high - low), 0.0, 255.0));
  };
  std::int32_t id = 0;
  for (const auto& [px, py] : points) {
    const auto x = grid(px, extent.xmin, extent.xmax);
    const auto y = grid(py, extent.ymin, extent.ymax);
    // The point's cell is written twice, as a box whose low and high corners coincide: x 127, y
    // 255 packs to 0x7fff7fff. The clamp keeps each value within its byte.
    out.write<std::uint32_t>(x << 24 | y << 16 | x << 8 | y);
    out.write<std::int32_t>(++id);
  }
  auto file = VCREAT(ANAME(cover, PathCode::point_index), 0);
  // A failed assertion returns only from this helper; the calling test runs on unless it checks
  // for fatal failures.
  ASSERT_TRUE(file);
  UserHeader header{total};
  const std::array<double, 4> corners{extent.xmin, extent.ymin, extent.xmax, extent.ymax};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto bits = std::bit_cast<std::uint64_t>(corners[i]);
    // High half first, whatever the host's byte order. Word 0 keeps the count, so corner 3, ymax,
    // fills words 7 and 8.
    header[1 + 2 * i] = static_cast<std::int32_t>(bits >> 32);
    header[2 + 2 * i] = static_cast<std::int32_t>(bits & 0xffffffffU);
  }
  ASSERT_EQ(VHEADW(*file, header), Status::ok);
  ASSERT_EQ(VWRITE(*file, node_table), Status::ok);
  ASSERT_EQ(VWRITE(*file, items), Status::ok);
  ASSERT_EQ(file.close(), Status::ok);
}

}  // namespace zor::drawing::selections::test
