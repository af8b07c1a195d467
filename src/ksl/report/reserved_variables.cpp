/*
 * Gives the text of the reserved variables that a describe report sets. KSLGCM goes by the first
 * four characters of the name: coverage names are looked up in a table of readers, projection
 * names in a list whose order gives the code to ask for. A name that is not known gives nothing
 * and no message, while a known one whose report has not been made also gives an error. Values are
 * read from the report at each lookup and not kept here.
 */
#include "ksl/report/reserved_variables.h"

#include <array>
#include <functional>
#include <variant>

#include "general/describe/coverage_report.h"
#include "general/describe/projection_values.h"
#include "ksl/report/messages.h"
#include "platform/vkbase/numbers.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

using namespace describe;

// A type of its own keeps truth values apart from counts in the variant, so that text_of writes 1
// as a number but a true flag as .TRUE.
struct Logical {
  bool value;
};

using Value = std::variant<std::int64_t, double, Logical, std::string>;

struct Reserved {
  std::string_view name;
  // A function and not a value, so that the report is read when the variable is asked for.
  std::function<Value()> value;
};

Value count(CoverageCount code) { return std::int64_t{RPTINT(code)}; }
// Any count other than 0 is true, so 3 gives .TRUE. and 0 gives .FALSE.
Value flag(CoverageCount code) { return Logical{RPTINT(code) != 0}; }

const std::vector<Reserved>& coverage_variables() {
  using enum CoverageCount;
  // Each of these helpers takes a code and gives back a reader that holds its own copy of it, so
  // the readers outlive this call.
  const auto c = [](CoverageCount code) { return [code] { return count(code); }; };
  const auto f = [](CoverageCount code) { return [code] { return flag(code); }; };
  const auto r = [](CoverageReal code) { return [code] { return Value(RPTDBL(code)); }; };
  const auto l = [](CoverageList code) { return [code] { return Value(RPTCH2(code)); }; };
  // Built once, at the first call. Only names and readers are kept, so a later report shows
  // through without building the table again.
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

// The order is part of the meaning: KSLGCM turns the position of a name into the code for RPPCHR.
// A name put in, removed or moved would shift the values of those after it.
constexpr std::array<std::string_view, 35> projection_names = {
    "PRJ$NAME",   "PRJ$DATUM",      "PRJ$UNITS",    "PRJ$DENSIFY",  "PRJ$FIPSZONE", "PRJ$FLIP",
    "PRJ$FORMAT", "PRJ$GENERALIZE", "PRJ$QUADRANT", "PRJ$SPHEROID", "PRJ$XSHIFT",   "PRJ$YSHIFT",
    "PRJ$ZONE",   "PRJ$ZUNITS",     "PRJ$SP1",      "PRJ$SP2",      "PRJ$CM",       "PRJ$FE",
    "PRJ$FN",     "PRJ$LATORIG",    "PRJ$LONGORIG", "PRJ$TRUELAT",  "PRJ$SCALE",    "PRJ$RADIUS",
    "PRJ$HEIGHT", "PRJ$LONG1",      "PRJ$LAT1",     "PRJ$LONG2",    "PRJ$LAT2",     "PRJ$AZIMUTH",
    "PRJ$LONG3",  "PRJ$LAT3",       "PRJ$VEHICLE",  "PRJ$PATH",     "PRJ$TYPE",
};

/// The prefixes of datasets whose describe reports are not made here; their blocks stay unset.
constexpr std::array<std::string_view, 5> unset_prefixes = {"GRD$", "LAT$", "IMG$", "STK$", "TIN$"};

// The type held decides the form of the text. Strings lose their trailing blanks, and each
// alternative of the variant needs its own branch here.
std::string text_of(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int64_t>) return CHRINT(v);
        if constexpr (std::is_same_v<T, double>) return CHRDBL(v);
        if constexpr (std::is_same_v<T, Logical>) return v.value ? ".TRUE." : ".FALSE.";
        if constexpr (std::is_same_v<T, std::string>) return std::string(trim_right(v));
      },
      value);
}

// Reports the error and gives the empty result in one step, so that callers can return it
// directly.
std::nullopt_t not_described() {
  KSLMSG(Level::error, "Variable not set by previous &DESCRIBE directive");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> KSLGCM(std::string_view name) {
  // A name shorter than four characters is taken whole and matches no prefix.
  const std::string_view prefix = name.substr(0, 4);
  if (prefix == "DSC$") {
    const auto& all = coverage_variables();
    const auto found = std::ranges::find(all, name, &Reserved::name);
    // The name is checked before the report, so an unknown name stays silent even when nothing has
    // been described.
    if (found == all.end()) return std::nullopt;
    if (!RPTSET()) return not_described();
    return text_of(found->value());
  }
  if (prefix == "PRJ$") {
    const auto found = std::ranges::find(projection_names, name);
    if (found == projection_names.end()) return std::nullopt;
    if (!RPPSET()) return not_described();
    const auto place = static_cast<int>(found - projection_names.begin());
    // The first 14 names take codes 1 to 14 and the rest go on from 101: PRJ$NAME at place 0 gives
    // 1, PRJ$ZUNITS at 13 gives 14, PRJ$SP1 at 14 gives 101 and PRJ$TYPE at 34 gives 121.
    return std::string(trim_right(RPPCHR(place < 14 ? place + 1 : place - 14 + 101)));
  }
  // Here the prefix alone decides: whatever follows it, the answer is the error for a variable not
  // set.
  if (std::ranges::find(unset_prefixes, prefix) != unset_prefixes.end()) return not_described();
  return std::nullopt;
}

}  // namespace zor::ksl
