#include "display/cgm_player/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cgm/control.h"
#include "cgm/core/input.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"

namespace zor::drawing {
namespace {

using namespace zor::cgm;

constexpr std::size_t line_run = 256;
constexpr float full_scale = 32000;
constexpr Status measuring_stop = static_cast<Status>(-1001);
constexpr double millimetres_per_inch = 25.4;

// The state of one play, which the workstation's slots read.
struct Page {
  bool measure = false;
  float caller_scale = 1;
  float caller_x = 0;
  float caller_y = 0;
  float scale = 1;
  float x = 0;
  float y = 0;
  bool extent_received = false;
  bool metric = false;
  double factor = 0;
  std::array<float, 4> vdc{};
  std::array<std::array<float, 3>, 256> colours{};
  std::array<bool, 256> recorded{};
};

std::int32_t word_of(std::int32_t high, std::int32_t low) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                   (static_cast<std::uint32_t>(low) & 0xFFFFU));
}

// The extent in inches of a metric picture; abstract pictures take eight inches.
std::array<double, 4> inches_of(const Page& page) {
  if (!page.metric) return {0, 0, 8, 8};
  std::array<double, 4> inches{};
  for (std::size_t i = 0; i < 4; ++i)
    inches[i] = page.vdc[i] * page.factor / millimetres_per_inch + 0.00001;
  return inches;
}

// Each picture places itself from the caller's scale and offsets.
int extent_slot(Page& page, int scaling_mode, double factor, const std::array<float, 4>& vdc,
                Status& status) {
  page.extent_received = true;
  page.metric = scaling_mode == 1;
  page.factor = factor;
  page.vdc = vdc;
  const auto inches = inches_of(page);
  page.scale = page.caller_scale;
  page.x = page.caller_x + page.scale * static_cast<float>(inches[0]);
  page.y = page.caller_y + page.scale * static_cast<float>(inches[1]);
  page.scale *= static_cast<float>(std::max(inches[2] - inches[0], inches[3] - inches[1]));
  status = page.measure ? measuring_stop : Status::ok;
  return 1;
}

ColorRecord colour_of(const Page& page, int index, const Rgb& colour) {
  return cgm_color_to_cmy({colour.red, colour.green, colour.blue}, index, page.colours,
                          page.recorded);
}

Status polyline_slot(const Page& page, const LineRecord& line, std::span<const Point> points) {
  LINCLR(colour_of(page, line.colour_index, line.colour));
  const float width = line.width * page.scale;
  PENSIZ(width, width);
  std::array<float, line_run> x{};
  std::array<float, line_run> y{};
  std::size_t start = 0;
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

int fill_slot(const Page& page, const FillRecord& fill, std::span<const Point> points,
              Status& status) {
  status = Status::ok;
  const auto colour = colour_of(page, fill.colour_index, fill.colour);
  (void)call_later("FILPAN", {0, 0});
  (void)call_later("SHDCLR", {static_cast<double>(colour[0]), static_cast<double>(colour[1]),
                              static_cast<double>(colour[2])});
  std::vector<double> arguments;
  arguments.reserve(1 + 2 * points.size());
  arguments.push_back(static_cast<double>(points.size()));
  for (const auto& p : points)
    arguments.push_back(p.x * page.scale + page.x);
  for (const auto& p : points)
    arguments.push_back(p.y * page.scale + page.y);
  (void)call_later("PANEL", arguments);
  return 0;
}

WorkstationTable page_table(Page& page) {
  WorkstationTable table;
  table.colour = [&page](Handle, int index, int, const Rgb& c) {
    if (index >= 0 && index < 256) {
      page.colours[static_cast<std::size_t>(index)] = {c.red, c.green, c.blue};
      page.recorded[static_cast<std::size_t>(index)] = true;
    }
    return Status::ok;
  };
  table.clear = [](Handle, int, const Rgb&, const std::array<float, 4>&, bool, int,
                   Status& status) {
    status = Status::ok;
    return 0;
  };
  table.fill = [&page](Handle, const EdgeRecord&, const FillRecord& fill,
                       std::span<const Point> points,
                       Status& status) { return fill_slot(page, fill, points, status); };
  table.polyline = [&page](Handle, const LineRecord& line, std::span<const Point> points) {
    return polyline_slot(page, line, points);
  };
  table.device_extent = [](Handle, std::array<float, 4>& extent) {
    extent = {0, 0, 1, 1};
    return Status::ok;
  };
  table.vdc_extent = [&page](Handle, int mode, double factor, const std::array<float, 4>& vdc,
                             Status& status) {
    return extent_slot(page, mode, factor, vdc, status);
  };
  return table;
}

// Whether an operation's status, or the worst grade it met, fails the step: grade 4, or grade 3
// after drawing what could be drawn. The end of the file while seeking and the measuring stop
// are no failures.
bool failed(cgx_context& context, Status status) {
  if (status == Status::end_while_seeking || status == measuring_stop) status = Status::ok;
  const int grade = std::max(cgx_status_grade(context, status), context.worst_grade);
  return grade >= 3;
}

}  // namespace

ColorRecord cgm_color_to_cmy(const std::array<float, 3>& rgb, int index,
                             const std::array<std::array<float, 3>, 256>& table,
                             const std::array<bool, 256>& recorded) {
  std::array<std::int32_t, 6> h{};
  const std::array<float, 3>* colour = nullptr;
  if (rgb[0] >= 0 && index <= 1)
    colour = &rgb;
  else if (index >= 0 && index < 256 && recorded[static_cast<std::size_t>(index)])
    colour = &table[static_cast<std::size_t>(index)];
  if (colour) {
    h[0] = -1;
    for (std::size_t c = 0; c < 3; ++c)
      h[c + 1] = static_cast<std::int32_t>(std::trunc((1 - (*colour)[c]) * full_scale));
    const std::int32_t m = std::min({h[1], h[2], h[3]});
    for (std::size_t c = 1; c <= 3; ++c)
      h[c] -= m;
    if (h[4] + m <= static_cast<std::int32_t>(full_scale)) h[4] += m;
  } else {
    h[0] = index;
  }
  return {word_of(h[0], h[1]), word_of(h[2], h[3]), word_of(h[4], h[5])};
}

int cgm_play(std::string_view file, double scale, double x_offset, double y_offset,
             std::array<double, 4>& extent, bool measure) {
  Page page;
  page.measure = measure;
  page.caller_scale = page.scale = static_cast<float>(scale);
  page.caller_x = page.x = static_cast<float>(x_offset);
  page.caller_y = page.y = static_cast<float>(y_offset);
  extent = {};
  auto created = cgmtrn(CreateArguments{stderr});
  if (!created.context || created.status != Status::ok) {
    if (created.context) cgmtrn_release(std::move(created.context));
    return context_failed;
  }
  auto& context = *created.context;
  // Whatever the result, the stream and the context are released.
  int result = played;
  std::FILE* stream = nullptr;
  const auto options = cgmtrn(context, WorkstationArguments{"4.18", page_table(page), &page, {1}});
  if (options != Status::ok && cgx_status_grade(context, options) != 0) {
    result = options_failed;
  } else {
    const auto detected = cgm_detect_encoding(context, file, nullptr);
    if (detected.status == Status::ok) stream = detected.stream;
    if (detected.status != Status::ok) {
      result = file_failed;
    } else {
      const auto opened =
          cgmtrn(context, OpenArguments{stream, static_cast<int>(detected.encoding), 80});
      if (failed(context, opened)) {
        result = opening_failed;
      } else if (failed(context, cgmtrn(context, PlayArguments{{0}}))) {
        result = playing_failed;
      }
      if (cgmtrn(context, ReleaseFontNames{}) != Status::ok && result == played)
        result = release_failed;
    }
  }
  if (stream) std::fclose(stream);
  cgmtrn_release(std::move(created.context));
  if (result == played && page.extent_received && page.metric) extent = inches_of(page);
  return result;
}

}  // namespace zor::drawing
