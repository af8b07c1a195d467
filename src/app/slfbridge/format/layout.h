// The layout of an SLF file; docs/slf.md shows it whole.
//
// A file is a run of blocks without line ends: the header record, then the blocks of the segments,
// the features and the texts. Within a kind, records follow each other without separators and run
// on from block to block. Segments hold all the geometry, and features list their segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/text.h"

namespace zor::slf {

/// Of a segment or a feature. Wide enough for any sum of a coverage's ids.
using Id = std::int64_t;

/// A range of columns, counted from 1.
struct Columns {
  std::size_t first = 1;
  std::size_t last = 0;

  [[nodiscard]] constexpr std::size_t width() const { return last + 1 - first; }

  /// As much of these columns as `record` has.
  [[nodiscard]] constexpr std::string_view of(std::string_view record) const {
    return columns(record, first, width());
  }

  /// Overwrites these columns of `record` with `text`, cut or blank-filled on the right. A record
  /// that ends within them grows; one that ends before them is refused.
  void put(std::string& record, std::string_view text) const {
    const std::size_t at = first - 1;
    if (at > record.size()) throw std::out_of_range("Columns beyond the end of a record");
    const std::string_view kept = text.substr(0, width());
    if (record.size() < at + width()) record.resize(at + width());
    std::char_traits<char>::move(record.data() + at, kept.data(), kept.size());
    std::char_traits<char>::assign(record.data() + at + kept.size(), width() - kept.size(), ' ');
  }

  friend constexpr bool operator==(Columns, Columns) = default;
};

inline constexpr std::size_t block_length = 1980;
inline constexpr char block_fill = '\x7f';

inline constexpr std::string_view header_tag = "DSI";
inline constexpr std::string_view segment_tag = "SEG";
inline constexpr std::string_view feature_tag = "FEA";
inline constexpr std::string_view text_tag = "TXT";

/// The widths of the fields of blocks and records.
namespace width {
inline constexpr std::size_t tag = 3;
inline constexpr std::size_t sequence_number = 5;
inline constexpr std::size_t used_length = 5;  ///< Text blocks only: the last column with data.
inline constexpr std::size_t id = 6;
inline constexpr std::size_t reference_count = 2;
inline constexpr std::size_t point_count = 5;
inline constexpr std::size_t coordinate = 6;
inline constexpr std::size_t group_count = 2;
inline constexpr std::size_t attribute_group = 40;
inline constexpr std::size_t segment_count = 3;
inline constexpr std::size_t feature_code = 5;
inline constexpr std::size_t project_name = 26;
inline constexpr std::size_t text_description = 150;
inline constexpr std::size_t roughness_count = 3;
inline constexpr std::size_t roughness_id = 2;
inline constexpr std::size_t roughness_description = 100;
}  // namespace width

inline constexpr std::size_t most_segments_per_feature = 999;
inline constexpr std::size_t most_roughness_types = 99;
inline constexpr std::string_view roughness_title = "SURFACE ROUGHNESS INFORMATION";

/// The attributes of a feature begin with the part that is common to all features of a file.
inline constexpr Columns common_part_columns{1, 40};
inline constexpr Columns feature_code_columns{41, 45};

enum class FeatureKind : char { point = 'P', line = 'L', area = 'A' };

/// As the messages name the kind.
[[nodiscard]] constexpr std::string_view kind_name(FeatureKind kind) {
  if (kind == FeatureKind::point) return "point";
  return kind == FeatureKind::line ? "line" : "area";
}

/// The tables of a coverage that carry the features of one kind, by their extensions.
struct KindTables {
  std::string_view codes;  ///< A row for each feature.
  std::string_view joins;  ///< A row for each point, arc or polygon of a feature.
};

[[nodiscard]] constexpr KindTables tables_of(FeatureKind kind) {
  if (kind == FeatureKind::point) return {"XCODE", "XJOIN"};
  return kind == FeatureKind::line ? KindTables{"ACODE", "AJOIN"} : KindTables{"PCODE", "PJOIN"};
}

inline constexpr std::string_view feature_id_item = "FEAT-ID";
inline constexpr std::string_view feature_code_item = "FEACODE";
inline constexpr std::string_view description_item = "DESCR";

/// How a feature uses a segment.
enum class Direction : char {
  forward = 'F',
  reversed = 'R',
  polygon_forward = 'D',  ///< Begins a further polygon of an area feature.
  polygon_reversed = 'E',
  island_forward = 'I',  ///< Begins an island.
  island_reversed = 'J',
};

struct SegmentUse {
  Direction direction;
  Id segment;
};

/// A number as the header and the attributes are read: leading blanks are passed over, the reading
/// stops at the first character that does not fit, and no number at all is 0.
[[nodiscard]] double lenient_real(std::string_view text);
/// As `lenient_real`, but nothing for a number that is not finite ("nan", "inf") or beyond a
/// double, which is damage rather than 0.
[[nodiscard]] std::optional<double> finite_real(std::string_view text);
[[nodiscard]] std::int32_t lenient_integer(std::string_view text);

}  // namespace zor::slf
