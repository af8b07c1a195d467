/*
 * Opens a serial line as its specification describes, sends commands ended by a newline and cuts
 * the incoming bytes into lines. A specification is parsed into path, speed, parity and size; the
 * path is opened under a timer, and only a descriptor whose line could be set up is kept. Reading
 * then goes through one buffer, which is refilled in chunks when it runs empty and waits in
 * quarter-second steps, so that a caller's refresh hook runs while the device is silent.
 */
#include "workspace/digitizer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>

#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/timers.h"

namespace zor {
namespace {

// Characters past this length are still read up to the line's end, but dropped.
constexpr std::size_t longest_line = 32;
constexpr int quarter_second_ms = 250;
constexpr std::size_t read_chunk = 4096;

struct Field {
  std::string_view word;
  void (*apply)(PortSpecification&);
};

// The order matters, because a field may be cut short and the first word that begins with it wins:
// "1" gives 1200, and 19200 needs at least "19".
constexpr std::array<Field, 10> line_fields = {{
    {"1200", [](PortSpecification& s) { s.speed = LineSpeed::baud_1200; }},
    {"2400", [](PortSpecification& s) { s.speed = LineSpeed::baud_2400; }},
    {"4800", [](PortSpecification& s) { s.speed = LineSpeed::baud_4800; }},
    {"9600", [](PortSpecification& s) { s.speed = LineSpeed::baud_9600; }},
    {"19200", [](PortSpecification& s) { s.speed = LineSpeed::baud_19200; }},
    {"none", [](PortSpecification& s) { s.parity = LineParity::none; }},
    {"even", [](PortSpecification& s) { s.parity = LineParity::even; }},
    {"odd", [](PortSpecification& s) { s.parity = LineParity::odd; }},
    {"7bit", [](PortSpecification& s) { s.size = CharacterSize::bits_7; }},
    {"8bit", [](PortSpecification& s) { s.size = CharacterSize::bits_8; }},
}};

/// "COM2" is the second serial line; nothing for any other name.
std::optional<std::string> com_port(std::string_view name) {
  if (name.size() < 4 || !equal_ignoring_case(name.substr(0, 3), "COM")) return std::nullopt;
  int number = 0;
  const auto digits = name.substr(3);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The digits must fill the whole tail and count from 1, so "COM2x" and "COM0" are no serial
  // lines.
  if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
    return std::nullopt;
  return "/dev/ttyS" + std::to_string(number - 1);
}

speed_t baud(LineSpeed speed) {
  switch (speed) {
    case LineSpeed::baud_1200: return B1200;
    case LineSpeed::baud_2400: return B2400;
    case LineSpeed::baud_4800: return B4800;
    case LineSpeed::baud_19200: return B19200;
    case LineSpeed::baud_9600: break;
  }
  return B9600;
}

}  // namespace

// Raw mode comes first because it sets eight bits and no parity itself; after the size and parity
// it would undo them. The size is a group of bits, so it is cleared before the new one is put in.
void set_line_settings(termios& line, const PortSpecification& port) {
  ::cfmakeraw(&line);
  line.c_cflag &= ~(PARENB | PARODD | CSIZE | CSTOPB);
  line.c_cflag |= CLOCAL | CREAD | (port.size == CharacterSize::bits_7 ? CS7 : CS8);
  if (port.parity != LineParity::none) line.c_cflag |= PARENB;
  // Odd parity needs both flags; even parity is PARENB alone.
  if (port.parity == LineParity::odd) line.c_cflag |= PARODD;
  // A read blocks until one byte is there and has no timer of its own; the time limit comes from
  // the poll before it.
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  static_cast<void>(::cfsetispeed(&line, baud(port.speed)));
  static_cast<void>(::cfsetospeed(&line, baud(port.speed)));
}

namespace {

bool set_line(int descriptor, const PortSpecification& port) {
  termios line{};
  if (::tcgetattr(descriptor, &line) != 0) return false;
  set_line_settings(line, port);
  return ::tcsetattr(descriptor, TCSANOW, &line) == 0;
}

}  // namespace

PortSpecification parse_port_specification(std::string_view specification) {
  const std::string text = sub_env(specification);
  std::string_view rest = trim(text);
  const auto colon = rest.find(':');
  const std::string_view name = rest.substr(0, colon);
  rest = colon == rest.npos ? std::string_view() : rest.substr(colon + 1);

  PortSpecification port;
  const std::string_view port_name = name.empty() ? "COM1" : name;
  // A name that is not of the COM form is taken as a path as it stands.
  port.path = com_port(port_name).value_or(std::string(port_name));
  while (!rest.empty()) {
    const auto end = rest.find(':');
    const std::string_view field = rest.substr(0, end);
    rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
    if (field.empty()) continue;
    for (const Field& known : line_fields) {
      // The field is the prefix of the known word, not the reverse: "e" sets even parity. An
      // unknown field changes nothing, and of two fields for the same setting the later one
      // stands.
      if (known.word.starts_with(field)) {
        known.apply(port);
        break;
      }
    }
  }
  return port;
}

namespace {

// Shared between the signal handler and the open it interrupts; it must be lock-free, since a
// handler that waited for a lock could hang.
std::atomic<bool> open_timed_out = false;
static_assert(std::atomic<bool>::is_always_lock_free);

/// Runs in a signal handler: it writes and sets the flag, nothing more.
void on_open_timeout(std::intptr_t /*data*/) {
  constexpr std::string_view message = "Timeout opening digitizer device.\n";
  open_timed_out.store(true);
  static_cast<void>(::write(STDERR_FILENO, message.data(), message.size()));
}

/// Opens `path` for reading and writing, giving up after `timeout_seconds`; -1 on failure. A
/// port whose line is set to wait for its carrier waits here.
int open_within(const std::string& path, int timeout_seconds) {
  open_timed_out.store(false);
  const bool timed = PushTimer(on_open_timeout, 0, timeout_seconds);
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR && !open_timed_out.load());
  if (timed) PopTimer();
  // The message is out once the timer ran, so the port is not taken even if it opened just then.
  if (descriptor >= 0 && open_timed_out.load()) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

bool SerialPort::open(std::string_view specification, int timeout_seconds) {
  // The earlier port goes first, so a failed open leaves none open.
  close();
  const PortSpecification port = parse_port_specification(specification);
  const int descriptor = open_within(port.path, timeout_seconds);
  if (descriptor < 0) return false;
  if (!set_line(descriptor, port)) {
    ::close(descriptor);
    return false;
  }
  descriptor_ = descriptor;
  buffer_.clear();
  next_ = 0;
  return true;
}

void SerialPort::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool SerialPort::write_command(std::string_view command) {
  if (descriptor_ < 0) return false;
  std::string bytes(command);
  bytes += '\n';
  // A write may take only part of the bytes, so the loop goes on from what was taken.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

SerialPort::Byte SerialPort::next_byte(char& byte) {
  if (next_ < buffer_.size()) {
    byte = buffer_[next_++];
    return Byte::got;
  }
  if (descriptor_ < 0) return Byte::failed;
  pollfd ready{descriptor_, POLLIN, 0};
  int polled = 0;
  do {
    // An interrupted wait starts again with the full quarter second.
    polled = ::poll(&ready, 1, quarter_second_ms);
  } while (polled < 0 && errno == EINTR);
  if (polled < 0) return Byte::failed;
  if (polled == 0) return Byte::none;
  buffer_.resize(read_chunk);
  ssize_t got = 0;
  do {
    got = ::read(descriptor_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  // No byte from a descriptor that poll found ready is a hang-up, not a time-out.
  if (got <= 0) {
    buffer_.clear();
    next_ = 0;
    return Byte::failed;
  }
  // Cut to the bytes that came, so that the test at the top never hands out unfilled ones.
  buffer_.resize(static_cast<std::size_t>(got));
  byte = buffer_[0];
  next_ = 1;
  return Byte::got;
}

// When waiting, a returned line is never empty, because line ends before the first character are
// skipped; an empty string comes only from a drain that met a quarter second of silence.
std::optional<std::string> SerialPort::read_line(Waiting waiting,
                                                 const std::function<void()>& refresh) {
  std::string line;
  bool started = false;
  for (;;) {
    char byte = 0;
    switch (next_byte(byte)) {
      case Byte::failed:
        // A line broken off by a failure is still delivered; nothing is returned only when no
        // character had come.
        if (!started) return std::nullopt;
        return line;
      case Byte::none:
        // A drain takes what a quiet line still holds as no line at all.
        if (waiting == Waiting::drain) return std::string();
        if (refresh) refresh();
        continue;
      case Byte::got: break;
    }
    if (byte == '\r' || byte == '\n') {
      // For "\r\n" the first character ends the line, and the second is skipped by the next call.
      if (started) return line;
      continue;
    }
    started = true;
    if (line.size() < longest_line) line += byte;
  }
}

}  // namespace zor
