// The segment blocks: one record for each label and arc that a converted feature uses.
#pragma once

#include <span>
#include <string_view>

#include "app/slfbridge/export/block_writer.h"
#include "app/slfbridge/export/index.h"
#include "app/slfbridge/format/coordinates.h"

namespace zor::slf {

class SegmentWriter {
 public:
  SegmentWriter(File& file, const Index& index, const Lattice& lattice);

  void SEGPNT(std::string_view point_cover);
  void SEGARC(const ArcIds& arcs);

  /// Writes the last block and tells the number of segments.
  [[nodiscard]] std::int64_t SEGEND();

 private:
  void SEGADD(Id segment, std::span<const FeatureReference> features,
              std::span<const Point> points);

  BlockWriter blocks_;
  const Index& index_;
  Lattice lattice_;
  std::int64_t segments_ = 0;
  std::int64_t mirrored_points_ = 0;
};

}  // namespace zor::slf
