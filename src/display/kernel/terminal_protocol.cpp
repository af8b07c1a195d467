/*
 * Turns page-unit points, text and control options into terminal character codes, and decodes the
 * terminal's replies into points. Addresses and text gather in one buffer through DDBUFF; send()
 * passes it to COMMOT, which hands it to the output hook, while replies come in through COMMIN and
 * decode(). Both families share the kernel state and one TerminalState, whose last address, mode
 * and started flag must match what the terminal has received. Control option 17 sets the geometry
 * and character sizes that the text, dialog and home positions are computed from.
 */
#include "display/kernel/terminal_protocol.h"

#include <algorithm>
#include <cmath>

#include "display/kernel/device_entries.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"

namespace zor::drawing {
namespace {

constexpr int input_hook_routine = 202;
constexpr int output_hook_routine = 203;
constexpr std::size_t text_length = 132;
constexpr std::size_t most_preamble = 10;
constexpr std::int32_t graph_code = 29;
constexpr std::int32_t alpha_code = 31;
constexpr std::int32_t escape = 27;

/// What differs between the two families.
struct Traits {
  float scale;           ///< Addressable units per 100 page units vertically.
  std::int32_t highest;  ///< The largest address.
  float alpha_time;      ///< Seconds to leave graph mode.
  int control_routine;   ///< DC0xx.
  int output_routine;    ///< DO0xx.
  int input_routine;     ///< DI0xx.
  float erase_time;
};

constexpr Traits ten_bit{780, 1023, 0.0035F, 243, 242, 241, 1.0F};
constexpr Traits twelve_bit{3120, 4095, 0.00325F, 273, 272, 271, 1.12F};

const Traits& traits(Family f) { return f == Family::tek4010 ? ten_bit : twelve_bit; }

void refuse_with(int routine, int number, ErrorClass weight = ErrorClass::refused) {
  refuse(routine, number, weight);
}

/// An address from a page-unit value, held to the family's range; NaN is 0.
std::int32_t address_of(float value, const Traits& t) {
  // The half makes the later truncation round to the nearest address: 50 units in the ten-bit
  // family give 390.5, hence 390.
  const float scaled = t.scale * value / 100 + 0.5F;
  // Written as a negated test because a comparison with NaN is false, so NaN takes this branch
  // too.
  if (!(scaled > 0)) return 0;
  // The limit is applied while the value is still a float, since casting one too large for the
  // integer type is undefined.
  if (scaled >= static_cast<float>(t.highest)) return t.highest;
  return static_cast<std::int32_t>(scaled);
}

void append(std::vector<std::int32_t>& to, std::initializer_list<std::int32_t> codes) {
  to.insert(to.end(), codes.begin(), codes.end());
}

// Queues the codes without flushing; they leave when the buffer fills or a later DDBUFF call asks
// for a send.
void send_now(std::initializer_list<std::int32_t> codes) {
  DDBUFF(std::span(codes.begin(), codes.size()), false);
}

void point(Family f, DevicePoint p, Beam beam) {
  if (f == Family::tek4010) return XY010(p.x, p.y, beam);
  XY014(p.x, p.y, beam);
}

/// The dark address of a pending move, then alpha mode: text that follows starts at the pen.
void leave_graph_mode(Family f) {
  KernelState& k = kernel();
  // A dark address begins with code 29, which puts the terminal in graph mode. vector_mode is
  // therefore set here, and the block below always follows a pending move with the return to alpha
  // mode.
  if (k.device_pen_up) {
    point(f, k.device_position, Beam::dark);
    k.device_pen_up = false;
    k.vector_mode = true;
  }
  if (k.vector_mode) {
    DDELAY(traits(f).alpha_time, 1);
    send_now({alpha_code});
    k.vector_mode = false;
  }
}

float line_height() {
  const KernelState& k = kernel();
  return k.gap_lengths[1] + k.text_size[1];
}

void driver_move(Family f, DevicePoint p) {
  const std::array<DeviceReal, 2> at{DeviceReal::of(p.x), DeviceReal::of(p.y)};
  Driver& driver = f == Family::tek4010 ? tektronix_4010() : tektronix_4014();
  driver.graphics(op::move, std::array<std::int32_t, 1>{2}, at);
}

// Puts the pen one text line below the top left corner of the viewport, so the first line of text
// fits under the edge. The kernel's current point is set to match the move.
void home(Family f) {
  KernelState& k = kernel();
  const DevicePoint at{k.viewport.xmin, k.viewport.ymax - line_height()};
  driver_move(f, at);
  k.current = at;
  k.pen_up = false;
  k.polar_valid = false;
}

// Steps down one line and starts again at the top once the page is used up. At the 4010 family's
// full size a line is 1.795 + 1.026 = 2.821 units high, so lines run from 97.18 down to 1.28, the
// 35th, and the next returns to 97.18.
void next_dialog_line() {
  TerminalState& t = terminal_state();
  t.dialog_line -= line_height();
  if (t.dialog_line < 0) t.dialog_line = 100 - line_height();
}

/// The family's window, address scale, character metrics and device height.
void family_geometry(Family f) {
  KernelState& k = kernel();
  // The width is the highest address in page units: 1023 / 7.8 = 131.15 and 4095 / 31.2 = 131.25.
  k.surface = f == Family::tek4010 ? std::array<float, 4>{131.15384F, 100, 131.15384F, 100}
                                   : std::array<float, 4>{131.25F, 100, 131.25F, 100};
  k.raster_resolution = traits(f).scale;
  if (f == Family::tek4014) {
    // One ten-bit point, 100 / 780 of a page unit. The cell of 11 by 14 points with gaps of 3 and
    // 8 comes to the same sizes as the literals of the other branch.
    const float unit = 100 / (3120.0F / 4);
    k.character_cell = {11 * unit, 14 * unit, 3 * unit, 8 * unit, 0, 0, 0, 0};
    // A model that matches no case keeps the unit size already in the kernel state; the same holds
    // in the other branch.
    if (k.model == 4016) {
      k.device_unit_size = 33.528F;
    } else if (k.model != 240) {
      k.device_unit_size = 27.67F;
    }
  } else {
    k.character_cell = {1.4102564F, 1.7948718F, 0.3846154F, 1.0256410F, 0, 0, 0, 0};
    if ((k.model >= 4006 && k.model <= 4013) || k.model == 4051 || k.model == 4052) {
      k.device_unit_size = 14.76F;
    } else if (k.model == 4014 || k.model == 4015) {
      k.device_unit_size = 27.67F;
    }
  }
  k.text_size = {k.character_cell[0], k.character_cell[1]};
  k.gap_lengths = {k.character_cell[2], k.character_cell[3]};
}

/// The hardware character sizes and alternate sets of the model; size 1 selected where there are
/// several.
void hardware_sizes(Family f) {
  KernelState& k = kernel();
  TerminalState& t = terminal_state();
  t.sizes = 0;
  t.factors = {1, 1, 1, 1};
  t.alternate_sets = k.model == 4015 || (f == Family::tek4010 && k.model == 4013) ? 1 : 0;
  if (f == Family::tek4014) {
    k.device_patterns = 4;
    t.sizes = 4;
    t.factors = k.model == 4016 && k.variant == 1
                    ? std::array<float, 4>{1.0F, 0.91F, 0.55F, 0.413F}
                    : std::array<float, 4>{1.0F, 0.91F, 0.607F, 0.55F};
  } else if (k.model == 4014 || k.model == 4015) {
    t.sizes = 4;
    t.factors = {1.0F, 0.91F, 0.607F, 0.55F};
  } else if ((k.model == 4012 || k.model == 4013) && k.variant == 2) {
    t.sizes = 2;
    t.factors[1] = 0.57F;
  }
  // Sizes, factors and the character cell must be set before size 1 is selected, because output
  // option 5 checks the number against sizes and scales the cell. With no hardware sizes that
  // option would refuse, so it is not called.
  if (t.sizes == 0) return;
  if (f == Family::tek4010) return DO010(5, 1, {});
  DO014(5, 1, {});
}

void initialise(Family f) {
  KernelState& k = kernel();
  // One place stays free for the alpha code that send() appends to each buffer while
  // terminal_switch is on.
  k.line_length = k.base_line_length - (k.terminal_switch ? 1 : 0);
  family_geometry(f);
  DUMTRM();
  hardware_sizes(f);
  // Comes after the geometry and the size selection, since line_height() reads the text size and
  // gap they store.
  terminal_state().dialog_line = 100 - line_height();
  k.quality_table = {1, 2, 3, 4};
  k.graphic_input = true;
}

// Each option that sends codes of its own leaves graph mode first, so a pending move is
// transmitted before them. Numbers outside 1 to 17, and 11, give error 1; the other numbers
// without a case give error 11.
void control(Family f, int option) {
  const Traits& tr = traits(f);
  if (option < 1 || option > 17 || option == 11) return refuse_with(tr.control_routine, 1);
  switch (option) {
    case 1:
      leave_graph_mode(f);
      // Escape with form feed erases the screen. The pen and the dialog line then go back to the
      // top, as nothing written earlier remains.
      send_now({escape, 12});
      DDELAY(tr.erase_time, 2);
      home(f);
      terminal_state().dialog_line = 100 - line_height();
      return;
    case 2:
      leave_graph_mode(f);
      // Escape with code 23 asks the terminal for a hard copy, which takes far longer than an
      // erase, hence the long delay.
      send_now({escape, 23});
      return DDELAY(18.0F, 2);
    case 3:
      leave_graph_mode(f);
      send_now({7});
      return DDELAY(0.1F, 1);
    case 9: return leave_graph_mode(f);
    case 15: leave_graph_mode(f); return DDBUFF({}, true);
    case 16: return home(f);
    case 17: return initialise(f);
    default: return refuse_with(tr.control_routine, 11);
  }
}

// Sizes 1 to 4 become codes 56 to 59 on the 4014 kind; on models 4012 and 4013 sizes 1 and 2
// become 35 and 34. Other models get no codes.
void size_escape(Family f, std::int32_t size) {
  const std::int32_t model = kernel().model;
  if (f == Family::tek4014 || model == 4014 || model == 4015) return send_now({escape, 55 + size});
  if (model == 4012 || model == 4013) send_now({escape, 36 - size});
}

// The meaning of count depends on the option: the number of text codes for 1 and 2, the character
// size for 5 and the character set for 6. A negative count is refused before any of them.
void output(Family f, int option, std::int32_t count, std::span<const std::int32_t> codes) {
  const int routine = traits(f).output_routine;
  if (option < 1 || option > 7) return refuse_with(routine, 1);
  if (count < 0) return refuse_with(routine, 2);
  KernelState& k = kernel();
  TerminalState& t = terminal_state();
  // Held to the codes really supplied, so a count larger than the span reads nothing past its end.
  const auto text = codes.first(std::min(codes.size(), static_cast<std::size_t>(count)));
  switch (option) {
    case 1: leave_graph_mode(f); return DDBUFF(text, false);
    case 2: {
      const DevicePoint kept = k.device_position;
      // The text goes to the left edge of the dialog line. Leaving graph mode after the move sends
      // the pending address, so the text starts there; the pen then returns to its old place
      // before the dialog line advances.
      driver_move(f, {0, t.dialog_line});
      leave_graph_mode(f);
      DDBUFF(text, false);
      driver_move(f, kept);
      return next_dialog_line();
    }
    case 5: {
      if (count < 1 || count > t.sizes) return refuse_with(routine, 21);
      if (t.sizes > 1) size_escape(f, count);
      const float factor = t.factors[static_cast<std::size_t>(count - 1)];
      // Scaled from the unscaled cell, not from the present text size, so repeated selections do
      // not compound. Size 3 of a 4014 gives a height of 0.607 * 1.795 = 1.09.
      k.text_size = {factor * k.character_cell[0], factor * k.character_cell[1]};
      k.gap_lengths = {factor * k.character_cell[2], factor * k.character_cell[3]};
      return;
    }
    case 6: {
      const bool takes_sets = k.model == 4015 || (f == Family::tek4010 && k.model == 4013);
      if (!takes_sets) return refuse_with(routine, 22);
      if (count > t.alternate_sets) return refuse_with(routine, 23);
      // Set 0 sends 15 (shift in, the standard set) and set 1 sends 14 (shift out, the alternate
      // one).
      return send_now({escape, 15 - count});
    }
    default: return refuse_with(routine, 11);
  }
}

// Hands the buffer to the output hook and empties it. With terminal_switch on, the terminal is
// left in alpha mode between buffers, so the next buffer is given a head that restores the graph
// state.
void send(Family f) {
  KernelState& k = kernel();
  TerminalState& t = terminal_state();
  if (k.terminal_switch) t.buffer.push_back(alpha_code);
  COMMOT(static_cast<std::int32_t>(t.buffer.size()), t.buffer);
  t.buffer.clear();
  // False when there is a preamble, which makes DDBUFF put it in before the next code.
  t.started = t.preamble.empty();
  if (!k.terminal_switch) return;
  // The next buffer takes the beam back to where it was.
  t.buffer.assign(t.preamble.begin(), t.preamble.end());
  // The head already holds the preamble. Left false, this would make DDBUFF assign the preamble
  // again and wipe out the address that follows it.
  t.started = true;
  append(t.buffer, {graph_code, t.last[0]});
  if (f == Family::tek4014) t.buffer.push_back(t.last[1]);
  append(t.buffer, {t.last[2], t.last[3], t.last[4]});
  const std::int32_t style = k.dash_pattern;
  // Dash styles 1 to 4 are restored as escape and 97 to 100; for other styles nothing is added.
  if (f == Family::tek4014 && style >= 1 && style <= 4) append(t.buffer, {escape, 96 + style});
  if (!k.vector_mode) t.buffer.push_back(alpha_code);
}

/// One decoded reply: its key or status character and its point, page units.
struct Reply {
  std::int32_t key = 0;
  DevicePoint at;
};

bool in_code_range(std::span<const std::int32_t> codes) {
  return std::ranges::all_of(codes, [](std::int32_t c) { return c >= 32 && c <= 63; });
}

std::optional<Reply> decode(Family f, bool twelve, std::span<const std::int32_t> r) {
  const KernelState& k = kernel();
  if (!twelve) {
    // A ten-bit reply is exactly five codes: the key, then high and low x, then high and low y,
    // each carrying five bits above 32. Codes 47 48 44 38 give x = 15 * 32 + 16 = 496 and y = 12 *
    // 32 + 6 = 390, which is 50 page units.
    if (r.size() != 5 || !in_code_range(r.subspan(1, 4))) return std::nullopt;
    float x = static_cast<float>((r[1] - 32) * 32 + (r[2] - 32));
    float y = static_cast<float>((r[3] - 32) * 32 + (r[4] - 32));
    // The reply has ten-bit resolution here too, so it is multiplied up to twelve-bit addresses
    // before the 3120 scale is applied.
    if (f == Family::tek4014) {
      x *= 4;
      y *= 4;
    }
    return Reply{r[0], {x * 100 / traits(f).scale, y * 100 / traits(f).scale}};
  }
  // A twelve-bit reply that begins with X or x has one more code before its address, so the
  // address starts one place later.
  const std::size_t s = !r.empty() && (r[0] == 88 || r[0] == 120) ? 1 : 0;
  if (r.size() < s + 6 || !in_code_range(r.subspan(s + 1, 5))) return std::nullopt;
  const std::int32_t hi_y = r[s + 1], extra = r[s + 2], lo_y = r[s + 3], hi_x = r[s + 4],
                     lo_x = r[s + 5];
  // The extra code holds the two lowest bits of both axes, x in its bits 0 and 1, y in bits 2 and
  // 3; its offset of 32 drops out of the remainders. An extra of 39 adds 3 to x and 1 to y.
  const float x = static_cast<float>((hi_x - 32) * 128 + (lo_x - 32) * 4 + extra % 4);
  const float y = static_cast<float>((hi_y - 32) * 128 + (lo_y - 32) * 4 + (extra / 4) % 4);
  return Reply{r[0], {x * k.surface[0] / 4096, y * k.surface[0] / 4096}};
}

/// Up to three tries of a request and its reply; a bad reply rings the bell before the next.
std::optional<Reply> ask(Family f, std::initializer_list<std::int32_t> request, bool twelve) {
  const KernelState& k = kernel();
  const TerminalState& t = terminal_state();
  // Checked before anything is sent, so callers get an empty result at once when graphic input is
  // off or no input mode is set.
  if (!k.graphic_input || t.input_mode == 0) return std::nullopt;
  if (f == Family::tek4010 && k.model == 4006) return std::nullopt;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Flushed at once, because the terminal can only answer a request that has left the buffer.
    // Seven codes are enough for the longest reply that decode() knows.
    DDBUFF(std::span(request.begin(), request.size()), true);
    const std::vector<std::int32_t> reply = COMMIN(7);
    if (auto decoded = decode(f, twelve, reply)) return decoded;
    if (twelve) send_now({31, escape, 33, 56});
    // The bell is only queued here; the flush of the next request carries it out. It is queued
    // after the third failure as well.
    control(f, 3);
  }
  return std::nullopt;
}

TerminalInput position(Family f, int option, TerminalInput in) {
  KernelState& k = kernel();
  const auto reply = ask(f, {31, escape, 5}, false);
  if (!reply) {
    in.refused = true;
    refuse_with(traits(f).input_routine, 25);
    return in;
  }
  if (option == 7) {
    // Option 7 also returns the low five bits of the status character as separate 0 or 1 codes,
    // lowest first: 49 gives 1, 0, 0, 0, 1.
    for (int bit = 0; bit < 5; ++bit)
      in.codes.push_back((reply->key >> bit) & 1);
  }
  // One address step. A smaller difference is taken as rounding and leaves the stored position
  // alone, while the caller still receives the point as the terminal reported it.
  const float near = 100 / traits(f).scale;
  in.moved = std::fabs(reply->at.x - k.device_position.x) > near ||
             std::fabs(reply->at.y - k.device_position.y) > near;
  if (in.moved) k.device_position = reply->at;
  in.points.push_back(reply->at);
  return in;
}

TerminalInput typed_line(Family f, std::int32_t most) {
  KernelState& k = kernel();
  TerminalState& t = terminal_state();
  TerminalInput in;
  const DevicePoint kept = k.device_position;
  const float line = t.dialog_line + (t.prompt_line ? line_height() : 0);
  driver_move(f, {0, line});
  control(f, 9);
  // The move and the change to alpha mode must reach the terminal before the input hook is asked
  // for the typed line.
  DDBUFF({}, true);
  t.input_active = true;
  in.codes = COMMIN(most);
  t.input_active = false;
  // Typing moves the terminal's cursor, so its reported height becomes the new dialog line.
  // Without a usable reply the line is stepped by calculation instead.
  if (const auto reply = ask(f, {31, escape, 5}, false)) {
    t.dialog_line = reply->at.y;
  } else {
    next_dialog_line();
  }
  driver_move(f, kept);
  return in;
}

TerminalInput crosshair(Family f, std::int32_t most) {
  TerminalInput in;
  const bool twelve = terminal_state().input_mode == 2;
  leave_graph_mode(f);
  const std::initializer_list<std::int32_t> request =
      twelve ? std::initializer_list<std::int32_t>{31, escape, 33, 48}
             : std::initializer_list<std::int32_t>{31, escape, 26};
  // Ends when enough points are in, when X or x is pressed, or when no valid reply comes. The
  // point of the closing X is stored like the others, and points gathered before a failed request
  // are still returned.
  for (;;) {
    const auto reply = ask(f, request, twelve);
    if (!reply) {
      refuse_with(traits(f).input_routine, 24, ErrorClass::device_choice);
      break;
    }
    in.codes.push_back(reply->key);
    in.points.push_back(reply->at);
    if (static_cast<std::int32_t>(in.points.size()) >= most || reply->key == 88 ||
        reply->key == 120) {
      break;
    }
  }
  if (twelve) send_now({31, escape, 33, 56});
  return in;
}

TerminalInput input(Family f, int option, std::int32_t most) {
  const int routine = traits(f).input_routine;
  TerminalInput refused{.refused = true};
  // The comma runs the refusal, then returns the result already marked refused.
  if (option < 1 || option > 9) return refuse_with(routine, 1), refused;
  switch (option) {
    case 1:
    case 2:
      if (most < 1) return refuse_with(routine, 22), refused;
      return typed_line(f, most);
    case 3:
    case 7: leave_graph_mode(f); return position(f, option, {});
    case 4:
      if (most < 1) return refuse_with(routine, 23), refused;
      return crosshair(f, most);
    default: return refuse_with(routine, 21), refused;
  }
}

}  // namespace

TerminalHooks& terminal_hooks() {
  static TerminalHooks hooks;
  return hooks;
}

TerminalState& terminal_state() {
  static TerminalState state;
  return state;
}

void DDBUFF(std::span<const std::int32_t> codes, bool send_now) {
  TerminalState& t = terminal_state();
  // At least 1, so a zero or negative line length cannot turn into a huge unsigned capacity.
  const auto capacity = static_cast<std::size_t>(std::max(kernel().line_length, 1));
  // Puts the preamble in when the first code arrives, so flushing with no codes adds none. It
  // assigns instead of appending, and so relies on the buffer being empty while started is false.
  const auto start = [&t] {
    if (t.started) return;
    t.buffer.assign(t.preamble.begin(), t.preamble.end());
    t.started = true;
  };
  if (!codes.empty()) start();
  // The inner minimum keeps the unsigned subtraction from wrapping when the buffer is over
  // capacity. With 70 of 72 places taken, five codes find room for two, so the buffer goes out
  // first and the sequence stays whole.
  if (capacity - std::min(capacity, t.buffer.size()) < codes.size()) DDSEND();
  for (const std::int32_t code : codes) {
    // Codes that never fit go out in several buffers.
    if (t.buffer.size() >= capacity) DDSEND();
    // Repeated for each code because a send in this loop can clear started again.
    start();
    t.buffer.push_back(code);
  }
  if (send_now) DDSEND();
}

void COMMOT(std::int32_t count, std::span<const std::int32_t> codes) {
  if (count < 0) return refuse(output_hook_routine, 1);
  const auto n = std::min(codes.size(), static_cast<std::size_t>(count));
  const auto& hook = terminal_hooks().output;
  if (!hook) return;
  // The hook gets at most 132 codes a call: 300 codes arrive as 132, 132 and 36. A count of 0
  // makes no call.
  for (std::size_t at = 0; at < n; at += text_length) {
    std::vector<std::int32_t> text;
    for (const std::int32_t code : codes.subspan(at, std::min(text_length, n - at)))
      text.push_back(code & 0xFF);
    hook(text);
  }
}

std::vector<std::int32_t> COMMIN(std::int32_t most) {
  const auto& hook = terminal_hooks().input;
  if (!hook) {
    refuse(input_hook_routine, 21);
    return {};
  }
  if (most < 0) {
    refuse(input_hook_routine, 1);
    return {};
  }
  std::vector<std::int32_t> codes = hook(most);
  // A hook that returns more than was asked for is cut back, so callers can rely on the limit.
  if (codes.size() > static_cast<std::size_t>(most)) codes.resize(static_cast<std::size_t>(most));
  return codes;
}

void DDPREAMBLE(std::span<const std::int32_t> codes) {
  TerminalState& t = terminal_state();
  t.preamble.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(codes.size(), most_preamble)));
  t.started = t.preamble.empty();
}

void XY014(float x, float y, Beam beam) {
  TerminalState& t = terminal_state();
  std::int32_t ax = address_of(x, twelve_bit);
  std::int32_t ay = address_of(y, twelve_bit);
  // The extra code takes the two lowest bits of each address, y above x: with y 625 and x 314 it
  // is 96 + 4 * 1 + 2 = 102.
  const std::int32_t extra = 96 + 4 * (ay % 4) + ax % 4;
  ax /= 4;
  ay /= 4;
  const std::array<std::int32_t, 5> now{32 + ay / 32, extra, 96 + ay % 32, 32 + ax / 32,
                                        64 + ax % 32};
  const bool dark = beam == Beam::dark;
  std::vector<std::int32_t> codes;
  // Code 29 makes the next address a move without drawing. All the address codes then follow, so
  // the result does not depend on what the terminal remembers.
  if (dark) codes.push_back(graph_code);
  if (dark || now[0] != t.last[0]) codes.push_back(now[0]);
  if (dark || now[1] != t.last[1]) codes.push_back(now[1]);
  // Low y goes out even when unchanged if the extra code or high x is sent. Extra shares its code
  // range with low y and high x shares its range with high y, so the terminal tells them apart by
  // the low y that comes between.
  if (dark || now[2] != t.last[2] || now[3] != t.last[3] || now[1] != t.last[1])
    codes.push_back(now[2]);
  if (dark || now[3] != t.last[3]) codes.push_back(now[3]);
  // Sent even when unchanged, because low x completes the address and makes the terminal move the
  // beam.
  codes.push_back(now[4]);
  DDELAY(0.00325F, static_cast<std::int32_t>(codes.size()));
  DDBUFF(codes, false);
  // Stored only after the codes are queued. send() writes last at the head of the next buffer, so
  // during DDBUFF it must still be the point the beam comes from.
  t.last = now;
}

void XY010(float x, float y, Beam beam) {
  TerminalState& t = terminal_state();
  const std::int32_t ax = address_of(x, ten_bit);
  const std::int32_t ay = address_of(y, ten_bit);
  // This family has no extra code, so that slot carries its old value along and is not compared or
  // sent.
  const std::array<std::int32_t, 5> now{32 + ay / 32, t.last[1], 96 + ay % 32, 32 + ax / 32,
                                        64 + ax % 32};
  const bool dark = beam == Beam::dark;
  std::vector<std::int32_t> codes;
  if (dark) codes.push_back(graph_code);
  if (dark || now[0] != t.last[0]) codes.push_back(now[0]);
  if (dark || now[2] != t.last[2] || now[3] != t.last[3]) codes.push_back(now[2]);
  if (dark || now[3] != t.last[3]) codes.push_back(now[3]);
  codes.push_back(now[4]);
  const std::int32_t model = kernel().model;
  const float fill = model == 4006 ? 0.0038F : model == 4010 ? 0.0035F : 0.0026F;
  DDELAY(fill, static_cast<std::int32_t>(codes.size()));
  DDBUFF(codes, false);
  t.last = now;
}

void DC010(int option) { control(Family::tek4010, option); }
void DC014(int option) { control(Family::tek4014, option); }
void DO010(int option, std::int32_t count, std::span<const std::int32_t> codes) {
  output(Family::tek4010, option, count, codes);
}
void DO014(int option, std::int32_t count, std::span<const std::int32_t> codes) {
  output(Family::tek4014, option, count, codes);
}
void DS010() { send(Family::tek4010); }
void DS014() { send(Family::tek4014); }
TerminalInput DI010(int option, std::int32_t most) { return input(Family::tek4010, option, most); }
TerminalInput DI014(int option, std::int32_t most) { return input(Family::tek4014, option, most); }

}  // namespace zor::drawing
