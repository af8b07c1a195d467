// The serial line of a digitizer: one port open at a time, raw, at the speed, parity and size
// that the port specification names, read in lines.
//
//   SerialPort port;
//   if (port.open("COM2:19200:even:7bit") && port.write_command("IN")) line = port.read_line(...);
//
// "COMn" is /dev/ttyS(n-1); any other name is a path. The open may wait for the line (a port set
// to wait for its carrier) as long as the caller allows; reading blocks in poll(2) a quarter of a
// second at a time.
#pragma once

#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

enum class LineSpeed {
  baud_1200 = 9,
  baud_2400 = 11,
  baud_4800 = 12,
  baud_9600 = 13,
  baud_19200 = 14
};
enum class LineParity { none = 0, even = 256, odd = 768 };
enum class CharacterSize { bits_7 = 32, bits_8 = 48 };

struct PortSpecification {
  std::string path;  ///< The device file.
  LineSpeed speed = LineSpeed::baud_9600;
  LineParity parity = LineParity::none;
  CharacterSize size = CharacterSize::bits_8;

  friend bool operator==(const PortSpecification&, const PortSpecification&) = default;
};

/// The port and line settings of "name:field:field...", environment references replaced first.
/// Fields are matched by prefix against "1200" ... "19200", "none", "even", "odd", "7bit",
/// "8bit"; later ones win and others are ignored. An empty name is COM1.
[[nodiscard]] PortSpecification parse_port_specification(std::string_view specification);

/// Makes `line` raw at the port's speed, parity and size, with one stop bit, each byte delivered
/// as it comes. (A pseudo-terminal keeps eight bits without parity whatever it is told.)
void set_line_settings(termios& line, const PortSpecification& port);

/// How a read that finds no byte within a quarter of a second is taken.
enum class Waiting {
  wait,   ///< Refresh the display and read on.
  drain,  ///< The line ends there, empty.
};

class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort() { close(); }

  /// Opens the port raw with one stop bit, closing one that is open; false when any step fails.
  /// An open that takes more than `timeout_seconds` is given up with "Timeout opening digitizer
  /// device." on the error stream.
  [[nodiscard]] bool open(std::string_view specification, int timeout_seconds);
  void close();
  [[nodiscard]] bool is_open() const { return descriptor_ >= 0; }

  /// The command's bytes and a line feed.
  [[nodiscard]] bool write_command(std::string_view command);

  /// The next line without its CR or LF, of at most 32 characters (the rest is dropped); CR and
  /// LF before it are skipped. `refresh` is called on each quarter second without a byte when
  /// waiting. Nothing when the port fails or hangs up before a character of the line.
  [[nodiscard]] std::optional<std::string> read_line(Waiting waiting,
                                                     const std::function<void()>& refresh);

 private:
  enum class Byte { got, none, failed };
  Byte next_byte(char& byte);

  int descriptor_ = -1;
  std::string buffer_;
  std::size_t next_ = 0;
};

}  // namespace zor
