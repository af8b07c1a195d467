// Coverages for tests and benchmarks, written straight through the feature library, and what is in
// them afterwards. Anything that goes wrong throws.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/feature_class.h"

namespace zor {

std::ostream& operator<<(std::ostream& stream, const PolygonArc& entry);

}  // namespace zor

namespace zor::test {

using Line = std::vector<Point>;

/// A closed line, clockwise from the lower left corner.
[[nodiscard]] Line rectangle(double xmin, double ymin, double xmax, double ymax);

/// Creates a coverage of these arcs and labels, without tables.
void draw_arcs(std::string_view cover, const std::vector<Arc>& arcs,
               const std::vector<Label>& labels = {});
/// The same for loose lines; line n gets the user id 100 + n.
void draw(std::string_view cover, const std::vector<Line>& lines,
          const std::vector<Label>& labels = {});
/// `side` by `side` unit squares, every edge a loose arc and every square with a label. The ids of
/// the labels count from 1, row by row.
void draw_grid(std::string_view cover, int side);

/// Gives a coverage an attribute table with the item NAME and one row for each name.
void add_names(std::string_view cover, FeatureClass feature_class,
               const std::vector<std::string>& names, std::string_view subclass = {});

/// One item of every row of a table such as "ROADS.AAT".
[[nodiscard]] std::vector<double> numbers_in(std::string_view table, std::string_view item);
[[nodiscard]] std::vector<std::string> texts_in(std::string_view table, std::string_view item);

template <class Record>
[[nodiscard]] std::vector<Record> all_of(const Owned<FeatureChannel<Record>>& file) {
  std::vector<Record> all;
  if (visit_records(*file, [&](const Record& record) { all.push_back(record); }) != Status::ok) {
    throw std::runtime_error("cannot read a feature file");
  }
  return all;
}

}  // namespace zor::test
