/*
 * Keeps the page's overposting templates in step with the page size and tests text outlines
 * against the slot's template. The functions share the state behind ovpcmn(), whose name, box and
 * cell size describe the slot in use. OVPRST updates that box when the page size has changed and
 * then calls OVPTMP, which rebuilds the mask from it. OVPTXT takes map points through projected to
 * page coordinates, and a successful search brings them back the same way.
 */
#include "display/labels/page_overposting.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/labels/templates.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/pages.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/features/geometry.h"
#include "project/neatlines/neatlines.h"

namespace zor::drawing::labels {
namespace {

constexpr std::string_view page_template = "OVERPOST1";
constexpr std::string_view mask_template = "TEMPLATE1";
constexpr std::int32_t no_place = 7;

[[nodiscard]] std::string_view slot_name() { return trim_right(maps::ovpcmn().name); }

[[nodiscard]] std::vector<float> floats(std::span<const double> values) {
  std::vector<float> out(values.size());
  std::transform(values.begin(), values.end(), out.begin(),
                 [](double v) { return static_cast<float>(v); });
  return out;
}

/// Where the slot's template lies on the page when it meets the text's page box.
[[nodiscard]] std::optional<std::string_view> slot_meeting(const Box& page_box) {
  const maps::OverpostState& o = maps::ovpcmn();
  const Box extent{o.box[0], o.box[1], o.box[2], o.box[3]};
  if (BOXCMP(extent, page_box) == BoxRelation::apart) return std::nullopt;
  return slot_name();
}

/// The search's shift, in map units, added to the projected points, which go back to the map.
void move_points(std::span<Point> points, const maps::TemplateFit& fit, std::span<double> x,
                 std::span<double> y) {
  // The shift is found in page units, while `points` holds projected map coordinates, so it is
  // converted before it is added. The sum then goes back to source coordinates, the form in which
  // the caller passed x and y.
  const double dx = fit.dx == 0 ? 0 : maps::TRNDIS(fit.dx);
  const double dy = fit.dy == 0 ? 0 : maps::TRNDIS(fit.dy);
  for (std::size_t i = 0; i < points.size(); ++i) {
    Point p{points[i].x + dx, points[i].y + dy};
    (void)maps::TRNPRJ_point(p, maps::Direction::to_source);
    x[i] = p.x;
    y[i] = p.y;
  }
}

}  // namespace

std::optional<std::int32_t> OVPRST(std::int32_t option, std::string_view name) {
  maps::OverpostState& o = maps::ovpcmn();
  if (slot_name().empty()) return std::nullopt;
  // Stays -1 when a named reset does not match the slot. The page size is still checked
  // afterwards, and after a change the status of OVPTMP is returned instead.
  std::int32_t status = -1;
  if (option == static_cast<std::int32_t>(ResetOption::named)) {
    if (slot_name() == trim_right(name)) status = OVPRSE(name);
  } else if (option == static_cast<std::int32_t>(ResetOption::slot)) {
    status = OVPRSE(o.name);
  } else {
    MESRTN("OVPRST");
    FATAL("Bad option code.");
  }
  const float width = maps::VALPGE(2);
  const float height = maps::VALPGE(3);
  if (width == o.box[2] && height == o.box[3]) return status;
  // The shared box must be updated first, as both the definition below and OVPTMP read their
  // extent from it.
  o.box[2] = width;
  o.box[3] = height;
  (void)OVPDEL(page_template);
  (void)OVPDEF(page_template, o.box[0], o.box[1], o.box[2], o.box[3], o.cell_size);
  return OVPTMP();
}

std::int32_t OVPTMP() {
  const maps::OverpostState& o = maps::ovpcmn();
  if (slot_name().empty()) return 0;
  const project::NeatlinePolygon neatline = project::NTLPOL();
  (void)OVPDEL(mask_template);
  if (const std::int32_t s =
          OVPDEF(mask_template, o.box[0], o.box[1], o.box[2], o.box[3], o.cell_size);
      s != 0)
    return s;
  const float w = maps::VALPGE(2);
  const float h = maps::VALPGE(3);
  const std::array<float, 5> px{0, 0, w, w, 0};
  const std::array<float, 5> py{0, h, h, 0, 0};
  // The whole page is marked before the map is cleared out of it; in the other order the map would
  // end up occupied too. The rings repeat their first corner as a fifth point to close.
  std::int32_t status = OVPPUT(mask_template, px, py);
  if (neatline.status == Status::ok) {
    status = OVPCLR(mask_template, neatline.x, neatline.y);
  } else {
    const auto m = [](int item) { return static_cast<float>(maps::VALMAP(item)); };
    const std::array<float, 5> bx{m(17), m(17), m(19), m(19), m(17)};
    const std::array<float, 5> by{m(18), m(20), m(20), m(18), m(18)};
    status = OVPCLR(mask_template, bx, by);
  }
  return status;
}

std::int32_t OVPTXT(std::span<double> x, std::span<double> y) {
  const maps::OverpostState& o = maps::ovpcmn();
  if (o.active.empty()) return 0;
  // Five points are a closed rectangle: four corners and the first again.
  const std::size_t n = std::min({x.size(), y.size(), std::size_t{5}});
  std::vector<Point> points(n);
  std::vector<double> px(n);
  std::vector<double> py(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The projected points are kept apart from x and y, which change only if a search moves the
    // text, and from px and py, which are later overwritten with page coordinates.
    points[i] = {x[i], y[i]};
    (void)maps::TRNPRJ_point(points[i], maps::Direction::to_display);
    px[i] = points[i].x;
    py[i] = points[i].y;
  }
  const Box b = BOXFND(px, py);
  const maps::PagePoint low = maps::TRNPGE(b.xmin, b.ymin, 0);
  const maps::PagePoint high = maps::TRNPGE(b.xmax, b.ymax, 0);
  const auto name = slot_meeting(Box{low.x, low.y, high.x, high.y});
  const bool active =
      std::any_of(o.active.begin(), o.active.end(), [](auto on) { return on != 0; });
  // Text that misses the slot's extent, or meets a template with no active entry, may be drawn and
  // is not marked.
  if (!name || name->empty() || !active) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    const maps::PagePoint p = maps::TRNPGE(px[i], py[i], 0);
    px[i] = p.x;
    py[i] = p.y;
  }
  const std::vector<float> fx = floats(px);
  const std::vector<float> fy = floats(py);
  if (o.text_search == 0) {
    if (o.text_test_first != 0) {
      // A refusal returns before OVPPUT, so text that is not drawn leaves no mark in the template.
      if (const std::int32_t s = OVPPTR(*name, fx, fy, 0, 0); s != 0) return s;
    }
    return OVPPUT(*name, fx, fy);
  }
  const maps::TemplateFit fit = OVPFTM(*name, o.distance, o.step, fx, fy);
  if (fit.status == 0) {
    move_points(points, fit, x, y);
    return 0;
  }
  // With no free place and no test asked for, the text is drawn where it was: its outline is
  // marked there and x and y stay as they came. When text_test_first is set, the status goes back
  // to the caller as a refusal.
  if (fit.status == no_place && o.text_test_first == 0) {
    (void)OVPPUT(*name, fx, fy);
    return 0;
  }
  return fit.status;
}

}  // namespace zor::drawing::labels
