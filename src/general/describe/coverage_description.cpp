/*
 * Keeps one shared description of a coverage and answers queries on it by numeric code.
 * keep_description stores the numbers and the route systems, keep_subclass_lists the region and
 * annotation lists, and the RPT functions read back what was stored last. Lists are
 * comma-separated texts kept in parallel: the item at one position in each list of a family
 * describes the same subclass. append_aligned guards that rule, so additions to the lists should
 * go through it.
 */
#include "general/describe/coverage_description.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::describe {
namespace {

// Strictly rising numbers rule out duplicates, and 17 and 18 must stay unused. Together with the
// assertion below, a code added out of order, or without adjusting the expected size and last
// code, stops the build.
constexpr bool counts_in_order() {
  int previous = 0;
  for (const CoverageCount code : coverage_counts) {
    const int number = static_cast<int>(code);
    if (number <= previous || number == 17 || number == 18) return false;
    previous = number;
  }
  return previous == static_cast<int>(CoverageCount::polygon_state);
}
static_assert(counts_in_order() && coverage_counts.size() == 25);

// Searches the table because the numbers have gaps, so a plain range test would let 17 and 18
// through.
constexpr bool is_count(CoverageCount code) {
  return std::ranges::find(coverage_counts, code) != coverage_counts.end();
}

// Spelled as Fortran logical constants.
std::string flag(bool value) { return value ? ".TRUE." : ".FALSE."; }

// The five lists are cleared together so that they start aligned. A region that does not fit is
// left out of all five, and a shorter one after it may still be added, so the lists can hold fewer
// items than the region_subclasses count.
void keep_region_lists(std::span<const Subclass> regions) {
  CoverageDescription& block = coverage_description();
  for (const CoverageList list :
       {CoverageList::region_names, CoverageList::region_counts, CoverageList::region_bytes,
        CoverageList::region_topology, CoverageList::region_indexes})
    block[list].clear();
  for (const Subclass& region : regions) {
    static_cast<void>(block.append_aligned(
        {{CoverageList::region_names, std::string(trim_right(region.entry_name))},
         {CoverageList::region_counts, std::to_string(region.count)},
         {CoverageList::region_bytes, std::to_string(region.bytes)},
         {CoverageList::region_topology, std::to_string(static_cast<int>(region.topology))},
         {CoverageList::region_indexes, flag(region.indexed)}}));
  }
}

void keep_annotation_lists(std::span<const Subclass> annotations) {
  CoverageDescription& block = coverage_description();
  for (const CoverageList list : {CoverageList::annotation_names, CoverageList::annotation_counts,
                                  CoverageList::annotation_indexes})
    block[list].clear();
  for (const Subclass& annotation : annotations) {
    const std::string& name = annotation.entry_name;
    static_cast<void>(
        block.append_aligned({{CoverageList::annotation_names, is_blank(name) ? "-" : name},
                              {CoverageList::annotation_counts, std::to_string(annotation.count)},
                              {CoverageList::annotation_indexes, flag(annotation.indexed)}}));
  }
  // Counts the subclasses given, including those that found no room in the lists.
  block[CoverageCount::annotation_subclasses] = static_cast<std::int32_t>(annotations.size());
}

/// The route systems: each route with the section of its name, then the sections left over.
void keep_route_systems(const std::vector<Subclass>& routes,
                        const std::vector<Subclass>& sections) {
  CoverageDescription& block = coverage_description();
  block[CoverageList::route_names].clear();
  block[CoverageList::routes].clear();
  block[CoverageList::sections].clear();
  std::int32_t systems = 0;
  const auto add = [&](const std::string& name, std::int32_t routes_count,
                       std::int32_t sections_count) {
    if (block.append_aligned({{CoverageList::route_names, std::string(trim_right(name))},
                              {CoverageList::routes, std::to_string(routes_count)},
                              {CoverageList::sections, std::to_string(sections_count)}})) {
      // Unlike the region and annotation counts, this one covers just the entries that were
      // stored.
      ++systems;
    }
  };
  // Marks sections already paired with a route. For a route "bus" of 4 and sections "bus" of 9 and
  // "rail" of 3, the lists become "bus,rail", "4,0" and "9,3", with 2 systems.
  std::vector<bool> taken(sections.size());
  for (const Subclass& route : routes) {
    // Names are compared as they stand, trailing blanks included; trimming happens only on
    // storing. The first match wins, so a second section of that name is treated as left over.
    const auto match =
        std::ranges::find_if(sections, [&](const Subclass& s) { return s.name == route.name; });
    std::int32_t count = 0;
    if (match != sections.end()) {
      count = match->count;
      taken[static_cast<std::size_t>(match - sections.begin())] = true;
    }
    add(route.name, route.count, count);
  }
  for (std::size_t m = 0; m < sections.size(); ++m) {
    // A left-over section with no records is skipped, whereas a route is listed even when both its
    // counts are zero.
    if (!taken[m] && sections[m].count > 0) add(sections[m].name, 0, sections[m].count);
  }
  block[CoverageCount::route_systems] = systems;
}

std::int32_t one_if(bool value) { return value ? 1 : 0; }

}  // namespace

// Adds one item to each named list or to none. The first pass checks the room in all of them
// before the second changes anything, so a refusal cannot leave them misaligned. The extra 1 for a
// comma is charged even to an empty list: 10 characters and an item of 4 need a capacity of 15.
// Each list may appear once per call, as the items are checked separately.
bool CoverageDescription::append_aligned(
    std::initializer_list<std::pair<CoverageList, std::string>> items) {
  for (const auto& [list, item] : items) {
    if ((*this)[list].size() + 1 + item.size() > list_capacity) return false;
  }
  for (const auto& [list, item] : items) {
    std::string& text = (*this)[list];
    if (!text.empty()) text.push_back(',');
    text += item;
  }
  return true;
}

// The block is built on the first call and shared by reference, so a change made through it is
// seen by later queries.
CoverageDescription& coverage_description() {
  static CoverageDescription block;
  return block;
}

// Families other than these two leave the block untouched.
void keep_subclass_lists(SubclassFamily family, std::span<const Subclass> subclasses) {
  if (family == SubclassFamily::regions) keep_region_lists(subclasses);
  if (family == SubclassFamily::annotations) keep_annotation_lists(subclasses);
}

// Leaves name, path, the region and annotation lists and annotation_subclasses as they were; the
// lists and that count come from keep_subclass_lists, which has to be called as well for a full
// description.
void keep_description(const GatheredCoverage& cover) {
  CoverageDescription& block = coverage_description();
  block.is_set = true;
  // The order is fixed by RPTDBL, which reads entry code - 1: code 1 gives the fuzzy tolerance and
  // code 6 the upper y limit.
  block.reals = {cover.fuzzy.value, cover.dangle.value, cover.box.xmin,
                 cover.box.ymin,    cover.box.xmax,     cover.box.ymax};
  using enum CoverageCount;
  block[arcs] = cover.arcs.arcs;
  block[nodes] = cover.nodes.records;
  block[segments] = static_cast<std::int32_t>(cover.arcs.segments);
  block[polygons] = cover.polygons;
  block[tics] = cover.tics;
  block[labels] = cover.labels;
  std::int32_t annotation_total = 0;
  for (const Subclass& subclass : cover.annotations)
    annotation_total += subclass.count;
  block[annotations] = annotation_total;
  block[polygon_bytes] = cover.polygon_bytes();
  block[arc_bytes] = cover.arc_bytes;
  block[point_bytes] = cover.point_bytes();
  block[edited] = one_if(cover.edited);
  block[links] = cover.links;
  block[polygon_topology] = one_if(cover.topology);
  // Any state other than verified is reported as 0.
  block[fuzzy_verified] = one_if(cover.fuzzy.state == ToleranceState::verified);
  block[dangle_verified] = one_if(cover.dangle.state == ToleranceState::verified);
  block[precision] = static_cast<std::int32_t>(cover.precision);
  block[node_bytes] = cover.nodes.record_length;
  block[point_index] = one_if(cover.indexed(IndexedClass::points));
  block[arc_index] = one_if(cover.indexed(IndexedClass::arcs));
  block[polygon_index] = one_if(cover.indexed(IndexedClass::polygons));
  block[annotation_index] = one_if(cover.indexed(IndexedClass::annotations));
  block[region_subclasses] = static_cast<std::int32_t>(cover.regions.size());
  block[polygon_state] = cover.polygon_state;
  keep_route_systems(cover.routes, cover.sections);
}

std::int32_t RPTINT(CoverageCount code) {
  // The test comes before the lookup, as a caller may have cast an arbitrary number to the
  // enumeration.
  if (!is_count(code)) FATAL("Invalid CODE (RPTINT)");
  return coverage_description()[code];
}

double RPTDBL(CoverageReal code) {
  const auto number = static_cast<std::size_t>(code);
  const auto& reals = coverage_description().reals;
  // Codes start at 1, so 0 is refused before the subtraction could wrap; a negative code becomes a
  // huge size_t and fails the upper test.
  if (number < 1 || number > reals.size()) FATAL("Invalid CODE (RPTDBL)");
  return reals[number - 1];
}

std::string RPTCHR(CoverageText code) {
  // With no default case, a value outside the enumeration falls through to the FATAL call below.
  switch (code) {
    case CoverageText::name: return coverage_description().name;
    case CoverageText::path: return coverage_description().path;
  }
  FATAL("Invalid CODE (RPTCHR)");
}

// Returns a copy, so a text already handed out does not change when the lists are rebuilt.
std::string RPTCH2(CoverageList code) {
  const auto number = static_cast<std::size_t>(code);
  const auto& lists = coverage_description().lists;
  if (number < 1 || number > lists.size()) FATAL("Invalid CODE (RPTCH2)");
  return lists[number - 1];
}

bool RPTSET() { return coverage_description().is_set; }

}  // namespace zor::describe
