// The description of a coverage that is kept for the process, from which the macro language
// answers the DSC$ variables by their traditional codes. It is zero until a coverage has been
// described here or the description has come with the macro environment.
//
//   keep_description(cover);
//   const auto arcs = RPTINT(CoverageCount::arcs);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "general/describe/coverage_gathering.h"

namespace zor::describe {

/// The whole numbers, by their traditional codes. 17 and 18 are not used.
enum class CoverageCount {
  arcs = 1,
  nodes = 2,
  segments = 3,
  polygons = 4,
  tics = 5,
  labels = 6,
  annotations = 7,
  polygon_bytes = 8,
  arc_bytes = 9,
  point_bytes = 10,
  edited = 11,
  links = 12,
  polygon_topology = 13,
  fuzzy_verified = 14,
  dangle_verified = 15,
  precision = 16,  ///< 1 single, 2 double
  route_systems = 19,
  node_bytes = 20,
  point_index = 21,
  arc_index = 22,
  polygon_index = 23,
  annotation_index = 24,
  annotation_subclasses = 25,
  region_subclasses = 26,
  polygon_state = 27,  ///< 0 none, 1 preliminary or edited, 2 with topology
};

/// Every code of `CoverageCount`, in order.
inline constexpr auto coverage_counts = std::to_array<CoverageCount>({
    CoverageCount::arcs,
    CoverageCount::nodes,
    CoverageCount::segments,
    CoverageCount::polygons,
    CoverageCount::tics,
    CoverageCount::labels,
    CoverageCount::annotations,
    CoverageCount::polygon_bytes,
    CoverageCount::arc_bytes,
    CoverageCount::point_bytes,
    CoverageCount::edited,
    CoverageCount::links,
    CoverageCount::polygon_topology,
    CoverageCount::fuzzy_verified,
    CoverageCount::dangle_verified,
    CoverageCount::precision,
    CoverageCount::route_systems,
    CoverageCount::node_bytes,
    CoverageCount::point_index,
    CoverageCount::arc_index,
    CoverageCount::polygon_index,
    CoverageCount::annotation_index,
    CoverageCount::annotation_subclasses,
    CoverageCount::region_subclasses,
    CoverageCount::polygon_state,
});

enum class CoverageReal { fuzzy = 1, dangle, xmin, ymin, xmax, ymax };

enum class CoverageText { name = 1, path = 2 };

/// The lists, aligned by subclass and separated by commas.
enum class CoverageList {
  route_names = 1,
  routes,
  sections,
  annotation_names,
  annotation_counts,
  region_names,
  region_counts,
  region_bytes,
  region_topology,
  annotation_indexes,
  region_indexes,
};

/// The block itself, as it travels in the macro environment.
struct CoverageDescription {
  /// The longest a list grows, in characters.
  static constexpr std::size_t list_capacity = 1024;

  std::array<double, 6> reals{};  ///< By `CoverageReal`, from 1.
  std::array<std::int32_t, static_cast<std::size_t>(CoverageCount::polygon_state)> counts{};
  std::string name{};
  std::string path{};
  std::array<std::string, 11> lists{};  ///< By `CoverageList`, from 1.
  bool is_set = false;

  std::int32_t& operator[](CoverageCount code) {
    return counts.at(static_cast<std::size_t>(code) - 1);
  }
  std::string& operator[](CoverageList code) {
    return lists.at(static_cast<std::size_t>(code) - 1);
  }

  /// Adds an item to each of the lists, or to none when one of them would outgrow
  /// `list_capacity`, so that lists that belong together stay aligned. False for none.
  bool append_aligned(std::initializer_list<std::pair<CoverageList, std::string>> items);
};

[[nodiscard]] CoverageDescription& coverage_description();

/// Replaces the lists of a region or annotation family by those of `subclasses`; the annotation
/// lists also set the annotation subclass count. Route and section lists wait for
/// `keep_description`, which pairs them up.
void keep_subclass_lists(SubclassFamily family, std::span<const Subclass> subclasses);

/// Keeps the numbers of `cover`, and its route systems, and marks the description as set.
void keep_description(const GatheredCoverage& cover);

/// A code outside these enumerations ends the program.
[[nodiscard]] std::int32_t RPTINT(CoverageCount code);
[[nodiscard]] double RPTDBL(CoverageReal code);
[[nodiscard]] std::string RPTCHR(CoverageText code);
[[nodiscard]] std::string RPTCH2(CoverageList code);

/// Whether a coverage has been described in this process.
[[nodiscard]] bool RPTSET();

}  // namespace zor::describe
