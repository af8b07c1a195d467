// The three readers. Each takes every feature of a MOSS file into the coverage under construction
// and into its attribute table, and reports a record that it cannot read.
#pragma once

#include <span>
#include <string_view>

#include "app/mossbridge/attribute_table.h"
#include "app/mossbridge/format.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::moss {

enum class [[nodiscard]] ImportStatus : int {
  ok = 0,
  no_features = 1,
  write_failed = -1,
  bad_record = -3,
};

/// The extent of what a reader puts into the coverage, as the coverage's files give it once they
/// are written, so that they need not be read back for it.
class Extent {
 public:
  void add_arc(std::span<const Point> points) { arcs_.add(BOXFD2(points)); }
  /// An arc by its box, which `MEASUR` or `BOXFD2` gives.
  void add_arc(const Box& box) { arcs_.add(box); }
  void add_label(Point point) { labels_.add(point); }
  /// Of the arcs, widened by the labels.
  [[nodiscard]] Box box() const {
    Box box = arcs_;
    box.add(labels_);
    return box;
  }

 private:
  Box arcs_;
  Box labels_;
};

/// A line of more than 500 points becomes several arcs with one id and name.
ImportStatus moslin(MossReader& in, AttributeTable& table, Extent& extent, std::string_view cover);

/// One record follows each header, whatever its count says.
ImportStatus mospnt(MossReader& in, AttributeTable& table, Extent& extent, std::string_view cover);

/// Each polygon becomes arcs of id 0, a label and a row; row 1 is the universe. Borders that two
/// polygons share are stored twice.
ImportStatus mospol(MossReader& in, AttributeTable& table, Extent& extent, std::string_view cover);

/// What the three share: hands each header to `read_feature` until the file ends or that fails.
/// `report_bad_header` is given the id that follows the last one read.
ImportStatus read_features(MossReader& in, auto read_feature, auto report_bad_header) {
  ImportStatus status = ImportStatus::no_features;
  std::int32_t last_id = 0;
  while (status >= ImportStatus::ok) {
    const auto header = in.read_header();
    if (header.error() == File::Read::end) break;
    if (!header) {
      report_bad_header(last_id + 1);
      return ImportStatus::bad_record;
    }
    last_id = header->id;
    status = read_feature(*header);
  }
  return status;
}

}  // namespace zor::moss
