#include "workspace/digitizer.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"
#include "workspace/digitizer_port.h"
#include "zorlib/digitizer/transformation.h"

namespace zor {
namespace {

// ---------------------------------------------------------------------------------------------
// Reports in fixed columns

/// One field of a read format: text, a real, or columns skipped.
struct FormatField {
  enum class Kind { text, real, skip } kind = Kind::skip;
  std::size_t width = 0;
  int decimals = 0;
};

/// The field that a letter, width and decimals describe; nothing for one it cannot read.
std::optional<FormatField> field_of(char letter, std::optional<int> width,
                                    std::optional<int> decimals) {
  if (!width || *width <= 0 || !decimals) return std::nullopt;
  const auto columns = static_cast<std::size_t>(*width);
  if (letter == 'A') return FormatField{FormatField::Kind::text, columns, 0};
  if (letter == 'F' || letter == 'E' || letter == 'D' || letter == 'I')
    return FormatField{FormatField::Kind::real, columns, *decimals};
  return std::nullopt;
}

/// Appends the fields of one item such as "2F10.0" or "3X"; false when it cannot be followed.
bool add_format_item(std::string_view item, std::vector<FormatField>& fields) {
  std::size_t at = 0, repeat = 0;
  while (at < item.size() && item[at] >= '0' && item[at] <= '9')
    repeat = repeat * 10 + static_cast<std::size_t>(item[at++] - '0');
  if (at == item.size()) return false;
  const char letter = static_cast<char>(item[at] & ~0x20);
  if (letter == 'X') {
    // "3X" skips three columns once.
    fields.push_back({FormatField::Kind::skip, repeat == 0 ? 1 : repeat, 0});
    return true;
  }
  const std::string_view rest = item.substr(at + 1);
  const auto point = rest.find('.');
  const auto decimals =
      point == rest.npos ? std::optional<int>(0) : parse_int(rest.substr(point + 1));
  const auto field = field_of(letter, parse_int(rest.substr(0, point)), decimals);
  if (!field) return false;
  fields.insert(fields.end(), repeat == 0 ? 1 : repeat, *field);
  return true;
}

/// The fields of "(A4,2F10.0)"; nothing for a format it cannot follow.
std::optional<std::vector<FormatField>> parse_read_format(std::string_view format) {
  format = trim(format);
  if (format.starts_with('(')) format.remove_prefix(1);
  if (format.ends_with(')')) format.remove_suffix(1);
  std::vector<FormatField> fields;
  while (!format.empty()) {
    const auto comma = format.find(',');
    if (!add_format_item(trim(format.substr(0, comma)), fields)) return std::nullopt;
    format = comma == format.npos ? std::string_view() : format.substr(comma + 1);
  }
  return fields;
}

struct Report {
  std::string button;
  double x = 0, y = 0;
};

enum class Decoding { ok, too_short, bad };

/// A real in Fortran's manner: blanks are nothing, and without a point the last `decimals`
/// digits are the fraction.
std::optional<double> fixed_real(std::string_view columns, int decimals) {
  const std::string_view text = trim(columns);
  if (text.empty()) return 0.0;
  const auto value = parse_double(text);
  if (!value) return std::nullopt;
  if (text.find('.') == text.npos && text.find_first_of("eEdD") == text.npos)
    return *value / std::pow(10.0, decimals);
  return value;
}

Decoding decode(std::string_view line, const std::vector<FormatField>& fields, Report& report) {
  std::vector<double> reals;
  bool have_button = false;
  std::size_t at = 0;
  for (const FormatField& field : fields) {
    if (field.kind != FormatField::Kind::skip && at >= line.size()) return Decoding::too_short;
    const std::string_view columns = at < line.size() ? line.substr(at, field.width) : "";
    at += field.width;
    if (field.kind == FormatField::Kind::text && !have_button) {
      report.button = std::string(columns);
      report.button.resize(field.width, ' ');
      have_button = true;
    } else if (field.kind == FormatField::Kind::real) {
      const auto value = fixed_real(columns, field.decimals);
      if (!value) return Decoding::bad;
      reals.push_back(*value);
    }
  }
  if (reals.size() < 2) return Decoding::too_short;
  report.x = reals[0];
  report.y = reals[1];
  return Decoding::ok;
}

// ---------------------------------------------------------------------------------------------
// The driver of a serial digitizer

constexpr int no_key = -99;
constexpr int toggle_seen = -98;
constexpr double keypad_top = 0.35;
constexpr double keypad_right = 3.0;
constexpr double keypad_cell = 0.25;
constexpr double tracking_step = 0.001;
constexpr int reports_per_refresh = 5;
constexpr int device_type_serial = 1;

struct Driver {
  SerialPort port;
  DigitizerDisplay display;
  bool point_mode = false;
  bool rubber_band = false;
  bool tracking_pending = false;
  int last_key = no_key;
  Point last_point;
  Point previous_report{-12345, -54321};
  int reports = 0;
  std::string reply;
};

DigitizerSettings settings;
Driver driver;

const std::string& command(DigitizerCommand which) {
  return settings.commands[static_cast<std::size_t>(which) - 1];
}

/// Sends the command when it is set; false when the port fails.
bool send(DigitizerCommand which) {
  const std::string& text = command(which);
  return text.empty() || driver.port.write_command(text);
}

std::optional<std::string> read_line(Waiting waiting) {
  return driver.port.read_line(waiting, driver.display.refresh);
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}
void call(const std::function<void(Point)>& hook, Point point) {
  if (hook) hook(point);
}

/// Reads lines until one repeats the device's answer to the synchronise command.
bool synchronise_reply() {
  driver.reply.clear();
  for (;;) {
    const auto line = read_line(Waiting::wait);
    if (!line) return false;
    if (!driver.reply.empty() && *line == driver.reply) return true;
    driver.reply = *line;
  }
}

bool drain() {
  for (;;) {
    const auto line = read_line(Waiting::drain);
    if (!line) return false;
    if (line->empty()) return true;
  }
}

DigitizerReading failed() { return {.status = DigitizerStatus::failed}; }

DigitizerReading open_device() {
  if (!driver.port.open(settings.port, settings.open_timeout)) return failed();
  if (!send(DigitizerCommand::initialise) || !send(DigitizerCommand::point_mode)) return failed();
  driver.point_mode = true;
  // Sent twice, so that the device answers twice and its answer can be told from stray lines.
  if (!command(DigitizerCommand::synchronise).empty()) {
    for (int time = 0; time < 2; ++time)
      if (!send(DigitizerCommand::synchronise)) return failed();
    if (!synchronise_reply()) return failed();
  }
  driver.last_key = no_key;
  driver.last_point = {};
  driver.rubber_band = false;
  return {};
}

DigitizerReading close_device() {
  const bool sent =
      (driver.point_mode || send(DigitizerCommand::point_mode)) && send(DigitizerCommand::close);
  driver.port.close();
  return sent ? DigitizerReading{} : failed();
}

DigitizerReading point_mode_and_flush() {
  if (!driver.point_mode) {
    if (!send(DigitizerCommand::point_mode)) return failed();
    driver.point_mode = true;
  }
  if (!command(DigitizerCommand::synchronise).empty()) {
    if (!send(DigitizerCommand::synchronise)) return failed();
    for (;;) {
      const auto line = read_line(Waiting::wait);
      if (!line) return failed();
      if (*line == driver.reply) break;
    }
  } else if (!drain()) {
    return failed();
  }
  driver.last_key = no_key;
  return {};
}

/// A report that decoded, with its point in tablet units.
struct TabletReport {
  Report report;
  Point tablet;
};

enum class NextReport { got, ended, failed };

/// What a report is read for: a press skips empty and short lines and points off the tablet,
/// which are noise of the device; while a button is held, an empty or short line ends the hold,
/// and so does any other button wherever its point lies.
enum class ReportUse { press, hold };

bool is_on_tablet(Point tablet) {
  return tablet.x >= 0 && tablet.x <= settings.x.maximum && tablet.y >= 0 &&
         tablet.y <= settings.y.maximum;
}

/// Reads to the next report that decodes and serves `use`.
NextReport next_report(TabletReport& found, const std::vector<FormatField>& format, ReportUse use) {
  const bool is_hold = use == ReportUse::hold;
  for (;;) {
    if (!send(DigitizerCommand::request)) return NextReport::failed;
    const auto line = read_line(Waiting::wait);
    if (!line) return NextReport::failed;
    if (line->empty()) {
      if (is_hold) return NextReport::ended;
      continue;
    }
    const Decoding decoding = decode(*line, format, found.report);
    if (decoding == Decoding::too_short && is_hold) return NextReport::ended;
    if (decoding != Decoding::ok) continue;
    found.tablet = {found.report.x / settings.x.divisor + settings.x.offset,
                    found.report.y / settings.y.divisor + settings.y.offset};
    if (is_hold || is_on_tablet(found.tablet)) return NextReport::got;
  }
}

std::optional<int> button_key(std::string_view text) {
  const std::size_t count = std::min(settings.buttons.size(), most_digitizer_buttons);
  for (std::size_t i = 0; i < count; ++i) {
    if (settings.buttons[i].text == text) return settings.buttons[i].key;
  }
  return std::nullopt;
}

std::optional<int> keypad_key(Point tablet) {
  if (!settings.keypad || tablet.y > keypad_top || tablet.x > keypad_right) return std::nullopt;
  const int key = static_cast<int>(tablet.x / keypad_cell);
  return key == 11 ? 12 : key;
}

/// Reads on while the same button is held, in stream mode with repeat.
bool follow_held_button(int key, const std::vector<FormatField>& format) {
  TabletReport next;
  for (;;) {
    switch (next_report(next, format, ReportUse::hold)) {
      case NextReport::failed: return false;
      case NextReport::ended: return true;
      case NextReport::got:
        if (button_key(next.report.button) != key) return true;
    }
  }
}

/// Follows cursor reports in stream mode: the rubber band goes to each report that moved, and
/// the display is refreshed every few reports.
void track_cursor(Point mapped) {
  if (driver.tracking_pending) {
    call(driver.display.start_tracking, driver.last_point);
    driver.tracking_pending = false;
  }
  if (std::abs(mapped.x - driver.previous_report.x) > tracking_step ||
      std::abs(mapped.y - driver.previous_report.y) > tracking_step) {
    call(driver.display.update_tracking, mapped);
    driver.previous_report = mapped;
    driver.reports = 0;
  }
  if (++driver.reports == reports_per_refresh) {
    call(driver.display.refresh);
    driver.reports = 0;
  }
}

/// Switches the rubber band at the first toggle report of a press.
void toggle_rubber_band() {
  if (driver.last_key != toggle_seen) {
    driver.rubber_band = !driver.rubber_band;
    if (!driver.rubber_band) call(driver.display.start_tracking, driver.last_point);
  }
  driver.last_key = toggle_seen;
}

/// What the button with key code `key` does at `mapped`: the key to deliver, or nothing when the
/// report only moves the rubber band and reading goes on.
std::optional<int> button_press(int key, Point mapped, bool stream) {
  if (key == cursor_report_key && stream && !settings.held_button_repeat && driver.rubber_band)
    key = 1;
  if (key != toggle_key && driver.rubber_band) {
    call(driver.display.start_tracking, driver.last_point);
    call(driver.display.update_tracking, mapped);
    driver.rubber_band = false;
  }
  if (key == cursor_report_key) {
    driver.last_key = no_key;
    if (stream) track_cursor(mapped);
    return std::nullopt;
  }
  if (key == toggle_key && stream && !settings.held_button_repeat) {
    toggle_rubber_band();
    return std::nullopt;
  }
  return key;
}

DigitizerReading read_point(DigitizerOperation operation) {
  const auto format = parse_read_format(settings.read_format).value_or(std::vector<FormatField>{});
  const bool stream = !driver.point_mode;
  std::optional<int> pending_key;
  for (;;) {
    TabletReport found;
    if (next_report(found, format, ReportUse::press) != NextReport::got) return failed();
    const Point mapped = DGMATX()(found.tablet);
    if (pending_key) return {mapped, *pending_key};
    if (const auto key = keypad_key(found.tablet)) {
      if (!settings.key_with_point || operation == DigitizerOperation::key) return {mapped, *key};
      pending_key = key;
      continue;
    }
    const auto button = button_key(found.report.button);
    const auto key = button ? button_press(*button, mapped, stream) : std::nullopt;
    if (!key) continue;
    driver.last_point = mapped;
    if (stream && settings.held_button_repeat && !follow_held_button(*key, format)) return failed();
    driver.last_key = *key;
    return {mapped, *key};
  }
}

DigitizerReading wait_for_end() {
  const auto format = parse_read_format(settings.read_format).value_or(std::vector<FormatField>{});
  for (;;) {
    if (!send(DigitizerCommand::request)) return failed();
    const auto line = read_line(Waiting::wait);
    if (!line) return failed();
    if (line->empty()) return {};
    Report report;
    const Decoding decoding = decode(*line, format, report);
    if (decoding == Decoding::too_short) return {};
    if (decoding == Decoding::ok && button_key(report.button) == cursor_report_key) return {};
  }
}

/// The steps that every operation of the serial driver begins with.
bool enter(DigitizerOperation operation) {
  const bool has_stream = !command(DigitizerCommand::stream_mode).empty();
  if (operation == DigitizerOperation::stream_point && driver.point_mode && has_stream) {
    if (!send(DigitizerCommand::stream_mode)) return false;
    driver.point_mode = false;
  }
  if (operation == DigitizerOperation::stream_point && has_stream) driver.tracking_pending = true;
  if ((operation == DigitizerOperation::point || operation == DigitizerOperation::key) &&
      !driver.point_mode && !command(DigitizerCommand::point_mode).empty()) {
    if (!send(DigitizerCommand::point_mode)) return false;
    driver.point_mode = true;
  }
  return true;
}

DigitizerReading run_serial(DigitizerOperation operation) {
  if (!enter(operation)) return failed();
  switch (operation) {
    case DigitizerOperation::open: return open_device();
    case DigitizerOperation::close: return close_device();
    case DigitizerOperation::point_mode_and_flush: return point_mode_and_flush();
    case DigitizerOperation::request:
      return send(DigitizerCommand::request) ? DigitizerReading{} : failed();
    case DigitizerOperation::wait_for_end:
      return driver.point_mode ? DigitizerReading{} : wait_for_end();
    case DigitizerOperation::point_mode_and_drain:
      if (driver.point_mode || command(DigitizerCommand::point_mode).empty()) return {};
      if (!send(DigitizerCommand::point_mode)) return failed();
      driver.point_mode = true;
      return drain() ? DigitizerReading{} : failed();
    case DigitizerOperation::point:
    case DigitizerOperation::key:
    case DigitizerOperation::stream_point: {
      const DigitizerReading reading = read_point(operation);
      if (!driver.point_mode && !driver.tracking_pending) call(driver.display.end_tracking);
      return reading;
    }
  }
  return failed();
}

// ---------------------------------------------------------------------------------------------
// The keypad number

constexpr std::size_t most_number_digits = 9;
constexpr int enter_key = 10;

void echo(std::string_view text) {
  MESFSH();
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
  static_cast<void>(std::fflush(stdout));
}

}  // namespace

DigitizerSettings& digitizer_settings() { return settings; }

void install_digitizer_display(DigitizerDisplay display) { driver.display = std::move(display); }

DigitizerReading DGINTF(DigitizerOperation operation) {
  if (settings.device_type == 0) return {.status = DigitizerStatus::no_digitizer};
  if (settings.device_type != device_type_serial) {
    MESRTN("DGINTF");
    ERROR("Unknown digitizer device type");
  }
  return run_serial(operation);
}

int VALDG(DigitizerSetting setting) {
  switch (setting) {
    case DigitizerSetting::device_type: return settings.device_type;
    case DigitizerSetting::held_button_repeat: return settings.held_button_repeat ? 1 : 0;
  }
  FATAL("Invalid CODE (VALDG)");
}

DigitizerStatus DGMODE(DigitizerMode mode) {
  return DGINTF(mode == DigitizerMode::point ? DigitizerOperation::point_mode_and_flush
                                             : DigitizerOperation::wait_for_end)
      .status;
}

std::optional<Point> DGPNTM() {
  const DigitizerReading reading = DGSTRM();
  if (reading.status != DigitizerStatus::ok) return std::nullopt;
  return reading.point;
}

std::int32_t DGNUMB() {
  // The echo is off only inside the developer environment, which this system never runs in.
  if (DGMODE(DigitizerMode::point) != DigitizerStatus::ok) return 0;
  std::vector<int> digits;
  for (;;) {
    const DigitizerReading reading = DGKEY();
    // Without a digitizer or with a broken line, no key will ever come.
    if (reading.status != DigitizerStatus::ok) return 0;
    const int key = reading.key;
    if (key >= 0 && key <= 9) {
      digits.push_back(key);
      echo(std::to_string(key));
      if (digits.size() == most_number_digits) {
        MESBEL();
        break;
      }
    } else if (key == enter_key) {
      break;
    } else if (key > enter_key) {
      if (digits.empty()) {
        MESBEL();
      } else {
        digits.pop_back();
        MESBAK();
      }
    }
  }
  PRMSTR("* ");
  // Nine digits at most: the value stays below 1e9.
  std::int32_t value = 0;
  for (const int digit : digits)
    value = value * 10 + digit;
  return value;
}

}  // namespace zor
