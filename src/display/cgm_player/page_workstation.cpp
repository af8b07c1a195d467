/*
 * Draws what a CGM interpreter sends on the current page, through a table of callbacks that share
 * one PageState. The extent callback sets the scale and offsets that the fill and polyline
 * callbacks then apply to each point, so a picture's extent has to arrive before its drawing.
 * Colours the interpreter tells are recorded in the same state and looked up when a line or
 * polygon is drawn. The workstation block carries flags and a stream, which the drawing callbacks
 * do not touch.
 */
#include "display/cgm_player/page_workstation.h"

#include <algorithm>
#include <new>
#include <vector>

#include "display/cgm_player/player.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"

namespace zor::drawing {
namespace {

using cgm::Status;

// Length of the two point buffers in cgm_cb_polyline. It must be at least 2: neighbouring runs
// share a point, so runs of one point would never advance.
constexpr std::size_t line_run = 256;
constexpr double millimetres_per_inch = 25.4;
constexpr std::uint32_t block_flags = 0xFU;

ColorRecord colour_of(const PageState& page, int index, const cgm::Rgb& colour) {
  return cgm_color_to_cmy({colour.red, colour.green, colour.blue}, index, page.colours,
                          page.recorded);
}

}  // namespace

std::string cgm_ws_version() { return "4.18"; }

std::unique_ptr<WorkstationBlock> cgm_ws_alloc(Status& status) {
  status = Status::ok;
  std::unique_ptr<WorkstationBlock> block(new (std::nothrow) WorkstationBlock{});
  if (!block) status = Status::out_of_memory;
  return block;
}

Status cgm_ws_open(WorkstationBlock& block) {
  block.flags &= ~block_flags;
  block.stream = stdout;
  return Status::ok;
}

Status cgm_ws_close(WorkstationBlock&) { return Status::ok; }

Status cgm_ws_free(std::unique_ptr<WorkstationBlock> block) {
  block.reset();
  return Status::ok;
}

Status cgm_ws_set_flags(WorkstationBlock& block, std::uint32_t options, std::FILE* stream) {
  // Option bit k sets flag bit `to[k]`.
  constexpr std::array<std::uint32_t, 4> to{0, 2, 3, 1};
  // Clears the four low bits first, so that options left out now do not survive from an earlier
  // call; higher flag bits are kept. Options 0b1010 (bits 1 and 3) set flag bits 2 and 1, which
  // gives 0b0110.
  block.flags &= ~block_flags;
  for (std::size_t k = 0; k < to.size(); ++k) {
    if ((options >> k & 1U) != 0) block.flags |= 1U << to[k];
  }
  block.stream = stream;
  return Status::ok;
}

Status cgm_ws_begin(WorkstationBlock&, int, std::string_view, std::string_view) {
  return Status::ok;
}

Status cgm_ws_end(WorkstationBlock&, int) { return Status::ok; }

Status cgm_cb_colour(PageState& page, int index, int, const cgm::Rgb& colour) {
  // The range is tested while the index is still signed; a negative one cast to size_t would point
  // far outside the table. An ignored index still answers ok.
  if (index >= 0 && index < static_cast<int>(page.colours.size())) {
    page.colours[static_cast<std::size_t>(index)] = {colour.red, colour.green, colour.blue};
    page.recorded[static_cast<std::size_t>(index)] = true;
  }
  return Status::ok;
}

int cgm_cb_clear(Status& status) {
  status = Status::ok;
  return 0;
}

int cgm_cb_fill(const PageState& page, const cgm::FillRecord& fill,
                std::span<const cgm::Point> points, Status& status) {
  status = Status::ok;
  const auto colour = colour_of(page, fill.colour_index, fill.colour);
  FILPAN(0, 0);
  SHDCLR(colour);
  std::vector<float> xs;
  std::vector<float> ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  // The polygon goes to PANEL whole, not in runs as a polyline does, because filling it piece by
  // piece would give another shape.
  for (const auto& p : points) {
    xs.push_back(static_cast<float>(p.x * page.scale + page.x));
    ys.push_back(static_cast<float>(p.y * page.scale + page.y));
  }
  PANEL(xs, ys);
  return 0;
}

Status cgm_cb_polyline(const PageState& page, const cgm::LineRecord& line,
                       std::span<const cgm::Point> points) {
  LINCLR(colour_of(page, line.colour_index, line.colour));
  // The width grows by the same factor as the points: with a scale of 8, a width of 0.01 is drawn
  // 0.08 wide.
  const float width = line.width * page.scale;
  PENSIZ(width, width);
  std::array<float, line_run> x{};
  std::array<float, line_run> y{};
  std::size_t start = 0;
  // 600 points give the runs 0 to 255, 255 to 510 and 510 to 599. The test comes last, so an empty
  // polyline still makes one LINE call with n = 0; start then wraps to the largest size_t, start +
  // 1 is 0 and the loop ends.
  do {
    const std::size_t end = std::min(points.size(), start + line_run);
    for (std::size_t k = start; k < end; ++k) {
      x[k - start] = points[k].x * page.scale + page.x;
      y[k - start] = points[k].y * page.scale + page.y;
    }
    auto n = static_cast<std::int32_t>(end - start);
    LINE(n, x, y);
    // The next run begins at the point where this one ended.
    start = end - 1;
  } while (start + 1 < points.size());
  return Status::ok;
}

Status cgm_cb_device_extent(std::array<float, 4>& extent) {
  extent = {0, 0, 1, 1};
  return Status::ok;
}

std::array<double, 4> inches_of(const PageState& page) {
  // An abstract picture has no true size, so it gets a square of eight inches.
  if (!page.metric) return {0, 0, 8, 8};
  std::array<double, 4> inches{};
  for (std::size_t i = 0; i < 4; ++i)
    inches[i] = page.vdc[i] * page.factor / millimetres_per_inch + 0.00001;
  return inches;
}

int cgm_cb_extent(PageState& page, int scaling_mode, double factor, const std::array<float, 4>& vdc,
                  Status& status) {
  page.extent_received = true;
  page.metric = scaling_mode == 1;
  page.factor = factor;
  page.vdc = vdc;
  // Each picture places itself from the caller's scale and offsets, not from the last picture's.
  const auto inches = inches_of(page);
  // The offsets need the caller's scale alone, so they are set before the scale is multiplied by
  // the larger side. With caller scale 2, offset 1 and a metric extent of 0 to 254 by 0 to 127 at
  // factor 1, the sides are 10 and 5 inches: x becomes about 1 and the scale 20.
  page.scale = page.caller_scale;
  page.x = page.caller_x + page.scale * static_cast<float>(inches[0]);
  page.y = page.caller_y + page.scale * static_cast<float>(inches[1]);
  page.scale *= static_cast<float>(std::max(inches[2] - inches[0], inches[3] - inches[1]));
  status = page.measure ? measuring_stop : Status::ok;
  return 1;
}

// The slots hold `page` by reference, so it must outlive the table and whatever the table is moved
// into.
cgm::WorkstationTable cgm_ws_table(PageState& page) {
  using cgm::Handle;
  cgm::WorkstationTable table;
  table.colour = [&page](Handle, int index, int mode, const cgm::Rgb& c) {
    return cgm_cb_colour(page, index, mode, c);
  };
  table.clear = [](Handle, int, const cgm::Rgb&, const std::array<float, 4>&, bool, int,
                   Status& status) { return cgm_cb_clear(status); };
  // The edge record is dropped here, so a polygon's edge is not drawn by this slot.
  table.fill = [&page](Handle, const cgm::EdgeRecord&, const cgm::FillRecord& fill,
                       std::span<const cgm::Point> points,
                       Status& status) { return cgm_cb_fill(page, fill, points, status); };
  table.polyline = [&page](Handle, const cgm::LineRecord& line,
                           std::span<const cgm::Point> points) {
    return cgm_cb_polyline(page, line, points);
  };
  table.device_extent = [](Handle, std::array<float, 4>& extent) {
    return cgm_cb_device_extent(extent);
  };
  table.vdc_extent = [&page](Handle, int mode, double factor, const std::array<float, 4>& vdc,
                             Status& status) {
    return cgm_cb_extent(page, mode, factor, vdc, status);
  };
  return table;
}

}  // namespace zor::drawing
