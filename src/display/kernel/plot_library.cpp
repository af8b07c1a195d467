/*
 * Turns pen moves, polygons and text into records of the one plot file held in `metafl`, widening
 * a bounding box as positions go out. `PLTINI` comes first because it sets the scale, then
 * `PLTOPN` creates the file and `PLTBEG` empties the box before points and text arrive. Write and
 * close failures are kept rather than returned; the end of the plot closes the file and stores the
 * box under its name.
 */
#include "display/kernel/plot_library.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "display/kernel/state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"

namespace zor::drawing {
namespace {

constexpr int plot_file_model = 1039;
constexpr float unset_text = -9.9e-20F;
constexpr float text_tolerance = 0.0005F;
constexpr std::size_t text_piece = 8;

struct PlotLibrary {
  std::string name;
  PlotChannel channel{-1};
  float last_angle = 0;
  float last_size = 0;
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;
  float cosine = 0;
  float sine = 0;
  float scale = 0;
  bool drawn = false;
  std::int32_t hold_level = 0;
  std::optional<PlotStatus> failure;  ///< The first failure of the file, until it is reported.
};

PlotLibrary metafl;

void keep(PlotStatus status) {
  if (status != PlotStatus::ok && !metafl.failure) metafl.failure = status;
}

void write(std::int32_t code, float x, float y, std::int32_t value = 0,
           std::string_view text = {}) {
  // Without an open file the record is dropped, so callers need not ask first.
  if (!metafl.channel) return;
  PlotRecord record{code, x, y, value};
  std::copy_n(text.begin(), std::min(text.size(), record.text.size()), record.text.begin());
  keep(PTWRIT(metafl.channel, record));
}

void widen(float x, float y) {
  metafl.xmin = std::min(metafl.xmin, x);
  metafl.xmax = std::max(metafl.xmax, x);
  metafl.ymin = std::min(metafl.ymin, y);
  metafl.ymax = std::max(metafl.ymax, y);
}

float scaled(float value) {
  return kernel().model == plot_file_model ? value : value * metafl.scale;
}

void end_of_plot() {
  write(1, 0, 0);
  write(5, 0, 0);
  // Copied because `PLTCLS` clears the name, which the box and the report still need.
  const std::string name = metafl.name;
  PLTCLS();
  keep(PTBNDW(name, {metafl.xmin, metafl.ymin, metafl.xmax, metafl.ymax}));
  if (metafl.failure) NONFTL("The plot file %1% could not be written whole.", name);
  metafl.failure.reset();
}

}  // namespace

void PLTINI() { metafl = PlotLibrary{.scale = 1.0F}; }

PlotStatus PLTOPN(std::string_view name) {
  if (metafl.channel) PLTCLS();
  metafl.drawn = false;
  metafl.failure.reset();
  // A hold left from earlier output would silence the new file.
  PLTRST();
  metafl.name = ANAME(name, PathCode::file);
  auto created = PTCREA(metafl.name);
  if (!created) {
    metafl.channel = PlotChannel{-1};
    // Kept as well as returned, so the end of the plot reports it too.
    keep(created.error());
    return created.error();
  }
  metafl.channel = *created;
  return PlotStatus::ok;
}

void PLTCLS() {
  if (!metafl.channel) return;
  keep(PTCLOS(metafl.channel));
  metafl.name.clear();
  metafl.channel = PlotChannel{-1};
}

void PLTBEG() {
  metafl.last_angle = unset_text;
  metafl.last_size = unset_text;
  // The box starts inside out, so the first point becomes both its minimum and its maximum.
  metafl.xmin = 9.9e20F;
  metafl.xmax = -9.9e20F;
  metafl.ymin = 9.9e20F;
  metafl.ymax = -9.9e20F;
  write(6, 0, 0);
  write(7, 1.0F, 1.0F);
}

void PLTPNT(float x, float y, int code) {
  // The end of the plot passes a hold, or the file would stay open.
  if (PLTHLQ() && code != plot_code::end_of_plot) return;
  const float sx = scaled(x);
  const float sy = scaled(y);
  switch (code) {
    case plot_code::end_of_plot: return end_of_plot();
    // Unlike those of a vertex, these values go out unscaled and leave the box alone.
    case plot_code::polygon_start: metafl.drawn = true; return write(code, x, y);
    case plot_code::polygon_vertex:
      metafl.drawn = true;
      widen(sx, sy);
      return write(code, sx, sy);
    case plot_code::polygon_end: metafl.drawn = true; return write(code, sx, sy);
    default:
      if (code == plot_code::draw) metafl.drawn = true;
      // Draw 2 stays record 2 and move 3 becomes record 1. A move widens the box too, though it
      // does not count as drawn.
      write(4 - code, sx, sy);
      widen(sx, sy);
  }
}

void PLTPEN(std::int32_t pen) {
  if (!PLTHLQ()) write(0, 0, 0, pen);
}

void PLTTXT(float x, float y, float size, std::string_view text, float angle, int n) {
  if (PLTHLQ()) return;
  metafl.drawn = true;
  const float sx = scaled(x);
  const float sy = scaled(y);
  const float ssize = scaled(size);
  // The unscaled size is compared with the last scaled one, as the plot readers expect.
  if (std::fabs(angle - metafl.last_angle) >= text_tolerance ||
      std::fabs(size - metafl.last_size) >= text_tolerance) {
    // At scale 2 a size of 0.1 is kept as 0.2, so this record precedes each such string even when
    // nothing changed; at scale 1 an unchanged size and angle write it once.
    write(4, ssize, angle);
    metafl.cosine = std::cos(angle * 0.01745329252F);
    metafl.sine = std::sin(angle * 0.01745329252F);
    metafl.last_angle = angle;
    metafl.last_size = ssize;
  }
  const auto count = static_cast<std::size_t>(
      std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(text.size())));
  widen(sx, sy);
  // Each character counts as one size wide along the baseline: 4 characters of size 0.5 at 90
  // degrees take the box 2 units above the start.
  const float run = static_cast<float>(n) * ssize;
  widen(sx + run * metafl.cosine, sy + run * metafl.sine);
  write(1, sx, sy);
  for (std::size_t at = 0; at < count; at += text_piece) {
    const std::size_t k = std::min(text_piece, count - at);
    // The negative code carries the piece's length: 11 characters go out as -8 and -3, both at the
    // string's start.
    write(-static_cast<std::int32_t>(k), sx, sy, 0, text.substr(at, k));
  }
}

void PLTSCL(float factor) { metafl.scale = factor; }

void PLTRST() { metafl.hold_level = 0; }

void PLTHLD(bool on) {
  // Holds nest: two calls with true need two with false, and a surplus false stays at level 0.
  metafl.hold_level = on ? metafl.hold_level + 1 : std::max(0, metafl.hold_level - 1);
}

bool PLTHLQ() { return metafl.hold_level >= 1; }

bool PLTDRQ() { return metafl.drawn; }

std::string PLTGNM() { return metafl.name; }

const KernelServices& kernel_services() {
  static const KernelServices services;
  return services;
}

}  // namespace zor::drawing
