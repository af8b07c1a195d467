// The classes of data that a coverage can hold, as the feature library numbers them.
#pragma once

namespace zor {

/// The class codes of `CFCEXI`, `COPEN`, `DABOAT` and their kin. The display library numbers its
/// feature classes differently and has its own type.
enum class FeatureClass {
  table = 0,
  point = 1,
  arc = 2,
  polygon = 3,
  node = 4,
  tic = 5,
  annotation = 6,
  section = 7,
  route = 8,
  link = 9,
  region = 11,
  boundary = 12,
  stack = 102,  ///< The statistics of a stack of grids; only names a table.
  grid = 103,   ///< The values of a grid; only names a table.
};

/// Whether a coverage can hold several sets of this class, each under a subclass name.
[[nodiscard]] constexpr bool has_subclasses(FeatureClass feature_class) {
  return feature_class == FeatureClass::annotation || feature_class == FeatureClass::section ||
         feature_class == FeatureClass::route || feature_class == FeatureClass::region;
}

}  // namespace zor
