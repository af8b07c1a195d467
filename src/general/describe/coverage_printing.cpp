/*
 * Lays out a gathered coverage as lines of text and sends them through one `Report`, which
 * remembers whether the user has stopped the listing. The section printers therefore ignore the
 * results of their writes and simply run to their end. The feature class table passes one `any`
 * flag through its printers, each of which may set it but never clears it, to learn whether the
 * table stayed empty. Nothing in the coverage is changed; the choice of lines rests mostly on
 * `polygon_state`, the counts and the record lengths.
 */
#include "general/describe/coverage_printing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::describe {
namespace {

// Used for the tolerances; the boundary is printed with 2 decimals.
constexpr int printing_decimals = 4;

constexpr std::size_t line_width = 79;

// Every write goes through `line`, the one place where `going_` can turn false; nothing sets it
// back to true.
class Report {
 public:
  /// Once the user has stopped the listing, nothing more is written.
  bool line(std::string_view text) {
    if (!going_) return false;
    // An empty text is sent as a single blank.
    going_ = P23WRT(text.empty() ? " " : text) == Status::ok;
    return going_;
  }
  template <class... Values>
  bool form(std::string_view format, const Values&... values) {
    // The message is built before `line` looks at `going_`, so after a stop the text is still
    // formatted but not written.
    return line(MESSUB(format, values...));
  }
  bool centred(std::string_view text) { return line(CHRJST(text, line_width, Justify::centre)); }
  bool heading(std::string_view text) { return line("") && centred(text) && line(""); }
  [[nodiscard]] bool going() const { return going_; }

 private:
  bool going_ = true;
};

std::string bytes_text(std::int32_t bytes) {
  // Zero becomes ten blanks rather than a 0, so the columns after it keep their place; 48 becomes
  // eight blanks and 48.
  return bytes == 0 ? std::string(10, ' ') : CHRJST(std::to_string(bytes), 10, Justify::right);
}
// The blanks are as wide as the word, which keeps later columns aligned.
std::string_view yes_if(bool value) { return value ? "Yes" : "   "; }

// Prints one line per subclass with the title on the first only. The title also picks the layout,
// so the annotation caller must pass exactly that text; for the rest the topology state decides.
void print_subclass_lines(Report& report, std::string_view title, const std::vector<Subclass>& all,
                          bool& any) {
  bool first = true;
  for (const Subclass& subclass : all) {
    any = true;
    const std::string_view column = first ? title : "";
    first = false;
    if (title == "ANNOTATIONS") {
      // A blank annotation name is spelled out, as the column would otherwise look empty.
      report.form("%1,11%     %2,-15%    %3,-10%%4,-10%      %5,3%", column,
                  is_blank(subclass.name) ? "(blank)" : subclass.name, subclass.count,
                  bytes_text(subclass.bytes), yes_if(subclass.indexed));
    } else if (subclass.topology == RegionState::absent) {
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%", column, subclass.name, subclass.count,
                  bytes_text(subclass.bytes));
    } else if (subclass.topology == RegionState::preliminary) {
      // The index column is left blank for a preliminary region, whatever `indexed` says.
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%             %5,11%", column,
                  subclass.name, subclass.count, bytes_text(subclass.bytes), "Preliminary");
    } else {
      // Reached by each state other than absent and preliminary, hence the fixed Yes for topology.
      report.form("%1,7%         %2,-15%    %3,-10%%4,-10%      %5,3%      %6,3%", column,
                  subclass.name, subclass.count, bytes_text(subclass.bytes),
                  yes_if(subclass.indexed), "Yes");
    }
  }
}

// Joins routes and sections of the same name on one line, route figures before the slash and
// section figures after it. Routes come first, in their order, then the sections that found no
// route.
void print_route_lines(Report& report, const GatheredCoverage& cover, bool& any) {
  // A copy, because matched sections are marked in it while the coverage itself is const.
  std::vector<Subclass> sections = cover.sections;
  bool first = true;
  // A null side prints as 0: a route of 3 features without sections reads 3/0, and a section of 5
  // without a route reads 0/5.
  const auto print = [&](std::string_view name, const Subclass* route, const Subclass* section) {
    any = true;
    const auto pair = [](std::int32_t a, std::int32_t b) { return fmt::format("{}/{}", a, b); };
    report.form(
        "%1,15% %2,-15%%3,-14%%4,-10%", first ? "ROUTES/SECTIONS" : "", name,
        CHRJST(pair(route ? route->count : 0, section ? section->count : 0), 14, Justify::right),
        CHRJST(pair(route ? route->bytes : 0, section ? section->bytes : 0), 10, Justify::right));
    first = false;
  };
  for (const Subclass& route : cover.routes) {
    // Compares the names as cut to 15 characters and takes the first section that fits.
    auto match =
        std::ranges::find_if(sections, [&](const Subclass& s) { return s.name == route.name; });
    print(route.name, &route, match == sections.end() ? nullptr : &*match);
    // A zero count marks the section as printed. It must follow the call to `print`, which still
    // reads that count.
    if (match != sections.end()) match->count = 0;
  }
  for (const Subclass& section : sections) {
    // Skips the sections marked above, and also those that had no features to begin with.
    if (section.count != 0) print(section.name, nullptr, &section);
  }
}

void print_feature_classes(Report& report, const GatheredCoverage& cover) {
  report.heading("FEATURE CLASSES");
  report.line("                                    Number of  Attribute     Spatial");
  report.line("Feature Class          Subclass     Features   data (bytes)  Index?   Topology?");
  report.line("-------------          --------     ---------  ------------  -------  ---------");
  const std::int32_t polygon_bytes = cover.polygon_bytes();
  const std::int32_t point_bytes = cover.point_bytes();
  bool any = false;
  // A class is listed when it has features or an attribute record length, so an empty table still
  // shows with a count of 0.
  if (cover.arcs.arcs != 0 || cover.arc_bytes > 0) {
    any = true;
    report.form("ARCS                               %1,-10%%2%      %3%", cover.arcs.arcs,
                bytes_text(cover.arc_bytes), yes_if(cover.indexed(IndexedClass::arcs)));
  }
  if (cover.polygons != 0 || polygon_bytes > 0) {
    any = true;
    if (cover.polygon_state == 1) {
      report.form("POLYGONS                           %1,-10%%2%      %3%    %4,11%",
                  cover.polygons, bytes_text(polygon_bytes),
                  yes_if(cover.indexed(IndexedClass::polygons)), "Preliminary");
    } else {
      // Topology reads Yes for state 2 only; state 0 gets here when an empty polygon file left a
      // table of polygons behind.
      report.form("POLYGONS                           %1,-10%%2%      %3%      %4%", cover.polygons,
                  bytes_text(polygon_bytes), yes_if(cover.indexed(IndexedClass::polygons)),
                  yes_if(cover.polygon_state == 2));
    }
  }
  if (cover.nodes.records > 0 || cover.nodes.record_length > 0) {
    any = true;
    report.form("NODES                              %1,-10%%2%      %3%", cover.nodes.records,
                bytes_text(cover.nodes.record_length), "   ");
  }
  // Labels count as points only while there are no polygons; otherwise `print_secondary_features`
  // lists the same number as polygon labels.
  if ((cover.labels > 0 || point_bytes > 0) && cover.polygon_state == 0) {
    any = true;
    report.form("POINTS                             %1,-10%%2%      %3%", cover.labels,
                bytes_text(point_bytes), yes_if(cover.indexed(IndexedClass::points)));
  }
  print_subclass_lines(report, "ANNOTATIONS", cover.annotations, any);
  print_route_lines(report, cover, any);
  print_subclass_lines(report, "REGIONS", cover.regions, any);
  if (!any) report.line("Coverage has no Feature Classes.");
}

void print_secondary_features(Report& report, const GatheredCoverage& cover) {
  report.heading("SECONDARY FEATURES");
  bool any = false;
  // Prints the line and sets `any` only when `shown` holds, so the closing message appears when no
  // line was due.
  const auto count_line = [&](bool shown, std::string_view format, auto... values) {
    if (!shown) return;
    any = true;
    report.form(format, values...);
  };
  count_line(cover.tics > 0, "Tics                               %1,-10%", cover.tics);
  count_line(cover.arcs.segments > 0, "Arc Segments                       %1,-10%",
             cover.arcs.segments);
  count_line(cover.polygon_state != 0 && cover.labels > 0,
             "Polygon Labels                     %1,-10%                %2%", cover.labels,
             yes_if(cover.indexed(IndexedClass::points)));
  count_line(cover.links > 0, "Links                              %1,-10%", cover.links);
  count_line(cover.addresses.records > 0, "Geocoded Addresses                 %1,-10%%2,-10%",
             cover.addresses.records, cover.addresses.record_length);
  count_line(cover.turntable.records > 0, "Network Turntable                  %1,-10%%2,-10%",
             cover.turntable.records, cover.turntable.record_length);
  if (!any) report.line("Coverage has no Secondary Features.");
}

std::string verification(const Tolerance& tolerance) {
  // Any state other than verified prints N; both texts are 8 characters wide.
  return tolerance.state == ToleranceState::verified ? "V       " : "N       ";
}

// Prints one piece of advice, the first that applies: edits, then preliminary regions, then
// preliminary polygons.
void print_status(Report& report, const GatheredCoverage& cover) {
  report.heading("STATUS");
  const auto preliminary_region = std::ranges::find_if(
      cover.regions, [](const Subclass& s) { return s.topology == RegionState::preliminary; });
  if (cover.edited) {
    // A share of 0 means no percentage worth printing: it was never worked out, rounded down to 0,
    // or came out above 100.
    if (cover.mask_share == 0) {
      report.line("The coverage has edit masks, use TOPOMAKE or TOPOTIDY to restore topology");
    } else {
      report.form(
          "Coverage is %1%% covered by edit masks, TOPOMAKE or TOPOTIDY to restore topology",
          cover.mask_share);
    }
  } else if (preliminary_region != cover.regions.end()) {
    // This branch hides the one for polygons below, so it has to mention them itself when they are
    // preliminary too.
    report.line(cover.polygon_state == 1
                    ? "Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary POLYGONS or "
                      "REGIONS."
                    : "Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary REGIONS.");
  } else if (cover.polygon_state == 1) {
    report.line("Use TOPOMAKE or TOPOTIDY to create Topology from Preliminary POLYGONS.");
  } else {
    report.line("The coverage has not been Edited since the last TOPOMAKE or TOPOTIDY.");
  }
}

}  // namespace

bool print_description(const GatheredCoverage& cover) {
  // Named so that it lives until the function returns; a temporary would be gone before the first
  // line.
  const PagedListing listing;
  Report report;
  const std::string_view title = cover.precision == Precision::double_
                                     ? "Description of DOUBLE precision coverage "
                                     : "Description of SINGLE precision coverage ";
  report.centred(std::string(title) + cover.name);
  print_feature_classes(report, cover);
  print_secondary_features(report, cover);
  report.heading("TOLERANCES");
  report.form("Fuzzy   =      %1,-16% %2,10% Dangle  =      %3,-16% %4,10%",
              Decimals{cover.fuzzy.value, printing_decimals}, verification(cover.fuzzy),
              Decimals{cover.dangle.value, printing_decimals}, verification(cover.dangle));
  report.heading("COVERAGE BOUNDARY");
  report.form("Xmin = %1,-24%            Xmax = %2,-24%", Decimals{cover.box.xmin, 2},
              Decimals{cover.box.xmax, 2});
  report.form("Ymin = %1,-24%            Ymax = %2,-24%", Decimals{cover.box.ymin, 2},
              Decimals{cover.box.ymax, 2});
  print_status(report, cover);
  // False once any write has failed to return ok, even if that was the last line.
  return report.going();
}

}  // namespace zor::describe
