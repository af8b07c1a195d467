// The feature blocks: one record for each row of a code table that has a feature code and segments.
#pragma once

#include <string_view>

#include "app/slfbridge/export/block_writer.h"
#include "app/slfbridge/export/index.h"

namespace zor::slf {

class FeatureWriter {
 public:
  FeatureWriter(File& file, const Index& index, std::string_view common_part);

  // Each writes the features of one code table and tells their number.
  [[nodiscard]] std::int64_t FEAPNT(std::string_view cover) {
    return write(cover, FeatureKind::point);
  }
  [[nodiscard]] std::int64_t FEALIN(std::string_view cover) {
    return write(cover, FeatureKind::line);
  }
  [[nodiscard]] std::int64_t FEAPOL(std::string_view cover) {
    return write(cover, FeatureKind::area);
  }

  /// Writes the last block.
  void FEAEND() { blocks_.finish(); }

 private:
  std::int64_t write(std::string_view cover, FeatureKind kind);
  void FEAADD(Id feature, FeatureKind kind, std::string_view attributes,
              std::span<const FeatureSegment> uses);

  BlockWriter blocks_;
  const Index& index_;
  std::string_view common_part_;
};

}  // namespace zor::slf
