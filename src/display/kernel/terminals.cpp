// Graphics terminals: the 4010 and 4014 protocol drivers (devices 1 and 2) and device 101, a
// terminal described by its terminal device file, which speaks one of the two protocols with the
// file's byte sequences around it. Bytes reach the terminal through the device buffer.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/primitive_calls.h"
#include "display/kernel/terminal_protocol.h"
#include "platform/vkbase/names.h"
#include "support/file.h"

namespace zor::drawing {
namespace {

// The one emulated model that picks the 4010 protocol; emulated_protocol() treats every other
// model as a 4014.
constexpr std::int32_t protocol_4010 = 4010;

using Protocol = Family;
using Codes = std::vector<std::int32_t>;

// An empty sequence puts nothing in the device buffer, so a terminal device file can leave a
// sequence out by giving it a count of 0.
void send_codes(const Codes& codes) {
  if (!codes.empty()) DDBUFF(codes, false);
}

// Forwards calls to the 4010 or 4014 routines by the protocol fixed at construction. Position, pen
// and vector mode live in the kernel state, not here, so TerminalFileDevice can use the same
// objects.
class TektronixDriver final : public Driver {
 public:
  explicit TektronixDriver(Protocol protocol) : protocol_(protocol) {}

  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints /*ints*/, Reals /*reals*/) override {
    if (protocol_ == Family::tek4010) return DC010(request);
    DC014(request);
  }
  void output(int operation, int count, Ints codes, Reals /*reals*/) override {
    if (protocol_ == Family::tek4010) return DO010(operation, count, codes);
    DO014(operation, count, codes);
  }
  void send() override {
    if (protocol_ == Family::tek4010) return DS010();
    DS014();
  }
  [[nodiscard]] Inquiry inquire(int request, int count) override {
    TerminalInput in = protocol_ == Family::tek4010 ? DI010(request, count) : DI014(request, count);
    return {std::move(in.codes), std::move(in.points), in.refused ? -1 : 0};
  }

 private:
  void address(DevicePoint p, bool dark) const {
    const Beam beam = dark ? Beam::dark : Beam::lit;
    if (protocol_ == Family::tek4010) return XY010(p.x, p.y, beam);
    XY014(p.x, p.y, beam);
  }
  // Escape and one code: patterns 1 to 4 give 97 to 100, and a pattern outside that range falls
  // back to 96. Pattern 3 sends 27, 99.
  static void line_style() {
    const std::int32_t pattern = kernel().dash_pattern;
    send_codes({27, 96 + (pattern >= 1 && pattern <= 4 ? pattern : 0)});
  }

  Protocol protocol_;
};

void TektronixDriver::graphics(int operation, Ints /*ints*/, Reals reals) {
  KernelState& k = kernel();
  const int routine = protocol_ == Protocol::tek4010 ? routine::dg010 : routine::dg014;
  // Numbers outside 1 to 11 are refused as out of range; one inside that no branch below handles
  // ends at the last line with a different error.
  if (operation < 1 || operation > 11) return refuse(routine, error::out_of_range);
  if (operation == op::move) return device_move(reals);
  if (operation == op::draw) {
    // The 4014 style goes out on entering vector mode, so this test has to come before
    // `vector_mode` is set below. Show and dash operations send the style as well.
    if (protocol_ == Protocol::tek4014 && !k.vector_mode) line_style();
    // A lit address draws from where the beam stands, so the old position goes out dark first when
    // vector mode is being entered or the pen was up. A first draw from A to B sends A dark and B
    // lit; the next draw, on to C, sends C alone.
    if (!k.vector_mode || k.device_pen_up) {
      address(k.device_position, true);
      k.device_pen_up = false;
    }
    k.vector_mode = true;
    k.device_position = {real_at(reals, 0), real_at(reals, 1)};
    return address(k.device_position, false);
  }
  if (protocol_ == Protocol::tek4014 && (operation == op::show || operation == op::dash)) {
    return line_style();
  }
  refuse(routine, error::no_value);
}

// One object for each protocol, made on first use and kept until the program ends, so the
// references handed out stay valid.
TektronixDriver& driver_for(Protocol protocol) {
  static TektronixDriver tek4010(Protocol::tek4010);
  static TektronixDriver tek4014(Protocol::tek4014);
  return protocol == Protocol::tek4010 ? tek4010 : tek4014;
}

/// What a terminal device file holds.
struct TerminalFile {
  // The model the kernel sees outside an Emulation scope; the two emulated values apply while the
  // protocol routines run.
  std::int32_t kernel_model = 0;
  std::int32_t emulated_model = 0;
  std::int32_t emulated_variant = 0;
  bool no_delays = false;
  float unit_factor = 1;
  Codes start;
  Codes finish;
  // The extra sequences go out when the kernel's `small_variant` is set: this one after `start`,
  // `extra_finish` before `finish`.
  Codes extra_start;
  Codes extra_finish;
  Codes graphics_mode;
  Codes alpha_mode;
  // Sent on a show operation while the kernel state is hidden; `draw_mode` is sent otherwise.
  Codes erase_mode;
  Codes draw_mode;
  std::vector<Codes> colours;
};

// Replaced whole by UTDSYS. The device and Emulation read it as they run, so a newly loaded file
// takes effect at the next call.
TerminalFile terminal;

/// The most codes of records 5 to 12, and of each colour sequence.
constexpr std::array<std::size_t, 8> sequence_limits{50, 50, 50, 50, 10, 10, 20, 20};
constexpr std::size_t colour_limit = 12;
constexpr std::int64_t most_colours = 115;

/// Reads one record of list-directed values, blank- or comma-separated.
class RecordReader {
 public:
  explicit RecordReader(File& file) : file_(file) {}

  // Runs of separators count as one, so `1,,2` gives two values. A blank line gives an empty list,
  // not nullopt, which is why callers check the size before taking a value.
  [[nodiscard]] std::optional<std::vector<std::string>> record() {
    std::string_view line;
    if (file_.read_line(line) != File::Read::ok) return std::nullopt;
    std::vector<std::string> values;
    std::string value;
    for (const char c : line) {
      if (c == ' ' || c == ',' || c == '\t') {
        if (!value.empty()) values.push_back(std::exchange(value, {}));
      } else {
        value.push_back(c);
      }
    }
    if (!value.empty()) values.push_back(value);
    return values;
  }

  // The whole text has to be a number: `12a` is refused, and so is `+12`, as from_chars takes no
  // plus sign.
  [[nodiscard]] std::optional<std::int64_t> integer(const std::string& text) const {
    std::int64_t number = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (fault != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
  }

  /// A record of integers: exactly `count` of them, or more.
  [[nodiscard]] std::optional<std::vector<std::int64_t>> integers(std::size_t count) {
    const auto values = record();
    if (!values || values->size() < count) return std::nullopt;
    std::vector<std::int64_t> numbers;
    for (std::size_t i = 0; i < count; ++i) {
      const auto number = integer((*values)[i]);
      if (!number) return std::nullopt;
      numbers.push_back(*number);
    }
    return numbers;
  }

  /// A count and that many codes, the count at most `limit`.
  [[nodiscard]] std::optional<Codes> sequence(std::size_t limit) {
    const auto values = record();
    if (!values || values->empty()) return std::nullopt;
    const auto count = integer(values->front());
    // The sign is tested before the casts to unsigned. With a limit of 10 the record `2 27 12
    // note` passes: a count of 2 needs three values, four are there, and the codes become 27 and
    // 12.
    if (!count || *count < 0 || static_cast<std::uint64_t>(*count) > limit ||
        values->size() < static_cast<std::size_t>(*count) + 1) {
      return std::nullopt;
    }
    Codes codes;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(*count); ++i) {
      const auto code = integer((*values)[i]);
      if (!code || *code < 0 || *code > 255) return std::nullopt;
      codes.push_back(static_cast<std::int32_t>(*code));
    }
    return codes;
  }

 private:
  File& file_;
};

// Drops one leading dot and judges by the next letter in either case, so `.TRUE.`, `T` and `true`
// all give true. Other text, empty included, gives nullopt.
std::optional<bool> logical(const std::string& text) {
  std::string upper;
  for (const char c : text)
    upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (upper.starts_with(".")) upper.erase(0, 1);
  if (upper.starts_with("T")) return true;
  if (upper.starts_with("F")) return false;
  return std::nullopt;
}

std::optional<TerminalFile> read_terminal_file(File& file) {
  RecordReader in(file);
  TerminalFile read;
  // Each read depends on the one before, so the first bad record ends the reading. Values collect
  // in the local `read`, and a file that fails halfway returns nothing.
  const auto kernel_model = in.integers(1);
  const auto emulated = kernel_model ? in.integers(2) : std::nullopt;
  const auto delays = emulated ? in.record() : std::nullopt;
  if (!delays || delays->empty()) return std::nullopt;
  const auto no_delays = logical(delays->front());
  const auto factor_record = no_delays ? in.record() : std::nullopt;
  if (!factor_record || factor_record->empty()) return std::nullopt;
  float factor = 0;
  const std::string& factor_text = factor_record->front();
  // The factor scales every device unit, so one that is not finite is a damaged file.
  if (std::from_chars(factor_text.data(), factor_text.data() + factor_text.size(), factor).ec !=
          std::errc{} ||
      !std::isfinite(factor)) {
    return std::nullopt;
  }
  read.kernel_model = static_cast<std::int32_t>((*kernel_model)[0]);
  read.emulated_model = static_cast<std::int32_t>((*emulated)[0]);
  read.emulated_variant = static_cast<std::int32_t>((*emulated)[1]);
  read.no_delays = *no_delays;
  read.unit_factor = factor;
  // This is the file's order of records 5 to 12 and has to match `sequence_limits`; swapping two
  // entries would send one sequence in place of another.
  std::array<Codes*, 8> sequences{&read.start,        &read.finish,        &read.extra_start,
                                  &read.extra_finish, &read.graphics_mode, &read.alpha_mode,
                                  &read.erase_mode,   &read.draw_mode};
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    auto codes = in.sequence(sequence_limits[i]);
    if (!codes) return std::nullopt;
    *sequences[i] = std::move(*codes);
  }
  const auto count = in.integers(1);
  // Checked before the loop, so a damaged count is refused at once. A count of 0 is accepted and
  // leaves the terminal without colour sequences.
  if (!count || (*count)[0] < 0 || (*count)[0] > most_colours) return std::nullopt;
  for (std::int64_t j = 0; j < (*count)[0]; ++j) {
    auto codes = in.sequence(colour_limit);
    if (!codes) return std::nullopt;
    read.colours.push_back(std::move(*codes));
  }
  return read;
}

void send_colour(const ColorRecord& colour) {
  const auto index = CLRHDW(colour);
  if (!index || *index < 1 || terminal.colours.empty()) return;
  const auto count = static_cast<std::int32_t>(terminal.colours.size());
  // Indexes count from 1 and wrap: with three sequences, index 5 gives (5 - 1) % 3 = 1, the second
  // one. The test for an empty table above also keeps the divisor from being 0.
  send_codes(terminal.colours[static_cast<std::size_t>((*index - 1) % count)]);
}

/// While the terminal's protocol routines run, the kernel sees the emulated model.
class Emulation {
 public:
  // Scopes must not nest: the inner destructor would put the kernel's own model back while the
  // outer scope's protocol routine is still running.
  Emulation() {
    KernelState& k = kernel();
    k.model = terminal.emulated_model;
    k.variant = terminal.emulated_variant;
    saved_baud_ = k.baud_rate;
    if (terminal.no_delays) k.baud_rate = 0;
  }
  ~Emulation() {
    KernelState& k = kernel();
    k.model = terminal.kernel_model;
    k.variant = 1;
    if (terminal.no_delays) k.baud_rate = saved_baud_;
  }
  Emulation(const Emulation&) = delete;
  Emulation& operator=(const Emulation&) = delete;

 private:
  std::int32_t saved_baud_ = 0;
};

Protocol emulated_protocol() {
  return terminal.emulated_model == protocol_4010 ? Protocol::tek4010 : Protocol::tek4014;
}

class TerminalFileDevice final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override {
    {
      // The block ends the emulation before the terminal's own codes are sent, so those go out
      // under the kernel's model and baud rate.
      const Emulation emulation;
      driver_for(emulated_protocol()).graphics(operation, ints, reals);
    }
    graphics_mode_ = true;
    if (operation == op::show) {
      if (kernel().hidden) {
        send_codes(terminal.erase_mode);
      } else {
        send_codes(terminal.draw_mode);
        send_colour(kernel().line_colour);
      }
    } else if (operation == op::line_colour) {
      send_colour(colour_of(reals, 0));
    }
  }

  void control(int request, Ints ints, Reals reals) override {
    KernelState& k = kernel();
    if (request == request::initialise) {
      // The terminal's codes enclose the protocol's: these precede its initialise, and the finish
      // codes follow its release.
      send_codes(terminal.start);
      if (k.small_variant) send_codes(terminal.extra_start);
    }
    {
      const Emulation emulation;
      driver_for(emulated_protocol()).control(request, ints, reals);
    }
    // The flag is cleared here and set by graphics(), so repeated flushes with no graphics between
    // them send the alpha codes once.
    if (request == request::flush && graphics_mode_) {
      send_codes(terminal.alpha_mode);
      graphics_mode_ = false;
    }
    if (request == request::release) {
      if (k.small_variant) send_codes(terminal.extra_finish);
      send_codes(terminal.finish);
      // The finish codes enter the buffer after the protocol's release has run, so they need a
      // send of their own.
      send();
    }
    if (request == request::initialise) {
      DDPREAMBLE(terminal.graphics_mode);
      // Applied after the protocol's initialise, so that a unit size set there is scaled too.
      k.device_unit_size *= terminal.unit_factor;
    }
  }

  void output(int operation, int count, Ints codes, Reals reals) override {
    KernelState& k = kernel();
    // The comparison covers the first word of each colour record. When they differ, the text
    // colour goes out before the string and the line colour again after it, so later lines keep
    // theirs.
    const bool coloured = operation == text_op::string && !terminal.colours.empty() &&
                          k.text_colour[0] != k.line_colour[0];
    if (coloured) send_colour(k.text_colour);
    // Device text is sent in alpha mode and pushed out before graphics mode returns. The move at
    // the end gives the terminal the kernel's position again, since the text may have left its
    // beam elsewhere.
    if (operation == text_op::device_text) {
      send_codes(terminal.alpha_mode);
      // The count is held between 0 and the number of codes supplied, so the copy cannot run past
      // the end.
      send_codes(Codes(codes.begin(),
                       codes.begin() + std::clamp<std::ptrdiff_t>(
                                           count, 0, static_cast<std::ptrdiff_t>(codes.size()))));
      send();
      send_codes(terminal.graphics_mode);
      const std::array<DeviceReal, 2> at{DeviceReal::of(k.device_position.x),
                                         DeviceReal::of(k.device_position.y)};
      const Emulation emulation;
      driver_for(emulated_protocol()).graphics(op::move, std::array<std::int32_t, 1>{2}, at);
      return;
    }
    {
      const Emulation emulation;
      driver_for(emulated_protocol()).output(operation, count, codes, reals);
    }
    if (coloured) send_colour(k.line_colour);
  }

  void send() override {
    const Emulation emulation;
    driver_for(emulated_protocol()).send();
  }

  [[nodiscard]] Inquiry inquire(int request, int count) override {
    // Requests 1 and 2 go through device_escape in alpha mode and return a default Inquiry;
    // graphics mode and position are then put back as after device text. The protocol driver
    // answers the others.
    if (request != 1 && request != 2) {
      const Emulation emulation;
      return driver_for(emulated_protocol()).inquire(request, count);
    }
    send_codes(terminal.alpha_mode);
    send();
    device_escape(request, "");
    send_codes(terminal.graphics_mode);
    const KernelState& k = kernel();
    const std::array<DeviceReal, 2> at{DeviceReal::of(k.device_position.x),
                                       DeviceReal::of(k.device_position.y)};
    const Emulation emulation;
    driver_for(emulated_protocol()).graphics(op::move, std::array<std::int32_t, 1>{2}, at);
    return {};
  }

 private:
  bool graphics_mode_ = false;
};

}  // namespace

bool UTDSYS(std::int32_t model) {
  // Adding 10,000 keeps the leading zeros: 42 becomes 10042, and without its first digit gives
  // T0042. The sum is made in 64 bits so that a model near the 32-bit limit cannot overflow before
  // the range test, which refuses negative models and those above 89,999.
  const std::int64_t numbered = static_cast<std::int64_t>(model) + 10'000;
  if (numbered < 10'000 || numbered > 99'999) return false;
  const std::string name = "T" + fmt::format("{:05d}", numbered).substr(1);
  static_cast<void>(IERRNM(1));
  auto file = File::open(ANAME(name, PathCode::file), File::Mode::read);
  if (!file) return false;
  auto read = read_terminal_file(*file);
  file->abandon();
  if (!read) return false;
  // Reached after a complete read, so a failed call leaves the previously loaded terminal in
  // place.
  terminal = std::move(*read);
  return true;
}

Driver& tektronix_4010() { return driver_for(Protocol::tek4010); }
Driver& tektronix_4014() { return driver_for(Protocol::tek4014); }

Driver& terminal_file_device() {
  static TerminalFileDevice device;
  return device;
}

}  // namespace zor::drawing
