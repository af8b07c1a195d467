// The channels of one feature class of a coverage, as the coverage driver opens them, and the
// shapes of its features. Internal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/layers/shapes/shapes.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

struct ClassChannels {
  std::int32_t feature_type = 0;
  Owned<LabelChannel> labels;
  Owned<ArcChannel> arcs;
  Owned<PolygonChannel> polygons;
  Owned<TicChannel> tics;
  Owned<AnnotationChannel> notes;
  Owned<LinkChannel> links;
  Table table;
  std::int32_t count = 0;
  bool opened = false;  ///< whether the class's own channel opened

  /// Polygon scans pass over the universe polygon.
  [[nodiscard]] std::int32_t first_feature() const { return feature_type == 3 ? 2 : 1; }
};

/// The channels of the class; `opened` is false when the class has none here.
[[nodiscard]] ClassChannels CoverLayer_OpenChannels(std::string_view cover,
                                                    std::int32_t feature_type,
                                                    std::string_view subclass);

/// The shape of feature `number`; none for classes without shapes and for a record that cannot
/// be read. A ring arc that cannot be read ends the command.
[[nodiscard]] std::optional<LayerShape> CoverLayer_BuildShape(ClassChannels& channels,
                                                              std::int32_t number);

}  // namespace zor::layers
