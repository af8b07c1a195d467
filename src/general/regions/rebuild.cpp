/*
 * Works through the region subclasses of a coverage one at a time, turning lists of member
 * polygons into outlines. For each subclass the polygon lists are read into memory first, then the
 * outline and cross-reference files are created again and filled region by region. Each outline
 * written yields the new region number, and that number ties the cross-reference records and the
 * attribute record to it. An error at any step ends in FATAL.
 */
#include "general/regions/rebuild.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "general/regions/outline.h"
#include "general/regions/region_table.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"

namespace zor::regions {
namespace {

struct Region {
  std::int32_t number;
  std::vector<std::int32_t> polygons;
};

/// The regions in the order in which they are first named, each polygon once.
std::vector<Region> read_regions(std::string_view cover, std::string_view subclass) {
  const auto members = RXPOPN(cover, subclass);
  if (!members) FATAL("Unable to open RXP file (REGPLT)");
  std::vector<Region> regions;
  std::unordered_map<std::int32_t, std::size_t> places;
  // The map gives each region number its index in `regions`, so records of one region need not be
  // adjacent. Records (7,1), (3,2), (7,4) give region 7 with polygons 1 and 4, then region 3 with
  // polygon 2.
  for (const auto& [record, member] : records(*members)) {
    const auto [place, is_new] = places.try_emplace(member.region, regions.size());
    if (is_new) regions.push_back({member.region});
    regions[place->second].polygons.push_back(member.polygon);
  }

  // One map serves all regions, as they are handled one after the other: a polygon last owned by
  // the current region is a repeat within it, while one owned by an earlier region still counts.
  // The pointers stay valid because `regions` no longer grows.
  std::unordered_map<std::int32_t, const Region*> last_owner;
  for (Region& region : regions) {
    std::vector<std::int32_t> distinct;
    for (const std::int32_t polygon : region.polygons) {
      // A polygon not met before starts with a null owner, so it is kept. The list 4, 9, 4 becomes
      // 4, 9.
      if (std::exchange(last_owner[polygon], &region) != &region) distinct.push_back(polygon);
    }
    region.polygons = std::move(distinct);
  }
  return regions;
}

/// The outline and cross-reference files of a subclass, written anew.
class SubclassWriter {
 public:
  SubclassWriter(std::string_view cover, std::string_view subclass)
      : outlines_(PALCRE3(cover, subclass)), members_(RXPCRE(cover, subclass)) {
    if (!outlines_) FATAL("Unable to create region PAL file (REGPLT)");
    if (!members_) cannot_write_members();
  }

  /// Returns the new region's number.
  std::int32_t add(const Outline& outline) {
    // The outline goes first because its record number is what the cross-reference records must
    // name.
    const auto region = PALWT(*outlines_, {outline.measures.box, outline.arcs});
    if (!region) cannot_write_outlines();
    for (const std::int32_t polygon : outline.polygons) {
      if (!RXPADD(*members_, {*region, polygon})) cannot_write_members();
    }
    return *region;
  }

  void close() {
    if (outlines_.close() != Status::ok) cannot_write_outlines();
    if (members_.close() != Status::ok) cannot_write_members();
  }

 private:
  [[noreturn]] static void cannot_write_outlines() {
    FATAL("Cannot write region PAL file (REGPLT)");
  }
  [[noreturn]] static void cannot_write_members() {
    MESRTN("REGPLT");
    FATAL("Cannot write RXP record");
  }

  Owned<PolygonChannel> outlines_;
  Owned<RegionChannel> members_;
};

void REGPLT(std::string_view input_cover, std::string_view cover, std::string_view subclass) {
  RegionTables tables = subclass.empty() ? RegionTables{} : CRERPT(input_cover, cover, subclass);
  const std::vector<Region> regions = read_regions(cover, subclass);
  const auto polygons = PALOPN(cover);
  if (!polygons) FATAL("Unable to open PAL file (REGPLT)");
  const auto arcs = ARCOPN(cover);
  if (!arcs) FATAL("Unable to open ARC file (REGPLT)");

  // Creating the files replaces the cross-reference file that `read_regions` reads, so this must
  // come after the lists are in memory.
  SubclassWriter out(cover, subclass);
  for (const Region& region : regions) {
    std::vector<Outline> parts = RXAWT(*polygons, *arcs, region.polygons);
    // The old region number is dropped here: a region in two separate parts becomes two regions
    // with consecutive numbers.
    if (subclass.empty()) {
      for (Outline& part : parts) {
        std::ranges::sort(part.polygons);
        out.add(part);
      }
      continue;
    }
    Outline whole;
    for (const Outline& part : parts)
      whole.append(part);
    // The cross-reference keeps the region's own polygon order, not the order in which the parts
    // were found.
    whole.polygons = region.polygons;
    // `out.add` runs before the body of `WRTRPT`, so the outline has its number by the time the
    // attribute record is written under it.
    WRTRPT(tables, region.number, whole.measures.area, whole.measures.perimeter, out.add(whole));
  }
  out.close();
  CLSRPT(tables);
}

}  // namespace

void REGREP(std::string_view input_cover, std::string_view output_cover) {
  const auto subclasses = COPEN(output_cover, FeatureClass::region);
  if (!subclasses) FATAL("Coverage not found (REGREP)");
  for (const CoverageEntry& entry : *subclasses)
    REGPLT(input_cover, output_cover, entry.subclass);
}

}  // namespace zor::regions
