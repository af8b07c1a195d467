/*
 * Collects codes with embedded commands in a buffer in the text state and lays out the complete
 * lines at its front; an unfinished line waits there for later codes. TYPSET turns a string into
 * codes for ATYPST, which appends them, runs a drawing `Layout` and removes what was consumed.
 * TYPENT does the same with a measuring `Layout`, then puts the kernel state back but keeps the
 * shortened buffer. `Layout` measures each line before placing it, then splits it into runs and
 * commands. Line advance, script levels and tab stops live in the text state, so they carry over
 * between lines and calls.
 */
#include "display/text/typeset_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/kernel/viewing.h"
#include "display/text/environment.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/output.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "display/text/strokes/stroke_text.h"
#include "display/text/typesetting.h"

namespace zor::drawing::text {
namespace {

// Numbers under which the entry points record their steps and report errors.
constexpr int typeset_routine = 37;
constexpr int layout_routine = 563;
constexpr int extent_routine = 629;
constexpr float small_length = 1.0e-5F;

struct Vec {
  float x = 0;
  float y = 0;
};

Vec scaled(Vec v, float s) { return {v.x * s, v.y * s}; }

// Font 0 gives false here even if it is not an outline font, so it is drawn with the caller's
// units factor.
bool numbered_stroke_font() {
  const std::int32_t font = kernel().text_font;
  return !outline_font(font) && font != 0;
}

// Both modes go through the same commands and pen moves, so a measured line ends where later tabs
// and underlines expect the pen.
enum class Mode { draw, measure };

/// What `TYPENT` gathers: the extent of what would be drawn, device units.
struct Extent {
  // The corners start inside out so that the first point added sets all four values. If nothing is
  // added they stay that way, with x1 above x2.
  float x1 = 9.999e35F;
  float y1 = 9.999e35F;
  float x2 = -9.999e35F;
  float y2 = -9.999e35F;
  void add(DevicePoint p) {
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
};

/// Lays out the lines of the typeset buffer, drawing them or measuring them.
class Layout {
 public:
  Layout(Mode mode, int routine) : mode_(mode), routine_(routine) {}

  /// Lays out the complete lines from the buffer's start; the codes consumed.
  std::size_t run(std::span<const std::int32_t> buffer) {
    std::size_t at = 0;
    while (at < buffer.size()) {
      // The measuring comes first because right, centred and both-sided alignment need the width
      // of the whole line before its first run is placed.
      const TypesetLine measured = TYPUTL(buffer.subspan(at));
      // A line whose end has not arrived is not consumed; it stays in the buffer for the next
      // call.
      if (measured.ended_by == Command::none || measured.ended_by == Command::incomplete) break;
      const auto length = static_cast<std::size_t>(std::max(0, measured.last));
      // Without this, a line that takes up no codes would be measured again for ever.
      if (length == 0) break;
      const bool ended = measured.ended_by == Command::end;
      if (!line(buffer.subspan(at, std::min(length, buffer.size() - at)), measured)) {
        // Claiming the whole buffer drops its codes; left in place, the same line would come up
        // again on the next call.
        return buffer.size();
      }
      at += length;
      if (ended) break;
    }
    return std::min(at, buffer.size());
  }

  [[nodiscard]] const Extent& extent() const { return extent_; }

 private:
  /// The unit directions along and across the baseline, device units; nothing when the world
  /// transformation leaves no direction.
  static std::optional<std::pair<Vec, Vec>> directions() {
    const KernelState& k = kernel();
    float a = k.text_angle;
    Vec along{std::cos(a), std::sin(a)};
    if (k.world_text) {
      // World text has its angle in world terms first; the linear part of the forward
      // transformation then turns it into a device direction, scaled to unit length below.
      a = TX2GDU(TextDirection::to_world,
                 {k.text_size[0], k.text_size[1], k.text_angle, k.text_slant})
              .angle;
      const Affine& f = k.forward;
      along = {f[0] * std::cos(a) + f[2] * std::sin(a), f[1] * std::cos(a) + f[3] * std::sin(a)};
      const float length = std::hypot(along.x, along.y);
      // Written as a negated comparison so that a length that is not a number is turned away too.
      if (!(length >= small_length)) return std::nullopt;
      along = scaled(along, 1 / length);
    }
    // The second direction is the first turned a quarter to the left: (1, 0) gives (0, 1).
    return std::pair{along, Vec{-along.y, along.x}};
  }

  /// The distance of the pen from the margin origin along the baseline.
  [[nodiscard]] float along_baseline() const {
    const KernelState& k = kernel();
    return (k.current.x - k.margin_point.x) * along_.x +
           (k.current.y - k.margin_point.y) * along_.y;
  }

  // Takes a displacement, not a position: it relies on `line` having set `k.relative`, and
  // `underline` switches that off for its own absolute points.
  void move(Vec v) { MOVE(v.x, v.y); }

  bool line(std::span<const std::int32_t> codes, const TypesetLine& measured) {
    // Settled before any kernel setting is exchanged, so the early return has nothing to put back.
    const auto dirs = directions();
    if (!dirs) {
      refuse(routine_, error::unusable);
      return false;
    }
    along_ = dirs->first;
    up_ = dirs->second;
    KernelState& k = kernel();
    if (k.world_text && k.stale) NEWTRN();
    if (k.text_changed) TXENVT();
    // From here to the restoring below, the line is laid out in device units. With world text off
    // and the window equal to the viewport, the distances used by the moves need no further
    // scaling.
    const bool world_text = std::exchange(k.world_text, false);
    std::array<float, 20> transformation{};
    SVETRN(transformation);
    // Kept in a member because `output` needs the caller's factor again while drawing fonts other
    // than the numbered stroke fonts.
    scale_ = std::exchange(k.units_factor, 1.0F);
    const std::array<float, 4> window = k.window;
    TRIDNT(0);
    WINDOW(k.viewport.xmin, k.viewport.xmax, k.viewport.ymin, k.viewport.ymax);
    const bool relative = std::exchange(k.relative, true);
    // The runs are drawn without justification of their own, since `offset` has already placed the
    // line as a whole.
    const std::array<float, 2> fractions = std::exchange(k.justification, {0, 0});
    const float gap = k.gaps[0];
    const std::int32_t cursor = std::exchange(k.text_cursor, 2);
    measured_ = measured;
    pending_ = 0;
    line_gap_ = gap;
    tabs_seen_ = 0;

    start_line(measured);
    scan(codes);

    // Only the settings borrowed for the line go back, the gap among them because `offset` may
    // have stretched it. Size, slant, font and colour set by commands stay for the following
    // lines. NEWTRN comes last, once the window, the transformation and `world_text` are in place
    // again.
    k.text_cursor = cursor;
    k.justification = fractions;
    k.gaps[0] = gap;
    k.relative = relative;
    WINDOW(window[0], window[1], window[2], window[3]);
    k.units_factor = scale_;
    RESTOR(transformation);
    k.world_text = world_text;
    NEWTRN();
    return true;
  }

  void start_line(const TypesetLine& measured) {
    KernelState& k = kernel();
    TextState& t = text_state();
    const float ch = k.text_size[1];
    // An advance of 0 keeps the baseline. Otherwise the drop is the advance times the line height,
    // but no less than the height from before any open script level, whose smaller characters
    // would bring the lines too close. Without a measured height, characters 2 high with a line
    // gap of 0.5 and an advance of 2 go down by 2 × 1.5 × 2 = 6.
    if (t.line_advance != 0) {
      const float height = measured.height > 0 ? measured.height : (1 + k.gaps[1]) * ch;
      move(scaled(up_, -t.line_advance * std::max(t.script_base_height, height)));
    }
    move(scaled(along_, -along_baseline()));
    // With tabs in the line, the justification waits for the last of them; see `tab`.
    if (measured.tabs == 0) move(scaled(along_, offset(measured)));
  }

  /// How far a line starts from the margin origin by the justification.
  float offset(const TypesetLine& measured) {
    KernelState& k = kernel();
    const float m = k.margin_width;
    // A negative width means no margin, so there is nothing to align to.
    if (m < 0) return 0;
    switch (k.text_alignment) {
      case 2: return m - measured.width;
      case 3: return (m - measured.width) / 2;
      case 4:
        if (std::fabs(measured.stretch) > small_length) {
          // Fills the margin by widening the character gap, not by moving the start. With a margin
          // of 100, a width of 90 and a stretch of 20, the gap grows by 0.5. The test above keeps
          // a line without stretch from dividing by zero.
          k.gaps[0] += (m - measured.width) / measured.stretch;
          k.text_changed = true;
        }
        return 0;
      default: return 0;
    }
  }

  void scan(std::span<const std::int32_t> codes) {
    const std::int32_t escape = kernel().typesetting;
    std::size_t run = 0;
    std::size_t i = 0;
    // The bound includes the end itself, so that the last run is flushed by the same code as one
    // that stops at an escape. `run` marks where the pending ordinary codes start.
    while (i <= codes.size()) {
      if (i < codes.size() && codes[i] != escape) {
        ++i;
        continue;
      }
      output(codes.subspan(run, i - run));
      if (i == codes.size()) return;
      const TypesetCommand c = TYPPAR(codes.subspan(i));
      if (c.kind == Command::none) {
        // An escape that starts no command is ordinary text: it becomes the first code of the next
        // run.
        run = i++;
        continue;
      }
      if (c.kind == Command::incomplete) return;
      i += static_cast<std::size_t>(c.length);
      run = i;
      if (!command(c)) return;
    }
  }

  /// Draws or measures a run of ordinary codes from the pen, which ends after it.
  void output(std::span<const std::int32_t> run) {
    // Leaves before touching `pending_` or `line_ended`, so a correction waits for the next run
    // that has codes, even across several commands.
    if (run.empty()) return;
    KernelState& k = kernel();
    TextState& t = text_state();
    // The run before a change of size ended a gap of the old size on; the new size's gap holds,
    // as it did where the line was measured. A line's first run starts where it is.
    if (!t.line_ended && pending_ != 0) move(scaled(along_, pending_ * k.gaps[0]));
    pending_ = 0;
    t.line_ended = false;
    if (mode_ == Mode::draw) {
      k.units_factor = numbered_stroke_font() ? 1.0F : scale_;
      ATEXT(run);
      k.units_factor = 1.0F;
      return;
    }
    // A limit below zero measures the run in full.
    const float length = LINSIZ(run, -1).width;
    const DevicePoint p = k.current;
    extent_.add(p);
    extent_.add({p.x + length, p.y + k.text_size[1]});
    move(scaled(along_, length + k.text_size[0] * k.gaps[0]));
  }

  // Adds up the change of width for `output`, which corrects the gap already passed. Going from
  // width 2 to 1 with a gap of 0.5 leaves -1 pending, and the next run starts 0.5 further back.
  void resize(float factor) {
    const KernelState& k = kernel();
    const float before = k.text_size[0];
    TXSIZE(0, k.text_size[0] * factor, k.text_size[1] * factor);
    pending_ += k.text_size[0] - before;
  }

  // Opens a script level: shifts the baseline, then shrinks the characters, so the shift is
  // reckoned from the size outside the level. With a ratio of 0.6 and a height of 10, a
  // superscript rises by 4.8 and a subscript drops by about 1.33.
  void push_level(Command kind) {
    KernelState& k = kernel();
    TextState& t = text_state();
    const float r = t.script_ratio;
    const float ch = k.text_size[1];
    // Only the outermost level records this height, before the shrinking; `start_line` uses it
    // while levels are open.
    if (t.script_depth == 0) t.script_base_height = (1 + k.gaps[1]) * ch;
    ++t.script_depth;
    // Levels past the ninth are counted but change nothing, so that each still has its matching
    // step back.
    if (t.script_depth > 9) return;
    float shift = 0;
    switch (kind) {
      case Command::superscript: shift = (1 - r) * 1.2F * ch; break;
      case Command::subscript: shift = -(1 - r) / 3 * ch; break;
      case Command::upper_script:
        shift = numbered_stroke_font() ? r * ch : (1 - r) * 0.75F * ch;
        break;
      default: break;
    }
    const auto level = static_cast<std::size_t>(t.script_depth - 1);
    t.script_kinds[level] = static_cast<std::int32_t>(kind);
    t.script_shifts[level] = shift;
    move(scaled(up_, shift));
    resize(r);
  }

  // Undoes levels from the innermost out and stops at depth 0, however large `n` is. At depth 11,
  // going back 3 only counts down twice, then undoes level 9. The stored shift is a distance, so
  // it needs no rescaling after the size has changed.
  void pop_levels(std::int32_t n) {
    TextState& t = text_state();
    for (std::int32_t i = 0; i < n && t.script_depth > 0; ++i) {
      if (t.script_depth <= 9) {
        const auto level = static_cast<std::size_t>(t.script_depth - 1);
        resize(1 / t.script_ratio);
        move(scaled(up_, -t.script_shifts[level]));
      }
      --t.script_depth;
    }
    if (t.script_depth == 0) t.script_base_height = 0;
  }

  // `n` must be 1 to 20, which `command` checks. The pen may go either way: from 12 to a stop at
  // 30 it moves by 18, and a stop at 120 in a margin of 100 is taken as 100.
  void tab(std::int32_t n) {
    const KernelState& k = kernel();
    float target = text_state().tab_stops[static_cast<std::size_t>(n - 1)];
    if (k.margin_width >= 0) target = std::clamp(target, 0.0F, k.margin_width);
    move(scaled(along_, target - along_baseline()));
    // The line is justified from its last tab on; past that tab, both justification is done.
    ++tabs_seen_;
    if (tabs_seen_ == measured_.tabs) {
      move(scaled(along_, offset(measured_)));
    } else if (tabs_seen_ > measured_.tabs && kernel().text_alignment == 4) {
      kernel().gaps[0] = line_gap_;
      kernel().text_changed = true;
    }
  }

  // Underlines from tab stop |v| to the pen. A positive `v` leaves out the gap after the last
  // character: with the stop at 20, the pen at 50 and a gap of 2, the line goes from 20 to 48. A
  // stop number outside 1 to 20 is ignored.
  void underline(float v) {
    KernelState& k = kernel();
    const std::int32_t n = nearest(std::fabs(v));
    if (n < 1 || n > 20) return;
    float from = text_state().tab_stops[static_cast<std::size_t>(n - 1)];
    float to = along_baseline();
    if (k.margin_width >= 0) {
      from = std::clamp(from, 0.0F, k.margin_width);
      to = std::clamp(to, 0.0F, k.margin_width);
    }
    const float gap = k.text_size[0] * k.gaps[0];
    if (v > 0 && std::fabs(to - from) > gap) to -= gap;
    const float below = 0.1F * (1 + k.gaps[1]) * k.text_size[1];
    const DevicePoint here = k.current;
    // `to` may have been clamped or shortened by now, so the true pen distance is taken again as
    // the reference for `point`.
    const float back = along_baseline();
    const auto point = [&](float at) {
      return DevicePoint{here.x + along_.x * (at - back) - up_.x * below,
                         here.y + along_.y * (at - back) - up_.y * below};
    };
    if (mode_ == Mode::measure) {
      extent_.add(point(from));
      extent_.add(point(to));
      return;
    }
    if (std::fabs(to - from) < small_length) return;
    const std::int32_t held = IERRNM(1);
    const ColorRecord line = k.line_colour;
    LINCLR(k.text_colour);
    // The end points are absolute positions. The pen then returns to `here`, so the next run goes
    // on as if nothing had been drawn.
    const bool relative = std::exchange(k.relative, false);
    const DevicePoint a = point(from);
    const DevicePoint b = point(to);
    MOVE(a.x, a.y);
    DRAW(b.x, b.y);
    MOVE(here.x, here.y);
    k.relative = relative;
    LINCLR(line);
    // The earlier error comes back unless drawing the line left one of its own; a `no_value` error
    // does not count as one.
    if (k.error_word == 0 || k.error_word % 100 == error::no_value) k.error_word = held;
  }

  // Goes through `output` like any run, so a pending gap correction and the measuring apply here
  // too. The other code set and quality 4 hold for this one character.
  void single_character(std::int32_t code, bool code_set) {
    KernelState& k = kernel();
    const std::array<std::int32_t, 1> one{code};
    if (!code_set) return output(one);
    set_outline_code_set(true);
    const std::int32_t quality = std::exchange(k.text_quality, 4);
    output(one);
    set_outline_code_set(false);
    k.text_quality = quality;
    k.text_changed = true;
  }

  /// Carries out a command; false when it ends the line.
  bool command(const TypesetCommand& c) {
    // Cases that return true let the line go on. Those that break end it below, and END stops at
    // once, leaving the advance as it was.
    KernelState& k = kernel();
    TextState& t = text_state();
    const std::int32_t n = nearest(c.value);
    const bool drawing = mode_ == Mode::draw;
    switch (c.kind) {
      case Command::end: return false;
      case Command::line: t.line_advance = c.value; break;
      case Command::home: {
        t.line_advance = c.value;
        const DevicePoint o = k.margin_point;
        // Back at the margin origin, the next line's advance is counted from there and not from
        // the current baseline.
        move({o.x - k.current.x, o.y - k.current.y});
        break;
      }
      case Command::font:
        if (drawing) TXFONT(n);
        return true;
      case Command::scale: resize(c.value); return true;
      case Command::slant: TXSLNT(c.value); return true;
      case Command::colour:
        if (drawing) TXTCLR(HDWCLR(n));
        return true;
      case Command::set_tab:
        if (n >= 1 && n <= 20) t.tab_stops[static_cast<std::size_t>(n - 1)] = along_baseline();
        return true;
      case Command::tab:
        if (n >= 1 && n <= 20) tab(n);
        return true;
      case Command::underline: underline(c.value); return true;
      case Command::superscript:
      case Command::subscript:
      case Command::upper_script:
      case Command::under_script: push_level(c.kind); return true;
      case Command::back: pop_levels(n); return true;
      case Command::character: single_character(n, false); return true;
      case Command::code_set_character: single_character(n, true); return true;
      case Command::right: TXRITE(); break;
      case Command::left: TXLEFT(); break;
      case Command::centre: TXCENT(); break;
      case Command::both: TXBOTH(); break;
      case Command::script_ratio:
        // Also turns away a value that is not a number. The ratio 1 set instead leaves the size of
        // script characters unchanged.
        if (!(c.value > 0 && c.value <= 1)) {
          refuse(routine_, 27, ErrorClass::device_choice);
          t.script_ratio = 1;
        } else {
          t.script_ratio = c.value;
        }
        return true;
      default: return true;
    }
    // Alignment commands end the line without an advance, so what follows starts from the margin
    // on the same baseline.
    if (c.kind != Command::line && c.kind != Command::home) t.line_advance = 0;
    t.line_ended = true;
    return false;
  }

  Mode mode_;
  int routine_;
  // Set afresh by `line` for each line, since a command or the caller may have changed the text
  // state in between.
  Vec along_{1, 0};
  Vec up_{0, 1};
  // The caller's units factor while a line is laid out.
  float scale_ = 1;
  Extent extent_;
  TypesetLine measured_;  ///< The line being laid out, as it was measured.
  float line_gap_ = 0;    ///< The extra character gap at the line's start.
  std::int32_t tabs_seen_ = 0;
  float pending_ = 0;  ///< The change of character width since the last run.
};

/// Appends codes to the typeset buffer as far as its room goes, with the block ending after the
/// first END, and closes a full buffer with a line break; the codes appended.
std::vector<std::int32_t> append(std::span<const std::int32_t> codes, int routine) {
  TextState& t = text_state();
  t.typeset_count = std::clamp(t.typeset_count, 0, most_text_codes);
  const auto room = static_cast<std::size_t>(most_text_codes - t.typeset_count);
  codes = codes.first(std::min(codes.size(), room));
  std::vector<std::int32_t> appended(codes.begin(), codes.end());
  std::size_t keep = codes.size();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const TypesetCommand c = TYPPAR(codes.subspan(i));
    if (c.kind == Command::end) {
      // The escape and three letters: an END at index 10 keeps the first 14 codes.
      keep = i + 4;
      break;
    }
    // Steps over the whole command so that its own codes are not parsed as the start of another;
    // the loop adds the last 1.
    if (c.length > 1) i += static_cast<std::size_t>(c.length) - 1;
  }
  std::copy(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(keep),
            t.typeset.begin() + t.typeset_count);
  t.typeset_count += static_cast<std::int32_t>(keep);
  // Only complete lines are consumed, so a full buffer without a line end would never have room
  // again. The break overwrites the last six codes.
  if (t.typeset_count == most_text_codes) {
    refuse(routine, 22, ErrorClass::device_choice);
    const std::int32_t escape = kernel().typesetting;
    const std::array<std::int32_t, 6> line_break{';', escape, 'L', 'I', 'N', ';'};
    std::copy(line_break.begin(), line_break.end(), t.typeset.end() - 6);
  }
  return appended;
}

/// Removes the codes laid out from the front of the buffer.
void consume(std::size_t used) {
  TextState& t = text_state();
  const auto count = static_cast<std::size_t>(t.typeset_count);
  used = std::min(used, count);
  std::copy(t.typeset.begin() + static_cast<std::ptrdiff_t>(used),
            t.typeset.begin() + static_cast<std::ptrdiff_t>(count), t.typeset.begin());
  // What remains is the part not laid out; the next call appends behind it.
  t.typeset_count = static_cast<std::int32_t>(count - used);
}

}  // namespace

void ATYPST(std::span<const std::int32_t> codes) {
  const std::int32_t saved = IERRNM(0);
  TextState& t = text_state();
  // Worked out before `append` raises the count, so the recorded codes are cut to the same room.
  const auto room =
      static_cast<std::size_t>(most_text_codes - std::clamp(t.typeset_count, 0, most_text_codes));
  EntryStep step(layout_routine, codes.first(std::min(codes.size(), room)), {});
  static_cast<void>(append(codes, layout_routine));
  Layout layout(Mode::draw, layout_routine);
  consume(layout.run({t.typeset.data(), static_cast<std::size_t>(t.typeset_count)}));
  KernelState& k = kernel();
  // An error from before the call is put back only if this call raised none.
  if (k.error_word == 0) k.error_word = saved;
}

void TYPSET(std::int32_t n, std::string_view string) {
  // -1 stands for the whole string; anything below is refused before the buffer is touched.
  if (n < -1) return refuse(typeset_routine, error::out_of_range);
  TextState& t = text_state();
  KernelState& k = kernel();
  const auto length =
      static_cast<std::int32_t>(std::min<std::size_t>(string.size(), most_text_codes));
  std::int32_t count = n == -1 ? length : std::min(n, length);
  // Cut again to the free room: a string of 12 with `n` -1 counts as 12, but as 3 if only 3 places
  // are left.
  count = std::min(count, most_text_codes - std::clamp(t.typeset_count, 0, most_text_codes));
  const std::vector<std::int32_t> codes = TXCODES(count, string);
  std::vector<std::int32_t> recorded(static_cast<std::size_t>(count));
  TXTARR(count, string, recorded);
  EntryStep step(typeset_routine, recorded, {});
  const std::int32_t held = IERRNM(1);
  ATYPST(codes);
  // Errors raised while ATYPST ran under its own number are converted to this routine's, the one
  // the caller used.
  ERRCNV(layout_routine, typeset_routine);
  if (k.error_word == 0) k.error_word = held;
}

TextExtent TYPENT(std::int32_t n, std::string_view string) {
  KernelState& k = kernel();
  TextState& t = text_state();
  std::vector<float> saved(999);
  SVEALL(saved);
  const DevicePoint kept = WHERE();
  const std::int32_t held = IERRNM(1);
  const auto length =
      static_cast<std::int32_t>(std::min<std::size_t>(string.size(), most_text_codes));
  // Unlike in TYPSET, a value below -1 is not refused but counts as 0; lines already waiting in
  // the buffer are still measured.
  const std::int32_t count = std::max(0, n == -1 ? length : std::min(n, length));
  const std::vector<std::int32_t> codes = TXCODES(count, string);
  EntryStep step(extent_routine, std::span(codes).first(std::min<std::size_t>(codes.size(), 320)),
                 {});
  static_cast<void>(append(codes, extent_routine));
  Layout layout(Mode::measure, extent_routine);
  consume(layout.run({t.typeset.data(), static_cast<std::size_t>(t.typeset_count)}));
  if (k.error_word == 0) k.error_word = held;
  // The buffer and its count are set aside before RESTOR and written back after it, so the lines
  // measured here stay consumed.
  const std::int32_t count_left = t.typeset_count;
  const auto buffer = t.typeset;
  const Extent e = layout.extent();
  RESTOR(saved);
  t.typeset_count = count_left;
  t.typeset = buffer;
  const bool relative = std::exchange(k.relative, false);
  MOVE(kept.x, kept.y);
  // The corners were gathered in device units. They are converted only after RESTOR, so that the
  // caller's transformation applies and not one left by the layout.
  const DevicePoint low = REVTRN(e.x1, e.y1);
  const DevicePoint high = REVTRN(e.x2, e.y2);
  k.relative = relative;
  return {low.x, low.y, high.x, high.y};
}

}  // namespace zor::drawing::text
