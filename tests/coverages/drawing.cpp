/*
 * Builds coverages and attribute tables through the feature library and reads table columns back,
 * throwing std::runtime_error through must() when a checked call reports failure. Lines become
 * arcs in draw, which leaves the files to draw_arcs. The grid goes through COVCRE, PUTLIN, PUTPNT
 * and COVCLS instead; the put calls name no coverage, so they have to stand between the create and
 * the close.
 */
#include "coverages/drawing.h"

#include <ostream>

#include "platform/vkfeat/coverage/construction.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor {

std::ostream& operator<<(std::ostream& stream, const PolygonArc& entry) {
  return stream << '(' << entry.arc << ',' << entry.node << ',' << entry.adjacent << ')';
}

}  // namespace zor

namespace zor::test {
namespace {

void must(bool succeeded, std::string_view what) {
  if (!succeeded) throw std::runtime_error("fixture failed on " + std::string(what));
}

// value_of is a pointer to a member of Record, such as &Record::number, applied to one row buffer
// that is refilled for each record. A missing item throws, while a table without rows gives an
// empty vector.
template <class Value>
std::vector<Value> column(std::string_view name, std::string_view item, auto value_of) {
  const Table table = DABOPN(DABPTH(name));
  const auto descriptor = DABEXI(*table, item);
  must(descriptor.has_value(), std::string(name) + " " + std::string(item));
  std::vector<Value> values;
  Record row = DABIBF(*table);
  for (int number = 1; number <= record_count(*table); ++number) {
    must(DABGET(*table, number, row) == ReadStatus::ok, name);
    values.emplace_back((row.*value_of)(*descriptor));
  }
  return values;
}

}  // namespace

Line rectangle(double xmin, double ymin, double xmax, double ymax) {
  return {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}, {xmin, ymin}};
}

void draw_arcs(std::string_view cover, const std::vector<Arc>& arcs,
               const std::vector<Label>& labels) {
  must(CCREAT(cover) == Status::ok, cover);
  auto arc_file = ARCCRE(cover);
  auto label_file = LABCRE(cover);
  for (const Arc& arc : arcs)
    must(ARCWT(*arc_file, arc).has_value(), cover);
  for (const Label& label : labels)
    must(LABWT(*label_file, label).has_value(), cover);
  // Both files are closed by hand so that a failure on closing is reported too.
  must(arc_file.close() == Status::ok && label_file.close() == Status::ok, cover);
}

void draw(std::string_view cover, const std::vector<Line>& lines,
          const std::vector<Label>& labels) {
  std::vector<Arc> arcs;
  std::int32_t id = 100;
  for (const Line& line : lines)
    arcs.push_back({.user_id = ++id, .points = line});
  draw_arcs(cover, arcs, labels);
}

void draw_grid(std::string_view cover, int side) {
  must(CCREAT(cover) == Status::ok && COVCRE(cover) == Status::ok, cover);
  const auto edge = [](Point from, Point to) {
    return PUTLIN(0, std::array{from, to}).has_value();
  };
  std::int32_t id = 0;
  // Both loops include side itself, so the top and right borders get their edges. With side 2 the
  // nine nodes give 6 horizontal edges, 6 vertical ones and 4 labels.
  for (double y = 0; y <= side; ++y) {
    for (double x = 0; x <= side; ++x) {
      must(x == side || edge({x, y}, {x + 1, y}), cover);
      must(y == side || edge({x, y + 1}, {x, y}), cover);
      // The || skips PUTPNT, and with it ++id, on the last row and column, so the ids have no
      // gaps: for side 2 the label at (0.5, 1.5) gets 3.
      must(x == side || y == side || PUTPNT(++id, {x + 0.5, y + 0.5}), cover);
    }
  }
  must(COVCLS() == Status::ok, cover);
}

void add_names(std::string_view cover, FeatureClass feature_class,
               const std::vector<std::string>& names, std::string_view subclass) {
  Table table = DABCAT(cover, feature_class, subclass);
  must(DABADI(*table, {"NAME", ItemType::character, 12, 12}) == AddItemStatus::ok, cover);
  Record row = DABIBF(*table);
  int number = 0;
  for (const std::string& name : names) {
    must(row.set(*DABEXI(*table, "NAME"), name) == EncodeStatus::ok, name);
    must(DABPUT(*table, ++number, row) == Status::ok, name);
  }
  must(table.close() == Status::ok, cover);
}

std::vector<double> numbers_in(std::string_view table, std::string_view item) {
  return column<double>(table, item, &Record::number);
}

std::vector<std::string> texts_in(std::string_view table, std::string_view item) {
  return column<std::string>(table, item, &Record::text);
}

}  // namespace zor::test
