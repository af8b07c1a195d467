/*
 * Draws one string of character codes at the pen and works out the box a string will cover.
 * `ATEXT` saves the window, modelling transformation and flags, then measures, justifies, trims
 * and draws the string by relative device offsets. The pen's end point is computed from the saved
 * start, not from where drawing left the pen, and the saved state is put back only after the final
 * move. The helpers read angle, size, gaps and justification from the shared kernel state, so they
 * run after `ATEXT` has called `TXENVT` for a pending change.
 */
#include "display/text/output.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "display/kernel/composition.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/environment.h"
#include "display/text/fonts/font_table.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/primitives.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "display/text/strokes/stroke_text.h"

namespace zor::drawing::text {
namespace {

constexpr int output_routine = 561;
constexpr int plain_routines = 320;
constexpr std::int32_t last_plain_marker_font = 19;

struct Vec {
  float x = 0;
  float y = 0;
};

Vec rotated(Vec v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float distance(DevicePoint a, DevicePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Moves the pen by a device offset; relative vectors are on while text is laid out.
void move_by(Vec v) { MOVE(v.x, v.y); }

/// Sends codes to the device, where its own pen is.
void to_device(std::span<const std::int32_t> codes) {
  KernelState& k = kernel();
  // `ATEXT` has relative vectors on at this point; they must come back after the device call
  // because `draw` goes on to move the pen by offsets.
  const bool relative = std::exchange(k.relative, false);
  DDOUT(text_op::string, static_cast<int>(codes.size()), codes, {});
  k.relative = relative;
}

/// The unit line-feed direction in device units, down across the baseline.
Vec line_feed() {
  const KernelState& k = kernel();
  const Vec down{std::sin(k.text_angle), -std::cos(k.text_angle)};
  if (!k.world_text) return down;
  // With world text the perpendicular is taken in world space and sent through the four linear
  // terms of the transformation, so unequal axis scales or a shear can turn it away from `down`. A
  // zero or non-finite result falls back to `down`.
  const TextGeometry world =
      TX2GDU(TextDirection::to_world, {k.text_size[0], k.text_size[1], k.text_angle, k.text_slant});
  const Vec w{std::sin(world.angle), -std::cos(world.angle)};
  const Affine& f = k.forward;
  const Vec d{f[0] * w.x + f[2] * w.y, f[1] * w.x + f[3] * w.y};
  const float length = std::hypot(d.x, d.y);
  return length > 0 && std::isfinite(length) ? Vec{d.x / length, d.y / length} : down;
}

/// The number of leading (or trailing) codes whose width reaches `cut`; nothing when none do.
std::optional<std::size_t> codes_covering(std::span<const std::int32_t> codes, float cut,
                                          bool trailing, float& width) {
  for (std::size_t m = 1; m <= codes.size(); ++m) {
    const auto part = trailing ? codes.last(m) : codes.first(m);
    width = LINSIZ2(part, -1).width;
    if (width >= cut) return m;
  }
  return std::nullopt;
}

/// Drops the codes that fall outside the clip window; false when nothing is to be drawn.
bool trim(std::span<const std::int32_t>& codes, float length) {
  const KernelState& k = kernel();
  const float a = k.text_angle;
  const DevicePoint s = k.current;
  const Vec along = rotated({length, 0}, a);
  const Vec up = rotated({0, k.text_size[1]}, a);
  const std::array<DevicePoint, 4> corners{s, DevicePoint{s.x + along.x, s.y + along.y},
                                           DevicePoint{s.x + along.x + up.x, s.y + along.y + up.y},
                                           DevicePoint{s.x + up.x, s.y + up.y}};
  const bool inside = std::all_of(corners.begin(), corners.end(), [&](DevicePoint p) {
    return p.x >= k.clip.xmin && p.x <= k.clip.xmax && p.y >= k.clip.ymin && p.y <= k.clip.ymax;
  });
  if (inside && !k.device_clips) return true;
  DevicePoint b0 = corners[0];
  DevicePoint b1 = corners[1];
  DevicePoint t0 = corners[3];
  DevicePoint t1 = corners[2];
  const Clipped base = CLIP2(b0, b1);
  const Clipped top = CLIP2(t0, t1);
  if (base.rejected || top.rejected) return false;
  // `CLIP2` has moved the end points to the window, so the distance each one travelled is the
  // length lost there. Base and top can lose different amounts when the text is turned, and the
  // larger loss counts.
  const float head = std::max(distance(corners[0], b0), distance(corners[3], t0));
  const float tail = std::max(distance(corners[1], b1), distance(corners[2], t1));
  float width = 0;
  if (head > 0) {
    // A code cut in part goes entirely: with a head of 25 and leading runs of 10, 20 and 30 units,
    // three codes are dropped and the pen moves 30, not 25.
    const auto dropped = codes_covering(codes, head, false, width);
    if (!dropped) return false;
    codes = codes.subspan(*dropped);
    move_by(rotated({width, 0}, a));
  }
  if (tail > 0) {
    const auto dropped = codes_covering(codes, tail, true, width);
    // When no trailing run is wide enough, all remaining codes go; the result is still true, and
    // `ATEXT` tests for an empty span before drawing.
    codes = codes.first(codes.size() - dropped.value_or(codes.size()));
  }
  return true;
}

void draw(std::span<const std::int32_t> codes, bool marker) {
  KernelState& k = kernel();
  switch (text_state().precision) {
    case TextPrecision::character: {
      // Codes go out one at a time, so the pen supplies the spacing: a width of 8 with a gap
      // factor of 0.25 advances 10 after each code.
      const float advance = k.text_size[0] + k.text_size[0] * k.gaps[0];
      for (std::size_t i = 0; i < codes.size(); ++i) {
        to_device(codes.subspan(i, 1));
        move_by(rotated({advance, 0}, k.text_angle));
      }
      return;
    }
    case TextPrecision::stroke: {
      const std::int32_t spacing = k.text_spacing;
      if (marker) k.text_spacing = 1;
      EMTEXT(codes);
      k.text_spacing = spacing;
      return;
    }
    default: to_device(codes); return;
  }
}

/// Where the pen goes after the string, from its anchor `start`, device units.
DevicePoint final_position(DevicePoint start, float length, Vec feed) {
  const KernelState& k = kernel();
  const float jx = k.justification[0];
  const float jy = k.justification[1];
  const float ch = k.text_size[1];
  const float gap = k.text_size[0] * k.gaps[0];
  switch (k.text_cursor) {
    case 2: {
      // The anchor lies `jx` of the way along the string, so only the rest remains to be
      // travelled: with jx 0.5, length 100 and gap 2 the pen ends 51 further on, lowered by `jy`
      // of the height to the baseline.
      const Vec v = rotated({(1 - jx) * (length + gap), -jy * ch}, k.text_angle);
      return {start.x + v.x, start.y + v.y};
    }
    case 3: return start;
    default: {
      const Vec down{std::sin(k.text_angle), -std::cos(k.text_angle)};
      const float across = feed.x * down.x + feed.y * down.y;
      // A feed along the baseline cannot reach the next line: it goes straight down instead.
      if (!(std::fabs(across) > 0) || !std::isfinite(across)) feed = down;
      // The step runs along `feed`, but its part across the baseline must be one line: height 10
      // and line gap 0.5 give 15 straight down, or 30 when `across` is 0.5.
      const float step = (1 + k.gaps[1]) * ch / (std::fabs(across) > 0 ? across : 1);
      return {start.x + step * feed.x, start.y + step * feed.y};
    }
  }
}

void layout_parameters() { set_outline_mask(); }

}  // namespace

bool ERRCNV(int from, int to) {
  KernelState& k = kernel();
  k.converted = false;
  std::int32_t routine = k.error_word / 100;
  std::int32_t error = k.error_word % 100;
  // An error part above 50 marks a routine number stored 320 too low: 24171 splits into 241 and 71
  // and reads as routine 561, error 21.
  if (error > 50) {
    error -= 50;
    routine += plain_routines;
  }
  if (routine != from || k.error_word == 0) return false;
  VGKERR(to, error);
  k.converted = true;
  return true;
}

void ATEXT(std::span<const std::int32_t> codes_in) {
  KernelState& k = kernel();
  TextState& t = text_state();
  if (codes_in.size() > static_cast<std::size_t>(most_text_codes)) {
    codes_in = codes_in.first(most_text_codes);
    refuse(output_routine, error::unusable, ErrorClass::device_choice);
  }
  std::int32_t font = k.text_font;
  FNTGET(font, FontReport::on);
  k.text_font = font;
  const bool numbered_stroke = !outline_font(font) && font != 0;
  const std::int32_t marker_font = k.marker_font;
  const bool marker_plain = !t.marker_text || outline_font(marker_font) ||
                            (marker_font >= 0 && marker_font <= last_plain_marker_font);
  std::vector<std::int32_t> copied(codes_in.begin(), codes_in.end());
  if (!t.marker_text && numbered_stroke) {
    for (std::int32_t& c : copied) {
      if ((c >= 1 && c <= 31) || (c >= -127 && c <= -96)) c = ' ';
    }
  }
  // Quality 1 hands the whole string to the device, so the justification, trimming and cursor mode
  // below do not apply; no window or transformation has been replaced yet that would need
  // restoring.
  if (k.text_quality == 1) {
    DDOUT(text_op::device_text, static_cast<int>(copied.size()), copied, {});
    return;
  }
  if (k.world_text && k.stale) NEWTRN();
  if (k.text_changed) TXENVT();
  const bool relative = k.relative;
  const DevicePoint start = k.current;
  k.relative = true;
  // The feed must be taken while `world_text` still holds the caller's value, since `line_feed`
  // branches on it; the layout then runs with it off.
  const Vec feed = line_feed();
  const bool world_text = std::exchange(k.world_text, false);
  std::array<float, 20> transformation{};
  SVETRN(transformation);
  const std::array<float, 4> window = k.window;
  const bool framed = marker_plain;
  if (framed) {
    TRIDNT(0);
    WINDOW(k.viewport.xmin, k.viewport.xmax, k.viewport.ymin, k.viewport.ymax);
  }
  const float length = LINSIZ(copied, -1).width;
  const float jx = k.justification[0];
  const float jy = k.justification[1];
  const float ch = k.text_size[1];
  // Steps back from the anchor to the start of the baseline: length 100, height 10, both
  // justifications 0.5, no slant and no angle give a move of (-50, -5).
  move_by(rotated({-(jx * length + std::tan(k.text_slant) * jy * ch), -jy * ch}, k.text_angle));
  layout_parameters();
  std::span<const std::int32_t> codes = copied;
  const bool device_draws = t.precision != TextPrecision::stroke;
  const bool visible = !(device_draws && k.clipping) || trim(codes, length);
  if (visible && !codes.empty()) draw(codes, t.marker_text);
  const DevicePoint end = final_position(start, length, feed);
  // `end` is a position, not an offset, so relative vectors go off first. The move comes before
  // the window and transformation are restored because `REVTRN` answered in terms of the temporary
  // ones.
  k.relative = false;
  const DevicePoint world_end = REVTRN(end.x, end.y);
  MOVE(world_end.x, world_end.y);
  if (framed) WINDOW(window[0], window[1], window[2], window[3]);
  RESTOR(transformation);
  k.relative = relative;
  k.world_text = world_text;
  NEWTRN();
}

// `n` must be a real count: `TXTENT` refuses a negative one, so `TEXT` resolves -1 before calling.
// The extent takes no account of the text angle, hence the turn about the pen at the end.
TextBox TXBOX(std::int32_t n, std::string_view string) {
  const KernelState& k = kernel();
  const DevicePoint p = WHERE();
  const TextExtent extent = TXTENT(n, string);
  float x1 = p.x;
  float y1 = p.y;
  float x2 = extent.x2;
  float y2 = extent.y2;
  const std::int32_t code = k.text_position;
  if (code >= 2 && code <= 9) {
    // Codes 2 to 9 are places in a 3 by 3 grid: code 6 gives column 2 and row 1, so the box shifts
    // left by its full width and down by half its height. Other codes leave the pen at the
    // unshifted corner.
    const std::int32_t column_index = (code - 1) % 3;
    const std::int32_t row_index = (code - 1) / 3;
    const float column = static_cast<float>(column_index) / 2;
    const float row = static_cast<float>(row_index) / 2;
    const float w = (x2 - x1) * column;
    const float h = (y2 - y1) * row;
    x1 -= w;
    x2 -= w;
    y1 -= h;
    y2 -= h;
  }
  TextBox box;
  box.box = {9.9e9F, 9.9e9F, -9.9e9F, -9.9e9F};
  const std::array<Vec, 4> corners{Vec{x1, y1}, Vec{x2, y1}, Vec{x2, y2}, Vec{x1, y2}};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec r = rotated({corners[i].x - p.x, corners[i].y - p.y}, k.text_angle);
    box.xs[i] = p.x + r.x;
    box.ys[i] = p.y + r.y;
    box.box = {std::min(box.box[0], box.xs[i]), std::min(box.box[1], box.ys[i]),
               std::max(box.box[2], box.xs[i]), std::max(box.box[3], box.ys[i])};
  }
  return box;
}

}  // namespace zor::drawing::text
