/*
 * Fills a `GatheredCoverage` from the files and tables of one coverage, one step per group of
 * facts. The steps lean on each other through that struct: the node count may come from the arcs,
 * and the polygon step reads the universe polygon, the missing-table flag and the edit flag set by
 * the table and mask steps. Optional readers that come back empty are followed by a second
 * question, whether the file is there at all, which separates an absent file from a damaged one.
 * Each step writes its fields as it goes, so a failed step leaves those already read.
 */
#include "general/describe/coverage_gathering.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "zorlib/topology/spatial_indexes.h"

namespace zor::describe {
namespace {

// Names that agree in their first 15 characters become equal once cut, so files are opened by the
// whole entry name.
constexpr std::size_t subclass_name_width = 15;

// An absent table gives zeros with `exists` false, while an empty one has `exists` true and 0
// records, a difference `subclass_of` relies on.
TableSize size_of(const Table& table) {
  if (!table) return {};
  return {true, record_count(*table), record_length(*table)};
}

/// The area and perimeter of record 1, the universe polygon; zeros for a table of points.
void read_universe(TableHandle table, GatheredCoverage& cover) {
  const auto area = DABEXI(table, "AREA");
  const auto perimeter = DABEXI(table, "PERIMETER");
  Record row = DABIBF(table);
  if (!area || !perimeter || DABGET(table, 1, row) != ReadStatus::ok) return;
  const ItemValue area_value = DABDEC(row, *area);
  const ItemValue perimeter_value = DABDEC(row, *perimeter);
  // Both numbers are stored or neither, since `gather_polygons` takes a nonzero pair as its sign
  // of earlier polygons.
  if (!area_value || !perimeter_value) return;
  cover.universe_area = area_value.number;
  cover.universe_perimeter = perimeter_value.number;
}

// In the messages `%1%` stands for `most_subclasses` in the limit warning and for the subclass
// name in the open failure.
struct Family {
  FeatureClass feature_class;
  std::string_view limit_warning;
  std::string_view open_failure;
};

constexpr std::string_view route_limit =
    "Maximum number of subclasses for routes/sections exceeded./&Only first %1% subclasses are "
    "displayed.";

/// By `SubclassFamily`.
constexpr std::array<Family, 4> families{{
    {FeatureClass::route, route_limit, "Error opening RAT file for subclass %1%."},
    {FeatureClass::section, route_limit, "Error opening SEC file for subclass %1%."},
    {FeatureClass::region,
     "Maximum number of subclasses for regions exceeded./&Only first %1% subclasses are "
     "displayed.",
     "Error opening Region PAT file for subclass %1%."},
    {FeatureClass::annotation,
     "Maximum number of annotation subclasses exceeded./&Only first %1% subclasses are displayed.",
     "Error opening Annotation file for subclass %1%."},
}};

/// Opens the attribute table of a class of the coverage into `opened`, which stays none when there
/// is no such table; false, after naming the file, when it is there and cannot be read.
bool open_sound(const GatheredCoverage& cover, FeatureClass feature_class, Table& opened,
                std::string_view subclass = {}) {
  // An empty `opened` with a true result means that there is no table, so callers must test both.
  opened = DABOAT(cover.path, feature_class, subclass);
  return opened || !is_damaged_attribute_table(cover.path, feature_class, subclass);
}

// The count comes from the annotation features, not from the table, so a subclass without an
// attribute table is still good and reports 0 bytes. Unreadable features or a damaged table give
// nothing.
std::optional<Subclass> annotation_subclass(const GatheredCoverage& cover, Subclass subclass) {
  const auto features = ANNOPN(cover.path, subclass.entry_name);
  Table table;
  if (!features || !open_sound(cover, FeatureClass::annotation, table, subclass.entry_name)) {
    return std::nullopt;
  }
  subclass.count = ANNREC(*features);
  subclass.bytes = size_of(table).record_length;
  subclass.indexed = BINEX2(cover.path, subclass.entry_name, IndexKind::annotation).value_or(false);
  return subclass;
}

/// One subclass; nothing when its features cannot be read.
std::optional<Subclass> subclass_of(const GatheredCoverage& cover, const Family& family,
                                    const std::string& name) {
  Subclass subclass{name.substr(0, subclass_name_width), name};
  // Annotations leave before the test for an existing table below, which the other families must
  // pass.
  if (family.feature_class == FeatureClass::annotation) {
    return annotation_subclass(cover, std::move(subclass));
  }
  Table opened;
  // A damaged table and an absent one both end as `exists` false here, so either makes the
  // subclass unreadable.
  const TableSize table =
      open_sound(cover, family.feature_class, opened, name) ? size_of(opened) : TableSize{};
  if (!table.exists) return std::nullopt;
  subclass.count = table.records;
  subclass.bytes = table.record_length;
  // Routes and sections keep `RegionState::absent`, by which the printing picks the layout without
  // index and topology columns.
  if (family.feature_class == FeatureClass::region) {
    subclass.indexed = BINEX2(cover.path, name, IndexKind::region).value_or(false);
    subclass.topology = RXPPRL(cover.path, name);
  }
  return subclass;
}

/// Opens `table` into `opened`, which stays none when there is no such table; false, after naming
/// the file, when the table is listed and cannot be read.
bool open_sound(const TableName& name, Table& opened) {
  opened = DABOPN(name);
  return opened || !is_damaged_table(name);
}

/// Says that a file of the coverage is there but cannot be read.
Status damaged(const GatheredCoverage& cover, CoverageFile file) {
  const std::string name = std::filesystem::path(coverage_file(cover.path, file)).filename();
  NONFTL("%1% of coverage %2% cannot be read.", name, cover.name);
  return Status::failed;
}

}  // namespace

Status gather_counts(GatheredCoverage& cover, ArcCounting counting) {
  const auto arcs = counting == ArcCounting::full ? CNTARC(cover.path) : QKCNTA(cover.path);
  if (!arcs) return damaged(cover, CoverageFile::arcs);
  cover.arcs = *arcs;
  // Only a full count supplies the highest node; with 0 here, `gather_tables` reports 0 nodes when
  // there is no node table.
  if (counting == ArcCounting::quick) cover.arcs.highest_node = 0;
  const auto labels = CNTLAB(cover.path);
  if (!labels) return damaged(cover, CoverageFile::labels);
  cover.labels = *labels;
  const auto box = BOXGET(cover.path);
  if (!box) return damaged(cover, CoverageFile::boundary);
  cover.box = *box;
  const auto tolerances = TOLGET(cover.path);
  if (!tolerances) return damaged(cover, CoverageFile::tolerances);
  cover.fuzzy = (*tolerances)[ToleranceCode::fuzzy];
  cover.dangle = (*tolerances)[ToleranceCode::dangle];
  // The unset marker becomes 0 so that it is never reported as a distance; the tolerance's state
  // is left alone.
  for (Tolerance* tolerance : {&cover.fuzzy, &cover.dangle}) {
    if (tolerance->value == Tolerance::unset) tolerance->value = 0;
  }
  return Status::ok;
}

Status gather_tables(GatheredCoverage& cover) {
  const TableName base = DABZOR(cover.path);
  Table arcs, points, nodes, turns, addresses;
  // The first damaged table ends the step, while absent tables pass and count as zero sizes below.
  if (!open_sound(cover, FeatureClass::arc, arcs) ||
      !open_sound(cover, FeatureClass::polygon, points) ||
      !open_sound(cover, FeatureClass::node, nodes) ||
      !open_sound(DABNAM(base, TableKind::turn), turns) ||
      !open_sound(DABNAM(base, TableKind::address), addresses)) {
    return Status::failed;
  }
  cover.arc_bytes = size_of(arcs).record_length;
  if (points) {
    cover.point_table_missing = false;
    cover.polygon_or_point_bytes = record_length(*points);
    read_universe(*points, cover);
  }
  cover.nodes = size_of(nodes);
  // Without a node table the highest node number serves as the count: 12 gives 12 records, with
  // `exists` still false and a record length of 0.
  if (!cover.nodes.exists) cover.nodes.records = cover.arcs.highest_node;
  cover.turntable = size_of(turns);
  cover.addresses = size_of(addresses);
  return Status::ok;
}

Reading gather_subclasses(const GatheredCoverage& cover, SubclassFamily family_code,
                          std::vector<Subclass>& kept, bool warns) {
  // The enumerator is used as an index, so `families` must keep the order of `SubclassFamily`.
  const Family& family = families.at(static_cast<std::size_t>(family_code));
  const auto entries = COPEN(cover.path, family.feature_class);
  if (!entries) {
    NONFTL("COPEN failed on coverage %1%", cover.path);
    return Reading::failed;
  }
  for (const CoverageEntry& entry : *entries) {
    // Tested before reading the next entry, so exactly 500 entries end as `whole` and the 501st
    // makes it `cut`. The size includes whatever `kept` held on entry.
    if (kept.size() == most_subclasses) {
      if (warns) WARN(family.limit_warning, most_subclasses);
      return Reading::cut;
    }
    auto subclass = subclass_of(cover, family, entry.subclass);
    if (!subclass) {
      NONFTL(family.open_failure, entry.subclass);
      return Reading::failed;
    }
    kept.push_back(std::move(*subclass));
  }
  return Reading::whole;
}

Status gather_tics(GatheredCoverage& cover) {
  const auto tics = TICOPN(cover.path);
  // The tic file is named by precision, so `cover.precision` must be set before this step.
  if (!tics) return damaged(cover, tic_file(cover.precision));
  cover.tics = TICREC(*tics);
  return Status::ok;
}

Status gather_masks(GatheredCoverage& cover) {
  const auto masks = MSKRD(cover.path);
  if (!masks) {
    return is_damaged_mask_file(cover.path) ? damaged(cover, CoverageFile::edit_masks) : Status::ok;
  }
  cover.edited = true;
  const Box bounds = BNDGET(cover.path).value_or(Box{});
  if (bounds.xmin > bounds.xmax) return Status::ok;
  const double total = (bounds.xmax - bounds.xmin) * (bounds.ymax - bounds.ymin);
  // A boundary without area, such as 10 wide and 0 high, counts as fully masked, which also avoids
  // dividing by zero.
  if (total <= 0) {
    cover.mask_share = 100;
    return Status::ok;
  }
  const long share = std::lround(MSKSIZ(*masks) / total * 100);
  // Masks of 25 on a boundary of 200 give 12.5, rounded to 13. A share above 100 becomes 0, for
  // which the status line names no percentage.
  cover.mask_share = share > 100 ? 0 : static_cast<int>(share);
  return Status::ok;
}

Status gather_polygons(GatheredCoverage& cover) {
  // The finished polygon file is tried first, then the preliminary one; at either, a file that
  // exists but does not open ends the step as damage.
  if (const auto polygons = PALOPN(cover.path)) {
    cover.polygons = PALREC(*polygons);
  } else if (PALEXI(cover.path)) {
    return damaged(cover, CoverageFile::polygons);
  } else if (const auto stale = PALOPN(cover.path, PolygonFile::preliminary)) {
    // Falling back on the preliminary file counts as an edit even without masks, which holds the
    // polygon state at 1.
    cover.edited = true;
    cover.polygons = PALREC(*stale);
  } else if (PALEXI(cover.path, PolygonFile::preliminary)) {
    return damaged(cover, CoverageFile::preliminary_polygons);
  } else {
    cover.topology = false;
    // With neither file, a universe polygon with area and perimeter shows that there were
    // polygons, so they are counted from their attribute table.
    if (cover.universe_area != 0 && cover.universe_perimeter != 0) {
      cover.polygons = size_of(DABOAT(cover.path, FeatureClass::polygon)).records;
      cover.preliminary = true;
    }
  }
  // Must precede the next line, which can clear `topology` and so change what `has_polygons`
  // answers.
  cover.polygon_table = cover.has_polygons();
  if (cover.polygons == 0) cover.topology = false;
  if (const auto links = LNKOPN(cover.path)) {
    cover.links = LNKREC(*links);
  } else if (LNKEXI(cover.path)) {
    return damaged(cover, CoverageFile::links);
  }
  // The position in this array is the position in `indexes`, so it must follow `IndexedClass`.
  const std::array kinds{IndexKind::point, IndexKind::arc, IndexKind::polygon,
                         IndexKind::annotation};
  for (std::size_t k = 0; k < kinds.size(); ++k)
    cover.indexes[k] = BINEXI(cover.path, kinds[k]).value_or(false);
  cover.polygon_state = cover.has_polygons() ? (cover.edited || cover.preliminary ? 1 : 2) : 0;
  // Polygons without an attribute table are not complete: 40 polygons without edits get state 2
  // above and drop to 1 here.
  if (cover.topology && cover.point_table_missing) cover.polygon_state = 1;
  return Status::ok;
}

}  // namespace zor::describe
