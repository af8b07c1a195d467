// The text mode, the workstation's font metrics and the text state command.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cgm/core/values.h"
#include "cgm/elements/records.h"
#include "cgm/elements/text.h"

namespace zor::cgm {
namespace {

enum TextPath { path_right = 0, path_left = 1, path_up = 2, path_down = 3 };
constexpr int stroke_precision = 2;
constexpr float cell_units = 8192;  // font units of a character cell, bottom to top

using StateValues = std::array<float, text_state_values>;

// The current text attributes in the order of the state command. The two values after the
// text colour carry nothing here: they are 0 when copied out and ignored when set.
StateValues gather(const PictureValues& current) {
  const auto& t = current.text;
  const auto& o = current.orientation;
  return {static_cast<float>(t.bundle),
          static_cast<float>(t.font),
          static_cast<float>(t.precision),
          t.expansion,
          t.spacing,
          static_cast<float>(t.colour_index),
          static_cast<float>(t.path),
          static_cast<float>(t.character_set),
          static_cast<float>(t.alternate_character_set),
          t.colour.red,
          t.colour.green,
          t.colour.blue,
          0,
          0,
          current.character_height,
          static_cast<float>(t.horizontal),
          t.continuous_horizontal,
          o[0],
          static_cast<float>(t.vertical),
          t.continuous_vertical,
          o[1],
          o[2],
          o[3]};
}

// Reads positions 0 to 22 in the order gather writes them, so the two lists must change together
// and v must hold at least 23 values. Positions 12 and 13 are skipped, which is why gather can put
// zeros there.
void scatter(PictureValues& current, std::span<const float> v) {
  auto& t = current.text;
  t.bundle = cgx_to_integer(v[0]);
  t.font = cgx_to_integer(v[1]);
  t.precision = cgx_to_integer(v[2]);
  t.expansion = v[3];
  t.spacing = v[4];
  t.colour_index = cgx_to_integer(v[5]);
  t.path = cgx_to_integer(v[6]);
  t.character_set = cgx_to_integer(v[7]);
  t.alternate_character_set = cgx_to_integer(v[8]);
  t.colour = {v[9], v[10], v[11]};
  current.character_height = v[14];
  t.horizontal = cgx_to_integer(v[15]);
  t.continuous_horizontal = v[16];
  current.orientation[0] = v[17];
  t.vertical = cgx_to_integer(v[18]);
  t.continuous_vertical = v[19];
  current.orientation[1] = v[20];
  current.orientation[2] = v[21];
  current.orientation[3] = v[22];
}

// M: the device cannot draw the path, or spaces the characters not as asked. S: it cannot skew
// the characters as the up and base vectors do. A rotation it cannot do makes both hold.
struct Shortfalls {
  bool placing = false;
  bool skewing = false;
};

Shortfalls shortfalls_of(const cgx_context& context) {
  const auto& r = context.text_record;
  const auto& caps = context.text_capabilities;
  Shortfalls s;
  s.placing = !caps.supports_path(r.path) ||
              (r.spacing != 0 && !caps.switches[TextCapabilities::can_space]);
  // The dot product is 0 when up and base are perpendicular. For unit vectors the limit of 0.01
  // lets through a lean of about half a degree.
  const float skew = r.up[0] * r.base[0] + r.up[1] * r.base[1];
  s.skewing = !caps.switches[TextCapabilities::can_skew] && std::fabs(skew) > 0.01F;
  const int rotation = caps.rotation();
  if (rotation < 2) {
    // The angle is rounded to whole degrees, so a base turned by 0.3 degrees counts as unrotated.
    // A base of (0, 1) gives 90, which needs a rotation level of at least 1; (1, 1) gives 45,
    // which needs level 2.
    const auto degrees =
        static_cast<long>(std::lround(std::atan2(r.base[1], r.base[0]) * 180 / std::numbers::pi));
    const bool quarter = degrees % 90 == 0;
    if (degrees != 0 && ((quarter && rotation < 1) || (!quarter && rotation < 2))) {
      s.placing = s.skewing = true;
    }
  }
  return s;
}

int font_unit(float character_heights, float unit) {
  return static_cast<int>(std::lround(character_heights * unit));
}

// The metrics as a stroke-font header without strokes: every height measured from the bottom
// line in units of 8192 a character cell.
StrokeFont metrics_font(const DeviceFontMetrics& m) {
  StrokeFont font;
  const float cell = m.top - m.bottom;
  // A cell without height gives a unit of 0, so every measure becomes 0 and nothing is divided by
  // zero. With top 1.2 and bottom -0.3 the cell is 1.5 and the unit about 5461, so a base line at
  // 0 lands at 1638.
  const float unit = cell > 0 ? cell_units / cell : 0;
  font.first = m.first;
  // Keeping last at first - 1 or above makes an empty range count 0 codes; a negative count would
  // become a huge size in the cast below.
  font.last = std::max(m.first - 1, m.last);
  font.width = font_unit(m.nominal_width, unit);
  font.cell = font.width;  // a monospaced cell is as wide as its characters
  font.top = font_unit(m.top - m.bottom, unit);
  font.cap = font_unit(m.cap - m.bottom, unit);
  font.half = font_unit(m.half - m.bottom, unit);
  font.base = font_unit(m.base - m.bottom, unit);
  font.bottom = 0;
  const int codes = font.last - font.first + 1;
  const auto count = static_cast<std::size_t>(codes);
  font.glyphs.assign(count, {});
  if (!m.widths.empty()) {
    // The flag goes with the extents. Codes past the end of the widths list keep the nominal
    // width, and surplus widths are ignored.
    font.flags = 1;
    font.extents.assign(count, {0, font.width});
    for (std::size_t i = 0; i < count && i < m.widths.size(); ++i)
      font.extents[i] = {0, font_unit(m.widths[i], unit)};
  }
  return font;
}

}  // namespace

// Only the first character of the command counts. The result is the number of values written, so
// it is nonzero only for G; a span that is too short for G or P changes nothing.
int cgx_text_state(cgx_context& context, std::string_view command, std::span<float> values) {
  if (command.empty()) return 0;
  switch (command.front()) {
    case 'S': {
      const auto saved = gather(context.current);
      std::ranges::copy(saved, context.saved_text_attributes.begin());
      return 0;
    }
    case 'R':
      scatter(context.current, context.saved_text_attributes);
      context.pending_text = true;
      return 0;
    case 'G': {
      if (values.size() < text_state_values) return 0;
      const auto current = gather(context.current);
      std::ranges::copy(current, values.begin());
      return static_cast<int>(text_state_values);
    }
    case 'P':
      if (values.size() < text_state_values) return 0;
      scatter(context.current, values);
      context.pending_text = true;
      return 0;
    default: return 0;
  }
}

void cgx_device_font_metrics(cgx_context& context) {
  const auto& r = context.text_record;
  if (context.device_font && context.device_font_name == r.font_name &&
      context.device_font_height == r.height) {
    return;
  }
  DeviceFontMetrics metrics;
  if (context.workstation.font_metrics) {
    auto status = Status::ok;
    // The answer goes into a separate object, so a failed request leaves the metrics default
    // constructed, whatever was filled in. That default is cached too, and the workstation is not
    // asked again until the font name or height changes.
    DeviceFontMetrics asked;
    if (context.workstation.font_metrics(context.handle, r, asked, status) == 0 &&
        status == Status::ok) {
      metrics = std::move(asked);
    }
  }
  // This has to read the metrics before the next line moves them away.
  context.device_font = metrics_font(metrics);
  context.device_metrics = std::move(metrics);
  context.device_font_name = r.font_name;
  context.device_font_height = r.height;
  context.text_transform.valid = false;
}

int cgx_choose_text_mode(cgx_context& context) {
  if (context.hershey_font || !context.workstation.text || context.software_text) return 2;
  const auto& caps = context.text_capabilities;
  const int level = caps.support_level();
  if (level == 0 || context.text_record.precision == 0) return 0;
  cgx_device_font_metrics(context);
  const Shortfalls s = shortfalls_of(context);
  // Skewing alone matters only at support level 2 with stroke precision. A rotation the device
  // cannot do sets both flags, so it gives mode 2 in that case and mode 1 otherwise.
  if (s.skewing && level == 2 && context.text_record.precision == stroke_precision) return 2;
  return s.placing ? 1 : 0;
}

Status cgx_update_text_state(cgx_context& context) {
  if (context.text_mode != 1) return Status::ok;
  auto& r = context.text_record;
  const auto& m = context.device_metrics;
  if (m.fixed_expansion) r.expansion = 1;
  if (!m.heights.empty()) {
    // Picks the largest listed height not above the requested one, or the smallest if all are
    // above; the list must be ascending. With 8, 10, 12 a request of 11 gives 10, 12 gives 12 and
    // 6 gives 8.
    const auto fits = std::ranges::upper_bound(m.heights, r.height);
    r.height = fits == m.heights.begin() ? m.heights.front() : *(fits - 1);
  }
  // The test has to see the old alignment, so it comes before the two assignments; the mask bit is
  // added only when they change something.
  if (r.horizontal != 1 || r.vertical != 4) r.mask |= 0x100;
  r.horizontal = 1;
  r.vertical = 4;
  context.text_transform.valid = false;
  if (!context.workstation.text_attributes) return Status::ok;
  return context.workstation.text_attributes(context.handle, r);
}

}  // namespace zor::cgm
