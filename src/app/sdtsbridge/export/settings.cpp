#include "app/sdtsbridge/export/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/export/stated_texts.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/tables.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "project/definition/parameter_slots.h"
#include "project/files/comparison.h"
#include "project/files/projection_file.h"
#include "project/formulas/units.h"
#include "project/projections/projection.h"

namespace zor::sdts {
namespace {

using project::ProjectionCode;
using project::Units;

/// The labels of IREF, which are also the items of the SREF table.
struct AxisLabels {
  std::string_view scale;
  std::string_view origin;
  std::string_view resolution;
};
constexpr auto axis_labels =
    std::to_array<AxisLabels>({{"SFAX", "XORG", "XHRS"}, {"SFAY", "YORG", "YHRS"}});

/// What the command, the projection and the data say about one direction.
struct AxisFacts {
  std::size_t index;  // 0 for x, 1 for y
  double given_scale;
  double shift;  // of the projection; 0 when it is to be ignored
  double low;
  double high;
};

Status report_out_of_range() {
  INFORM(" Please reset Shift and/or ScaleFactor in Conv_Ctrl_File. ");
  INFORM(" TVP Internal coordinate must be within the range of");
  INFORM("   -2,147,483,648  and  2,147,483,647. ");
  return Status::failed;
}

std::string shortest(double value) { return fmt::format("{}", value); }

/// False, after a message, when the data are wider than nothing in a direction and one address
/// would stand for all of them there: every coordinate would be written as the same one.
bool resolves_data(const Settings& settings, const Address& lowest, const Address& highest) {
  const std::array<const Axis*, 2> axes = {&settings.x, &settings.y};
  const std::array<std::pair<double, double>, 2> spans = {
      std::pair{settings.extent.xmin, settings.extent.xmax},
      std::pair{settings.extent.ymin, settings.extent.ymax}};
  for (std::size_t index = 0; index < axes.size(); ++index) {
    const auto [low, high] = spans.at(index);
    if (low < high && lowest.at(index) == highest.at(index)) {
      INFORM(" Please reset Shift and/or ScaleFactor in Conv_Ctrl_File. ");
      INFORM(
          " With origin %1% and scale factor %2%, every %3% coordinate from %4% to %5% would "
          "become the internal coordinate %6%.",
          shortest(axes.at(index)->origin), shortest(axes.at(index)->scale), index == 0 ? "x" : "y",
          shortest(low), shortest(high), lowest.at(index));
      return false;
    }
  }
  return true;
}

/// Coordinates side by side, x, y or x, y, x, y. Each lane of an operation on them is that
/// operation on one double, rounded as it alone would be, so a point takes one division where it
/// would take two.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairLanes = std::int64_t __attribute__((vector_size(2 * sizeof(std::int64_t))));
using PairSteps = std::int32_t __attribute__((vector_size(2 * sizeof(std::int32_t))));
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadLanes = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));
using QuadSteps = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

/// The nearest steps from the origins of the coordinates in `values`, halves up: the floor of the
/// steps and a half, into `steps`. False when any does not fit 32 bits. Inlined wherever it is
/// used, as a routine made for two machines may call nothing that is made once.
template <class Reals, class Lanes, class Steps>
[[gnu::always_inline]] inline bool nearest_steps(const Reals& values, const Reals& origin,
                                                 const Reals& scale, Steps& steps) {
  const Reals halved = (values - origin) / scale + 0.5;
  // The floor lies in range exactly when the value does, and NaN in neither; within it the floor
  // is the value cut towards zero, less one below a negative fraction, with no call of floor.
  const Lanes in_range = (halved >= -0x1p31) & (halved < 0x1p31);
  std::int64_t every = -1;
  for (std::size_t lane = 0; lane < sizeof(Lanes) / sizeof(std::int64_t); ++lane)
    every &= in_range[lane];
  if (every == 0) return false;
  const Steps cut = __builtin_convertvector(halved, Steps);
  const Lanes above = __builtin_convertvector(cut, Reals) > halved;  // -1 where so, else 0
  steps = cut + __builtin_convertvector(above, Steps);
  return true;
}

/// The steps of one point, x and y. False when either does not fit 32 bits.
bool encode_into(const Settings& settings, Point point, std::span<std::int32_t, 2> address) {
  PairSteps steps;
  if (!nearest_steps<Pair, PairLanes>(Pair{point.x, point.y},
                                      Pair{settings.x.origin, settings.y.origin},
                                      Pair{settings.x.scale, settings.y.scale}, steps)) {
    return false;
  }
  address[0] = steps[0];
  address[1] = steps[1];
  return true;
}

/// `encode_into` for each of `pairs` pairs of points, two points at a time, into `addresses`,
/// which has room for two for each point; false at the first pair with a point that does not fit
/// 32 bits. Made also for machines with 256-bit registers, which take both points in one step and
/// are chosen when the program starts where the machine has them.
[[gnu::target_clones("avx2", "default")]] bool encode_pairs(const Settings& settings,
                                                            const Point* points, std::size_t pairs,
                                                            std::int32_t* addresses) {
  const Quad origin = {settings.x.origin, settings.y.origin, settings.x.origin, settings.y.origin};
  const Quad scale = {settings.x.scale, settings.y.scale, settings.x.scale, settings.y.scale};
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    Quad both;
    static_assert(sizeof both == 2 * sizeof(Point));
    std::memcpy(&both, points + 2 * pair, sizeof both);
    QuadSteps steps;
    if (!nearest_steps<Quad, QuadLanes>(both, origin, scale, steps)) return false;
    std::memcpy(addresses + 4 * pair, &steps, sizeof steps);
  }
  return true;
}

bool profile_allows(ProjectionCode projection, Units units) {
  switch (projection) {
    case ProjectionCode::geographic: return units == Units::decimal_degrees;
    case ProjectionCode::state_plane: return units == Units::feet || units == Units::meters;
    case ProjectionCode::utm:
    case ProjectionCode::universal_polar: return units == Units::meters;
    default: return false;
  }
}

Result<project::Definition> profile_projection(std::string_view cover) {
  auto definition = rd_cover_prj(cover);
  if (!definition) return Status::failed;
  const ProjectionCode projection = definition->projection;
  if (!profile_allows(projection, definition->units)) {
    INFORM(projection == ProjectionCode::geographic
               ? " GEOGRAPHIC units must be decimal degrees."
               : " TVP does not support %1% and %2% projection combination.",
           PRJTXT(projection).text, PRJTXT(definition->units).text);
    return Status::failed;
  }
  if (projection == ProjectionCode::utm && definition->zone == 0) {
    // The transfer names the zone that the coordinates were projected in.
    const project::Outcome<std::int32_t> zone = project::utm_zone(0, definition->parameters);
    if (!zone) return Status::failed;
    definition->zone = *zone;
  }
  return definition;
}

Result<Box> data_extent(const ExportRequest& request) {
  std::optional<Box> extent = BOXGET(request.cover);
  if (!extent) {
    INFORM(" Error in boxget ARC coverage.");
    report_unreadable(request.cover, CoverageFile::boundary);
    return Status::failed;
  }
  if (!request.point_cover.empty()) {
    const std::optional<Box> points = BOXGET(request.point_cover);
    if (!points) {
      INFORM(" Error in boxget for point coverage.");
      report_unreadable(request.point_cover, CoverageFile::boundary);
    }
    extent->add(points.value_or(Box{}));
  }
  if (extent->empty()) {
    INFORM(" Transfer's Maximum Boundary Rectangle invalid.");
    return Status::failed;
  }
  return *extent;
}

/// The power of ten that leaves the coordinates as many digits as the precision gives them.
double natural_scale(double low, double high, Precision precision) {
  constexpr double address_digits = 9;
  const auto digits = [](double value) {
    return std::abs(value) < 1 ? 1 : std::ceil(std::log10(std::abs(value)));
  };
  const double significant = std::min(address_digits - digits(low) + digits(high),
                                      precision == Precision::single ? 8.0 : 9.0);
  return 1 / std::pow(10, significant - digits(high));
}

Axis settle_axis(const AxisFacts& facts, const ConvCtrl& control, const StoredReference& stored,
                 Precision precision) {
  const auto stated = [&](StatementCode code, std::string_view label) -> std::optional<double> {
    const Statement* statement = ccf_next_stmt(code, control.exporting.globals);
    if (statement != nullptr && statement->real(facts.index)) return statement->real(facts.index);
    return leading_real(label_value(control, "IREF", "IREF", label).value_or(""));
  };
  const AxisLabels& labels = axis_labels[facts.index];
  const Axis& earlier = stored.axes.at(facts.index);

  Axis axis;
  axis.resolution =
      stated(StatementCode::horizontal_res, labels.resolution).value_or(earlier.resolution);
  if (facts.shift != 0) {
    axis.reported_origin = -facts.shift;
  } else {
    axis.reported_origin = axis.origin =
        stated(StatementCode::shift, labels.origin).value_or(stored.complete ? earlier.origin : 0);
  }

  if (facts.given_scale != 0) {
    axis.scale = facts.given_scale;
  } else if (const auto scale = stated(StatementCode::scale_factor, labels.scale)) {
    axis.scale = *scale;
  } else if (stored.complete) {
    axis.scale = earlier.scale;
  } else {
    axis.scale = natural_scale(facts.low - axis.reported_origin, facts.high - axis.reported_origin,
                               precision);
  }
  return axis;
}

}  // namespace

Result<Address> Settings::address_of(Point point) const {
  Address address{};
  if (encode_into(*this, point, address)) return address;
  return report_out_of_range();
}

Status Settings::encode(std::span<const Point> points, std::vector<std::int32_t>& addresses) const {
  addresses.resize(2 * points.size());
  const std::size_t pairs = points.size() / 2;
  const bool encoded =
      encode_pairs(*this, points.data(), pairs, addresses.data()) &&
      (points.size() == 2 * pairs ||
       encode_into(*this, points.back(), std::span<std::int32_t, 2>(&addresses[4 * pairs], 2)));
  return encoded ? Status::ok : report_out_of_range();
}

Result<Settings> conv_ctrl_globals(const ExportRequest& request, const ConvCtrl& control) {
  const auto projection = profile_projection(request.cover);
  if (!projection) return Status::failed;
  const Result<Box> extent = data_extent(request);
  if (!extent) return Status::failed;
  std::optional<Box> reach = tic_boxget(request.cover);
  if (!reach) return Status::failed;
  reach->add(*extent);

  const Result<StoredReference> stored = rd_sref_dabl(request.cover);
  if (!stored) return Status::failed;
  const Precision precision = CTYPE(request.cover).value_or(Precision::double_);
  const AxisFacts x{0, request.x_scale, request.ignore_x_shift ? 0 : projection->x_shift,
                    reach->xmin, reach->xmax};
  const AxisFacts y{1, request.y_scale, request.ignore_y_shift ? 0 : projection->y_shift,
                    reach->ymin, reach->ymax};
  Settings settings{*projection, projection->units == Units::feet ? project::meters_per_foot : 1,
                    *extent, settle_axis(x, control, *stored, precision),
                    settle_axis(y, control, *stored, precision)};
  const Result<Address> lowest = settings.address_of({extent->xmin, extent->ymin});
  if (!lowest) return Status::failed;
  const Result<Address> highest = settings.address_of({extent->xmax, extent->ymax});
  if (!highest) return Status::failed;
  if (!resolves_data(settings, *lowest, *highest)) return Status::failed;
  return settings;
}

Result<project::Definition> rd_cover_prj(std::string_view cover) {
  if (!PRJEXI(cover, project::DatasetKind::coverage)) {
    INFORM(" Can not export coverage missing projection information.");
    return Status::failed;
  }
  project::Definition definition;
  if (prjgtsC(cover, project::DatasetKind::coverage, definition) != Status::ok) {
    INFORM(" Error in reading projection definition.");
    return Status::failed;
  }
  return definition;
}

void report_unreadable(std::string_view cover, CoverageFile file, std::string_view subclass) {
  const std::string path = coverage_file(cover, file, subclass);
  if (dexistC(path)) {
    NONFTL(" %1% is a directory, not a file.", path);
  } else if (!mexistC(path)) {
    NONFTL(" %1% does not exist.", path);
  } else {
    NONFTL(" %1% is damaged or cannot be read.", path);
  }
}

void report_unplaced(std::string_view cover, CoverageFile file, std::string_view feature,
                     std::int32_t number) {
  NONFTL(
      " %1%: %2% %3% has a coordinate that is not a number or lies beyond the coverage's "
      "extent.",
      coverage_file(cover, file), feature, number);
}

bool is_misplaced(std::string_view cover, CoverageFile file) {
  if (has_coverage_file(cover, file) || !mexistC(coverage_file(cover, file))) return false;
  report_unreadable(cover, file);
  return true;
}

std::optional<Box> tic_boxget(std::string_view cover) {
  Box box;
  if (!TICEXI(cover)) return box;
  const auto tics = TICOPN(cover);
  if (visit_records(*tics, [&](const Tic& tic) { box.add(tic.point); }) != Status::ok) {
    WARN(" tic_boxget: error open TIC file.");
    report_unreadable(cover, tic_file(CTYPE(cover).value_or(Precision::double_)));
    return std::nullopt;
  }
  return box;
}

Result<StoredReference> rd_sref_dabl(std::string_view cover) {
  StoredReference stored;
  const Result<Table> table = open_optional_table(cover, "SREF");
  if (!table) return Status::failed;
  if (!*table) return stored;
  TableRows rows(**table);
  const Result<bool> found = first_record(rows, cover, "SREF");
  if (!found) return Status::failed;
  if (!*found) return stored;

  stored.complete = true;
  const auto value = [&](std::string_view item) {
    if (!DABEXI(**table, item)) stored.complete = false;
    return rows.value(item);
  };
  std::ranges::transform(axis_labels, stored.axes.begin(), [&](const AxisLabels& items) {
    return Axis{.origin = value(items.origin),
                .scale = value(items.scale),
                .resolution = value(items.resolution)};
  });
  return stored;
}

}  // namespace zor::sdts
