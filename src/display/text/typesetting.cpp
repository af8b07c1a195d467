/*
 * Decodes the commands embedded in typeset text and measures one line of it. `TYPUTL` copies the
 * typesetting state, switches the kernel to device units and runs a `LineMeter` over the codes.
 * The meter cuts them into runs at the escape character, measures a run with `LINSIZ` and applies
 * what `TYPPAR` decodes to the live kernel, so that a later run is measured in the font and size
 * set before it. The line stops at an ending command, at the margin, at a command cut short or at
 * the last code.
 */
#include "display/text/typesetting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/environment.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/number_text.h"
#include "display/text/primitives.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "display/text/strokes/stroke_text.h"

namespace zor::drawing::text {
namespace {

constexpr int measure_routine = 314;
constexpr std::size_t most_number_codes = 25;
constexpr float no_value = -9999;

struct Keyword {
  std::string_view letters;
  Command kind;
  float fallback;
};

constexpr std::array<Keyword, 22> keywords{{
    {"END", Command::end, no_value},
    {"LIN", Command::line, 1},
    {"HOM", Command::home, 1},
    {"FNT", Command::font, 0},
    {"SCA", Command::scale, 0},
    {"SLT", Command::slant, 0},
    {"CLR", Command::colour, 0},
    {"SET", Command::set_tab, 1},
    {"TAB", Command::tab, 1},
    {"UND", Command::underline, 1},
    {"SUP", Command::superscript, 1},
    {"SUB", Command::subscript, 1},
    {"BAK", Command::back, 1},
    {"ADE", Command::character, 59},
    {"RIT", Command::right, 0},
    {"LEF", Command::left, 0},
    {"CEN", Command::centre, 0},
    {"BOT", Command::both, 0},
    {"PAT", Command::code_set_character, 86},
    {"USP", Command::upper_script, 1},
    {"USB", Command::under_script, 1},
    {"EXP", Command::script_ratio, 0.5F},
}};

// Holds the rows to the order of the command numbers: row 0 is command 1, so a row put in the
// wrong place stops the build.
static_assert([] {
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (static_cast<std::size_t>(keywords[i].kind) != i + 1) return false;
  }
  return true;
}());

bool letter_matches(std::int32_t code, char upper) { return code == upper || code == upper + 32; }

// Reads codes 1 to 3, the escape being code 0, so the caller must have checked for at least four
// codes.
const Keyword* keyword_of(std::span<const std::int32_t> codes) {
  for (const Keyword& k : keywords) {
    if (letter_matches(codes[1], k.letters[0]) && letter_matches(codes[2], k.letters[1]) &&
        letter_matches(codes[3], k.letters[2])) {
      return &k;
    }
  }
  return nullptr;
}

/// Where a number too large to read stops: after the codes that can belong to a number.
std::int32_t number_end(std::span<const std::int32_t> codes) {
  std::size_t i = 0;
  while (i < codes.size() &&
         (std::string_view(" +-.ED").find(static_cast<char>(codes[i])) != std::string_view::npos ||
          (codes[i] >= '0' && codes[i] <= '9'))) {
    ++i;
  }
  return static_cast<std::int32_t>(i) + 1;
}

// ---------------------------------------------------------------------------------------------
// Measuring a line

/// The kernel as measuring found it: restored when measuring ends.
class MeasuringFrame {
 public:
  MeasuringFrame() {
    KernelState& k = kernel();
    if (k.stale) NEWTRN();
    if (k.text_changed) TXENVT();
    world_text_ = std::exchange(k.world_text, false);
    SVETRN(transformation_);
    scale_ = std::exchange(k.units_factor, 1.0F);
    window_ = k.window;
    TRIDNT(0);
    // With the window equal to the viewport, one world unit is one device unit, the unit in which
    // `TypesetLine` is given.
    WINDOW(k.viewport.xmin, k.viewport.xmax, k.viewport.ymin, k.viewport.ymax);
    SVETXT(text_);
  }
  // The text was saved last, under the measuring window, so it is restored first, while that
  // window still holds.
  ~MeasuringFrame() {
    KernelState& k = kernel();
    RESTOR(text_);
    k.units_factor = scale_;
    WINDOW(window_[0], window_[1], window_[2], window_[3]);
    RESTOR(transformation_);
    NEWTRN();
    k.world_text = world_text_;
  }
  MeasuringFrame(const MeasuringFrame&) = delete;
  MeasuringFrame& operator=(const MeasuringFrame&) = delete;

 private:
  bool world_text_ = false;
  std::array<float, 20> transformation_{};
  float scale_ = 1;
  std::array<float, 4> window_{};
  std::array<float, 99> text_{};
};

class LineMeter {
 public:
  explicit LineMeter(std::span<const std::int32_t> codes) : codes_(codes) {}

  TypesetLine measure() {
    std::size_t run = 0;
    std::size_t i = 0;
    const std::int32_t escape = kernel().typesetting;
    // `i` runs one past the last code so that the text after the last command is measured too.
    while (i <= codes_.size()) {
      if (i < codes_.size() && codes_[i] != escape) {
        ++i;
        continue;
      }
      if (!measure_run(run, i)) return line_;
      if (i == codes_.size()) break;
      const TypesetCommand c = TYPPAR(codes_.subspan(i));
      if (c.kind == Command::none) {
        // The escape is plain text here: it becomes the first code of the next run, and `i` steps
        // past it so that the loop does not meet it again.
        run = i++;
        continue;
      }
      if (c.kind == Command::incomplete) {
        refuse(measure_routine, 21, ErrorClass::device_choice);
        line_.ending = -1;
        line_.ended_by = c.kind;
        return line_;
      }
      i += static_cast<std::size_t>(c.length);
      // Set before the command is carried out, because `character` takes its place in the codes
      // from `last`.
      line_.last = static_cast<std::int32_t>(i);
      run = i;
      if (!command(c)) return line_;
    }
    return line_;
  }

 private:
  /// Measures codes [from, to) against the room left; false when the line is full.
  bool measure_run(std::size_t from, std::size_t to) {
    // An empty run must not reach `measure_codes`, which would add a gap for it between two
    // adjacent commands.
    if (to <= from) return true;
    return measure_codes(codes_.subspan(from, to - from), from, to);
  }

  /// Measures `run`, whose first code is the one after `before`; when the line is full the codes
  /// from `rest` on are scanned for the command that ends it.
  bool measure_codes(std::span<const std::int32_t> run, std::size_t before, std::size_t rest) {
    KernelState& k = kernel();
    TextState& t = text_state();
    const float cw = k.text_size[0];
    const float gap = cw * k.gaps[0];
    const LineMeasure m = LINSIZ(run, k.margin_width - x_);
    // `x_` already holds the gap after the previous run, at the old character size, and the
    // pending change corrects it. With a gap factor of 0.2, going from width 10 to 5 leaves -5
    // pending, and the gap shrinks from 2 to 1. A run that finds `line_ended` set has no gap
    // before it, so the change is dropped.
    if (t.line_ended) {
      t.line_ended = false;
    } else {
      x_ += pending_ * k.gaps[0];
      cells_ += pending_;
    }
    pending_ = 0;
    x_ += m.width + gap;
    line_.height = std::max(line_.height, (k.gaps[1] + 1) * k.text_size[1]);
    cells_ += static_cast<float>(m.count) * cw;
    if (m.count > 0) line_.last = static_cast<std::int32_t>(before) + m.count;
    // After a TAB the width grows only with alignment 4. At an equal width the larger cell count
    // wins. The trailing gap is left out of the width, and one cell out of the stretch.
    if ((k.text_alignment == 4 || tab_count_ == 0) &&
        (x_ - gap > line_.width || (x_ - gap == line_.width && cells_ - cw > line_.stretch))) {
      line_.width = x_ - gap;
      line_.stretch = cells_ - cw;
      line_.tabs = tab_count_;
    }
    if (static_cast<std::size_t>(m.count) >= run.size()) return true;
    if (t.script_depth > 0) refuse(measure_routine, 24, ErrorClass::device_choice);
    find_line_end(rest);
    return false;
  }

  /// After a full line, only a command that ends it counts.
  void find_line_end(std::size_t from) {
    const std::int32_t escape = kernel().typesetting;
    for (std::size_t i = from; i < codes_.size(); ++i) {
      if (codes_[i] != escape) continue;
      const TypesetCommand c = TYPPAR(codes_.subspan(i));
      if (c.kind == Command::end || ends_line(c.kind)) {
        // Codes between the margin and this command count as taken, so the next line starts after
        // it. The ending is the number less one: HOM, 3, gives 2.
        line_.ending = static_cast<std::int32_t>(c.kind) - 1;
        line_.ended_by = c.kind;
        line_.last = static_cast<std::int32_t>(i) + c.length;
        return;
      }
      // Steps over the whole command, the loop adding the last one, so the second escape of a
      // doubled pair does not start a new command.
      if (c.length > 0) i += static_cast<std::size_t>(c.length) - 1;
    }
  }

  void resize(float factor) {
    KernelState& k = kernel();
    const float before = k.text_size[0];
    TXSIZE(0, k.text_size[0] * factor, k.text_size[1] * factor);
    pending_ += k.text_size[0] - before;
  }

  /// Carries out a command; false when it ends the line.
  bool command(const TypesetCommand& c) {
    const std::int32_t n = nearest(c.value);
    switch (c.kind) {
      case Command::end:
        line_.ending = -1;
        line_.ended_by = c.kind;
        return false;
      case Command::font: TXFONT(n); return true;
      case Command::scale: resize(c.value); return true;
      case Command::set_tab: set_tab(n); return true;
      case Command::tab: tab(n); return true;
      case Command::superscript:
      case Command::subscript:
      case Command::upper_script:
      case Command::under_script: open_script(); return true;
      case Command::back: back(n); return true;
      case Command::script_ratio: set_script_ratio(c.value); return true;
      case Command::character:
      case Command::code_set_character: return character(n, c.kind == Command::code_set_character);
      default:
        if (ends_line(c.kind)) {
          text_state().line_ended = true;
          line_.ending = static_cast<std::int32_t>(c.kind) - 1;
          line_.ended_by = c.kind;
          return false;
        }
        return true;
    }
  }

  void set_tab(std::int32_t n) {
    if (n < 1 || n > 20) return refuse(measure_routine, 25, ErrorClass::device_choice);
    text_state().tab_stops[static_cast<std::size_t>(n - 1)] = x_;
  }

  void tab(std::int32_t n) {
    if (n < 1 || n > 20) return refuse(measure_routine, 26, ErrorClass::device_choice);
    const KernelState& k = kernel();
    x_ = text_state().tab_stops[static_cast<std::size_t>(n - 1)];
    // A stop past the margin is pulled back to it; a negative margin width sets no limit.
    if (k.margin_width >= 0) x_ = std::min(x_, k.margin_width);
    cells_ = 0;
    ++tab_count_;
  }

  // Opens one script level. The depth goes on counting past 9 so that BAK still pairs with it, but
  // the size shrinks for the first nine levels only.
  void open_script() {
    const KernelState& k = kernel();
    TextState& t = text_state();
    if (t.script_depth == 0 && t.line_ended) {
      t.script_base_height = (k.gaps[1] + 1) * k.text_size[1];
    }
    ++t.script_depth;
    if (t.script_depth < 10) {
      resize(t.script_ratio);
    } else {
      refuse(measure_routine, 22, ErrorClass::device_choice);
    }
  }

  // Closes `n` levels and undoes the shrinking of those that shrank. From depth 11, BAK3 leaves 8;
  // levels above 9 kept their size, so 9 - 8 = 1 step is undone, a factor of 2 at ratio 0.5.
  void back(std::int32_t n) {
    TextState& t = text_state();
    std::int32_t after = t.script_depth - n;
    if (after < 0) {
      refuse(measure_routine, 23, ErrorClass::device_choice);
      after = 0;
    }
    if (after == 0 && t.line_ended) t.script_base_height = 0;
    const std::int32_t removed = std::min(t.script_depth, 9) - std::min(after, 9);
    if (removed > 0) resize(std::pow(t.script_ratio, -static_cast<float>(removed)));
    t.script_depth = after;
  }

  static void set_script_ratio(float value) {
    TextState& t = text_state();
    // Written as a negation so that a NaN is refused too. A ratio of 0 would make the negative
    // power in `back` infinite.
    if (!(value > 0 && value <= 1)) {
      refuse(measure_routine, 27, ErrorClass::device_choice);
      t.script_ratio = 1;
    } else {
      t.script_ratio = value;
    }
  }

  /// A code given by its number, measured as a run of one that ends with the command; false
  /// when the line is full.
  bool character(std::int32_t code, bool from_code_set) {
    const std::array<std::int32_t, 1> one{code};
    // The one code stands for the whole command, so it is placed at the command's last code: a
    // command ending at 12 gives 11 before, and one code measured brings `last` to 12 again.
    const auto after = static_cast<std::size_t>(line_.last);
    if (from_code_set) set_outline_code_set(true);
    const bool room = measure_codes(one, after - 1, after);
    if (from_code_set) set_outline_code_set(false);
    return room;
  }

  std::span<const std::int32_t> codes_;
  TypesetLine line_;
  float x_ = 0;
  float cells_ = 0;
  // Change in character width since the last measured run.
  float pending_ = 0;
  std::int32_t tab_count_ = 0;
};

}  // namespace

std::int32_t nearest(float v) { return whole(v + 0.5F); }

bool ends_line(Command kind) {
  // END is not among these, so callers test for it separately.
  switch (kind) {
    case Command::line:
    case Command::home:
    case Command::right:
    case Command::left:
    case Command::centre:
    case Command::both: return true;
    default: return false;
  }
}

TypesetCommand TYPPAR(std::span<const std::int32_t> codes) {
  const std::int32_t escape = kernel().typesetting;
  if (codes.empty() || codes[0] != escape) return {};
  // Tested before the length check below, since a doubled escape is complete with two codes. It
  // stands for one literal escape.
  if (codes.size() >= 2 && codes[1] == escape) {
    return {Command::character, static_cast<float>(escape), 2};
  }
  if (codes.size() < 4) return {Command::incomplete, no_value, 0};
  const Keyword* keyword = keyword_of(codes);
  if (keyword == nullptr) return {};
  if (keyword->kind == Command::end) return {Command::end, no_value, 4};
  const auto number = codes.subspan(4, std::min(codes.size() - 4, most_number_codes));
  if (number.empty()) return {Command::incomplete, no_value, 0};
  KernelState& k = kernel();
  // The conversion reports through the kernel's error word, so the word found here is kept aside
  // and put back afterwards.
  const std::int32_t held = IERRNM(1);
  float value = 0;
  std::int32_t last = static_cast<std::int32_t>(number.size()) + 1;
  CVA2R(number, value, last);
  std::int32_t error = IERRNM(1) % 100;
  if (error > 50) error -= 50;  // the conversion's routine number lies above 320
  k.error_word = held;
  if (error == 22) {
    last = number_end(number);
    value = keyword->fallback;
  } else if (error == 23) {
    value = keyword->fallback;
  }
  // The number needs a code after it to stop at; without one, more text could still belong to it.
  if (last > static_cast<std::int32_t>(number.size())) return {Command::incomplete, no_value, 0};
  // `last` is the one-based place of the code that stops the number. For `!LIN2;` it is 2, so the
  // length is 2 + 4 = 6; for `!LIN2A` the length is 2 + 3 = 5 and the A stays text.
  const bool semicolon = number[static_cast<std::size_t>(last - 1)] == ';';
  return {keyword->kind, value, last + (semicolon ? 4 : 3)};
}

TypesetLine TYPUTL(std::span<const std::int32_t> codes) {
  // The layout carries out the commands again as it draws: measuring changes nothing for good.
  const TextState before = text_state();
  TypesetLine line;
  {
    // The block ends the frame before the typesetting state is put back, so `before` has the last
    // word on it.
    const MeasuringFrame frame;
    line = LineMeter(codes).measure();
  }
  text_state() = before;
  return line;
}

}  // namespace zor::drawing::text
