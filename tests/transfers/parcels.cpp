/*
 * Builds small coverages through the library's own calls, as input for tests. make_parcels draws
 * two parcels and fills their tables, add_subclasses adds regions, sections, routes and annotation
 * that refer to those arcs and polygons by number, and make_wells makes a separate point coverage.
 * Table values are written out by hand, so they have to be kept in step with the geometry. A step
 * that fails throws through must, so a test does not go on with half a fixture.
 */
#include "transfers/parcels.h"

#include "coverages/drawing.h"
#include "general/polygons/topology.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "project/files/projection_file.h"

namespace zor::test {
namespace {

void must(bool succeeded, std::string_view what) {
  if (!succeeded) throw std::runtime_error("fixture failed on " + std::string(what));
}

template <class Record>
void fill(Owned<FeatureChannel<Record>> file, const std::vector<Record>& records) {
  for (const Record& record : records) {
    must(FeatureFile<Record>::append(*file, record).has_value(), "a feature");
  }
  // The result of closing is checked too, since buffered writes may fail only then.
  must(file.close() == Status::ok, "a feature file");
}

void fill(Table table, const TextRows& rows) {
  must(static_cast<bool>(table), "a table");
  for (const std::vector<std::string>& values : rows) {
    Record row = DABIBF(*table);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Values go to items by position, so a row must follow the item order of the table and have
      // no more values than it has items.
      must(row.set(items_of(*table)[i].descriptor(), values[i]) == EncodeStatus::ok, values[i]);
    }
    must(DABPUT(*table, record_count(*table) + 1, row) == Status::ok, "a row");
  }
  must(table.close() == Status::ok, "a table");
}

ItemDefinition text_item(std::string name) {
  return {std::move(name), ItemType::character, 12, 12};
}

}  // namespace

void fill_attributes(std::string_view cover, FeatureClass feature_class, std::string_view subclass,
                     const std::vector<ItemDefinition>& items, const TextRows& rows) {
  // The table comes with the items of its feature class, and the extra ones go behind them. A row
  // therefore lists the standard values first: an arc has seven before CLASS.
  Table table = DABCAT(cover, feature_class, subclass);
  for (const ItemDefinition& item : items) {
    must(DABADI(*table, item) == AddItemStatus::ok, item.name);
  }
  fill(std::move(table), rows);
}

void fill_table(std::string_view name, const std::vector<ItemDefinition>& items,
                const TextRows& rows) {
  fill(DABDEF(DABPTH(name), items), rows);
}

void make_parcels(const Parcels& parcels) {
  const std::string& cover = parcels.cover;
  const std::int32_t upper = parcels.upper_node;
  const auto at = [&](double x, double y) {
    return Point{parcels.corner.x + x, parcels.corner.y + y};
  };

  // The precision is a setting outside this function. It is put back to double after the arcs are
  // drawn, so it does not carry over to files created later.
  set_creation_precision(parcels.precision);
  draw_arcs(cover,
            {{11, 1, upper, 1, 2, {at(100, 0), at(0, 0), at(0, 100), at(100, 100)}},
             {12, upper, 1, 1, 3, {at(100, 100), at(200, 100), at(200, 0), at(100, 0)}},
             {13, 1, upper, 2, 3, {at(100, 0), at(100, 100)}}},
            {Label::at(101, 2, at(50, 48.94)), Label::at(102, 3, at(150, 48.95))});
  set_creation_precision(Precision::double_);
  polygons::COVPAL(cover);
  must(EXTCOV(cover) == Status::ok, cover);
  fill(TICOPN(cover, FeatureAccess::update),
       {{21, at(0, 0)}, {22, at(0, 100)}, {23, at(200, 100)}, {24, at(200, 0)}});
  fill_attributes(cover, FeatureClass::tic, {}, {}, {});

  // The node number appears here as text and must match the one drawn above. Arc 1 is 300 long,
  // three sides of 100.
  const std::string node = std::to_string(upper);
  fill_attributes(cover, FeatureClass::arc, {}, {{"CLASS", ItemType::integer, 3, 3}},
                  {{"1", node, "1", "2", "300", "1", "11", "1"},
                   {node, "1", "1", "3", "300", "2", "12", "2"},
                   {"1", node, "2", "3", "100", "3", "13", "30"}});
  // Each parcel is 100 by 100, so its area is 10000 and its perimeter 400. Polygon 1 is the
  // outside: its area is minus the sum, -20000, and its perimeter 2 * (200 + 100) = 600.
  fill_attributes(cover, FeatureClass::polygon, {},
                  {text_item("OWNER"), {"SOLD", ItemType::date, 8, 10}},
                  {{"-20000", "600", "1", "0"},
                   {"10000", "400", "2", "101", "Ames", "19870314"},
                   {"10000", "400", "3", "102", "Birch", "20011130"}});

  if (auto definition = parcels.projection) {
    must(project::PRJCRE(cover, project::DatasetKind::coverage, *definition) == Status::ok, cover);
  }
}

void add_subclasses(std::string_view cover) {
  // Region 1 is made of polygons 2 and 3, region 2 of polygon 3 alone, so the areas below are
  // 20000 and 10000.
  fill(RXPCRE(cover, "LOTS"), {{1, 2}, {1, 3}, {2, 3}});
  fill_attributes(cover, FeatureClass::region, "LOTS", {text_item("USE")},
                  {{"20000", "600", "1", "51", "farm"}, {"10000", "400", "2", "52", "yard"}});

  // Route 1 runs along arcs 1 and 2, so its measures go on from 300 to 600. Route 2 takes arc 3
  // from 25 to 75 percent, and half of its length of 100 gives the measures 0 to 50.
  fill_attributes(cover, FeatureClass::section, "BUS", {},
                  {{"1", "1", "0", "300", "0", "100", "1", "61"},
                   {"1", "2", "300", "600", "0", "100", "2", "62"},
                   {"2", "3", "0", "50", "25", "75", "3", "63"}});
  fill_attributes(cover, FeatureClass::route, "BUS", {text_item("NAME")},
                  {{"1", "71", "Ring"}, {"2", "72", "Cross"}});

  // Designated initializers must keep the order in which the record declares its members.
  fill(ANNCRE(cover, "NAMES"),
       {{.id = 1, .text = "Ames", .points = {{500020, 4000060}}},
        {.id = 2,
         .level = 3,
         .gap = 0.25F,
         .symbol = 5,
         .part_count = 2,
         .part_starts = {1, 3},
         .placements = {0, 0, 0, 0, 0, 0, 0, 1},
         .height = 4.5,
         .offset_x = 1.5,
         .offset_y = -2,
         .text = "Birch Lane",
         .arrow = {{500110, 4000010}, {500120, 4000020}},
         .alignment = 2,
         .points = {{500110, 4000060}, {500150, 4000070}, {500190, 4000060}}}});
  fill_attributes(cover, FeatureClass::annotation, "NAMES", {text_item("FONT")},
                  {{"1", "81", "serif"}, {"2", "82", "sans"}});
  fill(ANNCRE(cover, "NOTES"), {{.id = 1, .text = "disputed", .points = {{500100, 4000050}}}});
}

void make_wells(std::string_view cover) {
  const Point east{500170, 4000020};
  const Point west{500030, 4000080};
  draw_arcs(cover, {}, {Label::at(7, 0, east), Label::at(8, 0, west)});
  must(EXTCOV(cover) == Status::ok, cover);
  // Numbers and ids must agree in three places: the labels drawn above, these summaries and the
  // attribute rows, with 1 and 7 for the east point and 2 and 8 for the west one.
  fill(PRFCRE<PointSummary>(cover), {{east, 1, 7, 1, 3}, {west, 2, 8, 2, 2}});
  fill_attributes(cover, FeatureClass::point, {}, {{"DEPTH", ItemType::numeric, 6, 6, 1}},
                  {{"0", "0", "1", "7", "12.5"}, {"0", "0", "2", "8", "40"}});
}

}  // namespace zor::test
