/*
 * Takes the feature records from the stream one at a time and hands each to the tables of its
 * kind, and areas also to the polygon output. The header's counts decide beforehand which of these
 * outputs exist, and its feature count decides how many records are read. Outputs are closed only
 * after the last record.
 */
#include "app/slfbridge/import/feature_pass.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/slfbridge/import/area_output.h"
#include "app/slfbridge/import/feature_tables.h"

namespace zor::slf {
namespace {

constexpr std::array kinds{FeatureKind::point, FeatureKind::line, FeatureKind::area};

void slf_read_feature(Stream& in, Feature& feature) {
  feature.id = slf_read_int(in, width::id);
  feature.kind = FeatureKind{slf_read_chars(in, 1).front()};
  const std::size_t groups = checked_count(slf_read_int(in, width::group_count));
  feature.attributes = slf_read_chars(in, groups * width::attribute_group);
  // The columns up to the code are kept as texts: the first feature's common part in the header
  // file, every code in its table.
  const std::string_view texts =
      std::string_view(feature.attributes).substr(0, feature_code_columns.last);
  // The offset found starts at 0 and the message counts columns from 1, so a bad first byte is
  // reported as column 1.
  if (const auto at = control_character_in(texts)) {
    fail_stream("Column %1% of feature %2% holds the byte %3%, which no text has", *at + 1,
                feature.id, byte_text(texts[*at]));
  }
  feature.segments.clear();
  for (auto left = checked_count(slf_read_int(in, width::segment_count)); left > 0; --left) {
    const Direction direction{slf_read_chars(in, 1).front()};
    feature.segments.push_back({direction, slf_read_int(in, width::id)});
  }
}

// The number is how many features were read before the failure, so trouble in the first record
// reports 0.
[[noreturn]] void fail_to_read(std::int64_t features_before) {
  fail("Error reading SLF feature < %1% >", features_before);
}

}  // namespace

FeaturesRead read_features(Stream& in, const Header& header, Theme theme, const Covers& covers,
                           const SegmentShapes& shapes) {
  std::optional<AreaOutput> areas;
  if (header.counts.areas > 0) {
    areas.emplace(covers.main, shapes, expected_count(in, header.counts.areas));
  }
  std::map<FeatureKind, FeatureTables> tables;
  for (const FeatureKind kind : kinds) {
    if (header.counts.of(kind) > 0) tables.try_emplace(kind, covers.of(kind), kind, theme);
  }

  FeaturesRead read;
  Feature feature;
  for (std::int64_t before = 0; before < header.feature_count; ++before) {
    try {
      slf_read_feature(in, feature);
    } catch (const UnreadableFile&) {
      // Only failures of reading the record are caught here; those of the writers further down
      // keep their own messages.
      fail_to_read(before);
    }
    if (before == 0) read.common_part = common_part_columns.of(feature.attributes);
    if (std::ranges::find(kinds, feature.kind) == kinds.end()) {
      fail("Unknown SLF feature type < %1% >", static_cast<char>(feature.kind));
    }
    if (!tables.contains(feature.kind)) {
      // The header's counts decide which tables there are.
      INFORM("The DSI record counts no %1% features, but feature %2% is one",
             kind_name(feature.kind), feature.id);
      fail_to_read(before);
    }
    tables.at(feature.kind).add(feature);
    // Counts what was read, which may differ from the header: one that announces 3 lines and 1
    // area is accepted with 2 of each.
    ++read.counts.of(feature.kind);
    // An area gets this far only if the header counts areas, and then `areas` was set.
    if (feature.kind == FeatureKind::area) areas->slf_write_area_feature(feature);
  }

  for (auto& [kind, of_kind] : tables)
    of_kind.close();
  if (areas) areas->close();
  return read;
}

}  // namespace zor::slf
