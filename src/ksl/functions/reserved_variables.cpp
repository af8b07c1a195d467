/*
 * Works out the text of a reserved variable at the moment it is asked for. KSLGCM chooses the
 * source by the first four characters of the name: the reports of a describe, the last point
 * taken, or the state of the interpreter. An unknown name gives nothing and no message, while a
 * known one whose data has not been set gives nothing and an error. The numeric, logical and text
 * items of the describe and point blocks travel as a Value and are written out by text_of. In the
 * tables for projections, grids, images, stacks and TINs the place of a name decides the code
 * passed to the getter, so their order is part of the logic.
 */
#include "ksl/functions/reserved_variables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "general/describe/coverage_report.h"
#include "general/describe/dataset_blocks.h"
#include "general/describe/projection_values.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

using namespace describe;

// Gives truth values an alternative of their own in Value, so that text_of writes them as .TRUE.
// or .FALSE. and not as numbers.
struct Logical {
  bool value;
};

using Value = std::variant<std::int64_t, double, float, Logical, std::string>;

// `value` is called at lookup, so the table holds no results and each request reads the report
// afresh.
struct Reserved {
  std::string_view name;
  std::function<Value()> value;
};

Value count(CoverageCount code) { return std::int64_t{RPTINT(code)}; }
// Any code other than 0 counts as true.
Value flag(CoverageCount code) { return Logical{RPTINT(code) != 0}; }

const std::vector<Reserved>& coverage_variables() {
  using enum CoverageCount;
  // These four helpers build the getters for the table. The inner lambdas capture the code by
  // value because they outlive this call inside the static table.
  const auto c = [](CoverageCount code) { return [code] { return count(code); }; };
  const auto f = [](CoverageCount code) { return [code] { return flag(code); }; };
  const auto r = [](CoverageReal code) { return [code] { return Value(RPTDBL(code)); }; };
  const auto l = [](CoverageList code) { return [code] { return Value(RPTCH2(code)); }; };
  // Built on the first call and kept. Entries are found by name, so their order is free, unlike
  // that of the coded blocks below. DSC$PRECISION is SINGLE for code 1 and DOUBLE for any other.
  static const std::vector<Reserved> all = {
      {"DSC$COVER", [] { return Value(RPTCHR(CoverageText::name)); }},
      {"DSC$FULL_COVER", [] { return Value(RPTCHR(CoverageText::path)); }},
      {"DSC$FUZZY", r(CoverageReal::fuzzy)},
      {"DSC$DANGLE", r(CoverageReal::dangle)},
      {"DSC$XMIN", r(CoverageReal::xmin)},
      {"DSC$YMIN", r(CoverageReal::ymin)},
      {"DSC$XMAX", r(CoverageReal::xmax)},
      {"DSC$YMAX", r(CoverageReal::ymax)},
      {"DSC$QTOPOLOGY", f(polygon_topology)},
      {"DSC$QFUZZY_VERIFIED", f(fuzzy_verified)},
      {"DSC$QDANGLE_VERIFIED", f(dangle_verified)},
      {"DSC$ARCS", c(arcs)},
      {"DSC$MAX_NODE", c(nodes)},
      {"DSC$SEGMENTS", c(segments)},
      {"DSC$POLYGONS", c(polygons)},
      {"DSC$TICS", c(tics)},
      {"DSC$POINTS", c(labels)},
      {"DSC$ANNOS", c(annotations)},
      {"DSC$PAT_BYTES", c(polygon_bytes)},
      {"DSC$AAT_BYTES", c(arc_bytes)},
      {"DSC$XAT_BYTES", c(point_bytes)},
      {"DSC$QEDIT", f(edited)},
      {"DSC$LINKS", c(links)},
      {"DSC$PRECISION", [] { return Value(RPTINT(precision) == 1 ? "SINGLE" : "DOUBLE"); }},
      {"DSC$ROUTESYSTEMS", c(route_systems)},
      {"DSC$ROUTENAMES", l(CoverageList::route_names)},
      {"DSC$ROUTES", l(CoverageList::routes)},
      {"DSC$SECTIONS", l(CoverageList::sections)},
      {"DSC$NAT_BYTES", c(node_bytes)},
      {"DSC$INDEX_POINTS", f(point_index)},
      {"DSC$INDEX_ARCS", f(arc_index)},
      {"DSC$INDEX_POLYGONS", f(polygon_index)},
      {"DSC$INDEX_ANNOS", f(annotation_index)},
      {"DSC$INDEX_ANNOTATIONS", l(CoverageList::annotation_indexes)},
      {"DSC$ANNOTATIONSUBCLASSES", c(annotation_subclasses)},
      {"DSC$ANNOTATIONNAMES", l(CoverageList::annotation_names)},
      {"DSC$ANNOTATIONS", l(CoverageList::annotation_counts)},
      {"DSC$REGIONNAMES", l(CoverageList::region_names)},
      {"DSC$REGIONSUBCLASSES", c(region_subclasses)},
      {"DSC$REGIONS", l(CoverageList::region_counts)},
      {"DSC$REGION_PAT_BYTES", l(CoverageList::region_bytes)},
      {"DSC$TOPOLOGY_REGIONS", l(CoverageList::region_topology)},
      {"DSC$INDEX_REGIONS", l(CoverageList::region_indexes)},
      {"DSC$TOPOLOGY_POLYGONS", c(polygon_state)},
  };
  return all;
}

// In the order of the ProjectionItem codes, since KSLGCM turns the place of a name into its code.
// The first 14 are the projection's own items and the other 21 its parameters; a name put in the
// wrong place would shift the answers of those after it.
constexpr std::array<std::string_view, 35> projection_names = {
    "PRJ$NAME",   "PRJ$DATUM",      "PRJ$UNITS",    "PRJ$DENSIFY",  "PRJ$FIPSZONE", "PRJ$FLIP",
    "PRJ$FORMAT", "PRJ$GENERALIZE", "PRJ$QUADRANT", "PRJ$SPHEROID", "PRJ$XSHIFT",   "PRJ$YSHIFT",
    "PRJ$ZONE",   "PRJ$ZUNITS",     "PRJ$SP1",      "PRJ$SP2",      "PRJ$CM",       "PRJ$FE",
    "PRJ$FN",     "PRJ$LATORIG",    "PRJ$LONGORIG", "PRJ$TRUELAT",  "PRJ$SCALE",    "PRJ$RADIUS",
    "PRJ$HEIGHT", "PRJ$LONG1",      "PRJ$LAT1",     "PRJ$LONG2",    "PRJ$LAT2",     "PRJ$AZIMUTH",
    "PRJ$LONG3",  "PRJ$LAT3",       "PRJ$VEHICLE",  "PRJ$PATH",     "PRJ$TYPE",
};

/// The item that the name at `place` of `projection_names` stands for. The projection's own items
/// have the codes from 1 and its parameters those from 101, so the names fall into two runs.
constexpr ProjectionItem projection_item(int place) {
  // The codes start at 1, so the code of the last own item is also their number, 14. Place 13
  // (PRJ$ZUNITS) gives 1 + 13 = 14, and place 20 (PRJ$LONGORIG) gives 101 + 20 - 14 = 107.
  constexpr int own_items = static_cast<int>(ProjectionItem::z_units);
  if (place < own_items) return ProjectionItem{static_cast<int>(ProjectionItem::name) + place};
  return ProjectionItem{static_cast<int>(ProjectionItem::standard_parallel_1) + place - own_items};
}

// Checks both sides of the seam between the runs and the last name. A name added or lost breaks
// the build, but two names swapped within a run do not.
static_assert(projection_item(13) == ProjectionItem::z_units &&
              projection_item(14) == ProjectionItem::standard_parallel_1 &&
              projection_item(projection_names.size() - 1) == ProjectionItem::type);

/// The variables of a block whose getters take plain codes: names of texts, reals and whole
/// numbers, each in the order of their codes.
struct CodedBlock {
  // Four characters with the $, because KSLGCM compares it with the first four of the name.
  std::string_view prefix;
  // Whether the describe behind this block has been done. GRD$ and LAT$ share RPGSET, as both
  // answer from the grid's report.
  bool (*is_set)();
  std::vector<std::string_view> texts;
  // May be null when `texts` is empty, because coded_value calls it only after finding a name
  // there. The same goes for `count` and `counts`.
  std::string (*text)(int code);
  std::vector<std::string_view> reals;
  // Returns a Value because a TIN mixes types: codes 1 to 4 are doubles from RTIDBL, while 5 and 6
  // are floats from RTIRL, which counts from 1 again. TIN$ZMIN, fifth in its list, is therefore
  // RTIRL(1).
  Value (*real)(int code);
  std::vector<std::string_view> counts;
  std::int32_t (*count)(int code);
};

Value grid_real(int code) { return RPGDBL(code); }
Value stack_real(int code) { return RPKDBL(code); }
Value image_real(int code) { return RPIDBL(code); }
/// The TIN's extent is double, its heights single.
Value tin_real(int code) { return code <= 4 ? Value(RTIDBL(code)) : Value(RTIRL(code - 4)); }

/// The centres of the outer cells of a grid; the cell size in x serves for y as well.
Value lattice_real(int code) {
  // Code 1 of the grid's reals is GRD$DX.
  const double half_cell = RPGDBL(1) / 2;
  // The lattice has no cell sizes at the front of its list, so its codes 1 to 4 are the grid's 3
  // to 6. The minimums move inwards by adding and the maximums by subtracting: with cells of 10
  // and an extent in x from 0 to 100, LAT$XMIN is 5 and LAT$XMAX is 95.
  return code <= 2 ? RPGDBL(code + 2) + half_cell : RPGDBL(code + 2) - half_cell;
}

const std::vector<CodedBlock>& coded_blocks() {
  // A name's place in its list, from 1, is the code for that block's getter, and the orders differ
  // between blocks. GRD$XMIN is the third real and asks RPGDBL(3), but IMG$XMIN is the fifth and
  // asks RPIDBL(5).
  static const std::vector<CodedBlock> all = {
      {"GRD$",
       RPGSET,
       {"GRD$GRID", "GRD$FULL_GRID"},
       RPGCHR,
       {"GRD$DX", "GRD$DY", "GRD$XMIN", "GRD$YMIN", "GRD$XMAX", "GRD$YMAX", "GRD$ZMIN", "GRD$ZMAX",
        "GRD$MEAN", "GRD$STDV"},
       grid_real,
       {"GRD$NCOLS", "GRD$NROWS", "GRD$NCLASS", "GRD$TYPE", "GRD$VAT_BYTES"},
       RPGINT},
      {"IMG$",
       RPISET,
       {"IMG$IMAGE", "IMG$FULL_IMAGE", "IMG$FORMAT", "IMG$TYPE", "IMG$COMPRESSED", "IMG$COLORMAP",
        "IMG$ROTATED"},
       RPICHR,
       {"IMG$ZMIN", "IMG$ZMAX", "IMG$MEAN", "IMG$STDV", "IMG$XMIN", "IMG$YMIN", "IMG$XMAX",
        "IMG$YMAX", "IMG$DX", "IMG$DY"},
       image_real,
       {"IMG$DEPTH", "IMG$NCOLS", "IMG$NROWS", "IMG$NBANDS"},
       RPIINT},
      {"STK$",
       RPKSET,
       {"STK$STACK", "STK$FULL_STACK"},
       RPKCHR,
       {"STK$DX", "STK$DY", "STK$XMIN", "STK$YMIN", "STK$XMAX", "STK$YMAX"},
       stack_real,
       {"STK$NCOLS", "STK$NROWS", "STK$NLAYERS", "STK$TYPE", "STK$STK_BYTES"},
       RPKINT},
      {"TIN$",
       RTISET,
       {"TIN$TIN", "TIN$FULL_TIN"},
       RTICHR,
       {"TIN$XMIN", "TIN$YMIN", "TIN$XMAX", "TIN$YMAX", "TIN$ZMIN", "TIN$ZMAX"},
       tin_real,
       {"TIN$NNODES", "TIN$NTRIS"},
       RTIINT},
      {"LAT$",
       RPGSET,
       {},
       nullptr,
       {"LAT$XMIN", "LAT$YMIN", "LAT$XMAX", "LAT$YMAX"},
       lattice_real,
       {},
       nullptr},
  };
  return all;
}

/// The code, from 1, of `name` among `names`; 0 when it is not there.
int code_of(std::string_view name, const std::vector<std::string_view>& names) {
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? 0 : static_cast<int>(found - names.begin()) + 1;
}

// Tries the three lists in turn. A code of 0 means not found, which is why codes start at 1 and
// can serve directly as the condition.
std::optional<Value> coded_value(const CodedBlock& block, std::string_view name) {
  if (const int code = code_of(name, block.texts)) return Value(block.text(code));
  if (const int code = code_of(name, block.reals)) return block.real(code);
  if (const int code = code_of(name, block.counts)) return Value(std::int64_t{block.count(code)});
  return std::nullopt;
}

std::string text_of(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // Each alternative of Value needs a branch here; a type without one would reach the end of
        // the lambda with no string to return.
        if constexpr (std::is_same_v<T, std::int64_t>) return CHRINT(v);
        if constexpr (std::is_same_v<T, double>) return CHRDBL(v);
        if constexpr (std::is_same_v<T, float>) return CHRREL(v);
        if constexpr (std::is_same_v<T, Logical>) return v.value ? ".TRUE." : ".FALSE.";
        if constexpr (std::is_same_v<T, std::string>) return std::string(trim_right(v));
      },
      value);
}

constexpr std::string_view not_described = "Variable not set by previous &DESCRIBE directive";
constexpr std::string_view not_pointed = "Variable not set by previous &GETPOINT directive";

// Reports the error and gives the empty result in one step, so a caller can return it directly.
std::optional<std::string> not_set(std::string_view message) {
  KSLMSG(Level::error, message);
  return std::nullopt;
}

std::optional<std::string> point_variable(std::string_view name) {
  const GraphicPoint& point = settings().last_point;
  // The name is settled before last_point_is_set is tested, so an unknown PNT$ name stays silent
  // and only a real one can raise the error.
  std::optional<Value> value;
  if (name == "PNT$KEY") value = std::int64_t{point.key};
  if (name == "PNT$X") value = point.x;
  if (name == "PNT$Y") value = point.y;
  if (!value) return std::nullopt;
  if (!settings().last_point_is_set) return not_set(not_pointed);
  return text_of(*value);
}

std::optional<std::string> interpreter_variable(std::string_view name) {
  // The plain names describe the source being read now, and the KSL$ERROR names what last_error
  // recorded. None of them depends on a describe, so there is no test for being set.
  const Source& current = source();
  const LastError& error = last_error();
  if (name == "KSL$SEV") return std::to_string(static_cast<int>(MESSEV()));
  if (name == "KSL$LINE") return std::to_string(current.line);
  if (name == "KSL$THREAD") return current_thread().name;
  if (name == "KSL$FULLFILE") return current.name;
  if (name == "KSL$FILE") return EFILE(current.name);
  if (name == "KSL$ERRORSEV") return std::to_string(error.severity);
  if (name == "KSL$ERRORLINE") return std::to_string(error.line);
  if (name == "KSL$ERRORTHREAD") return error.thread;
  if (name == "KSL$ERRORFULLFILE") return error.file;
  if (name == "KSL$ERRORFILE") return EFILE(error.file);
  if (name == "KSL$MESSAGE") return MESLST();
  if (name == "KSL$MENUKEY") {
    std::string key;
    SMGMKY(0, key);
    return key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> KSLGCM(std::string_view name) {
  // A name shorter than four characters is taken whole; it matches no prefix and falls through to
  // the empty result.
  const std::string_view prefix = name.substr(0, 4);
  if (prefix == "DSC$") {
    const auto& all = coverage_variables();
    const auto found = std::ranges::find(all, name, &Reserved::name);
    if (found == all.end()) return std::nullopt;
    // Tested after the search, so that the error is raised only for a name that exists, and before
    // the getter runs.
    if (!RPTSET()) return not_set(not_described);
    return text_of(found->value());
  }
  if (prefix == "PRJ$") {
    const auto found = std::ranges::find(projection_names, name);
    if (found == projection_names.end()) return std::nullopt;
    if (!RPPSET()) return not_set(not_described);
    // From place to item to plain code: PRJ$SP1 is at place 14 and asks RPPCHR for 101.
    const auto place = static_cast<int>(found - projection_names.begin());
    return std::string(trim_right(RPPCHR(static_cast<int>(projection_item(place)))));
  }
  if (prefix == "PNT$") return point_variable(name);
  if (prefix == "KSL$") return interpreter_variable(name);
  for (const CodedBlock& block : coded_blocks()) {
    if (prefix != block.prefix) continue;
    // The getter runs before is_set is tested; a value read without a describe is dropped and the
    // error given instead.
    const auto value = coded_value(block, name);
    if (!value) return std::nullopt;
    if (!block.is_set()) return not_set(not_described);
    return text_of(*value);
  }
  return std::nullopt;
}

}  // namespace zor::ksl
