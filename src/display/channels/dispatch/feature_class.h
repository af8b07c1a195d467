// The feature-class codes by which the generic layer addresses a channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::channels {

/// Nodes and COGO points live in the arc channel. A code outside 1 to 13 has no routine.
enum class FeatureClassCode : std::int32_t {
  arc = 1,
  node = 2,
  point = 3,
  tic = 4,
  annotation = 5,
  link = 6,
  section = 7,
  route = 8,
  polygon = 9,
  table = 10,
  group = 11,
  region = 12,
  cogo_point = 13,
  vertex = 14,
};

/// The class's name as the user writes it ("POLYGON"), with "." and the subclass when that is
/// not blank ("SECTION.BUS"); one blank for a code outside 1 to 14.
[[nodiscard]] std::string COD2FC(FeatureClassCode code, std::string_view subclass);

/// The feature-class code of an editor's feature code (as `FC2COD` gives it: 0 tables, 1 points,
/// 2 arcs ... 20 groups); none for a code it does not know.
[[nodiscard]] std::optional<FeatureClassCode> ZEDFEA(std::int32_t editor_code);

}  // namespace zor::channels
