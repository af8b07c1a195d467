// The digitizer: a tablet on a serial line that delivers points with the button pressed, and a
// keypad strip along its lower edge whose cells are number keys. The program fills the settings
// (nothing does in a program without a digitizer: type 0, and every operation answers -9), the
// display layer may install its hooks, and the rest of the system calls the operations.
//
//   digitizer_settings() = {.device_type = 1, .port = "COM2:19200:even:7bit", ...};
//   if (DGINTF(DigitizerOperation::open).status == 0) point = DGINTF(DigitizerOperation::point);
//   const std::int32_t number = DGNUMB();
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

enum class DigitizerCommand {
  initialise = 1,
  close = 2,
  stream_mode = 3,
  point_mode = 4,
  request = 5,
  synchronise = 6
};

/// Key codes of buttons with a meaning of their own.
inline constexpr int toggle_key = 98;         ///< Switches the rubber band in stream mode.
inline constexpr int cursor_report_key = 99;  ///< A position without a press.

struct DigitizerButton {
  std::string text;  ///< As the device sends it, four characters.
  int key = 0;
};

struct DigitizerAxis {
  double maximum = 0;  ///< Points beyond it, after scaling, are dropped.
  double divisor = 1;
  double offset = 0;
};

inline constexpr std::size_t most_digitizer_buttons = 16;

/// How the digitizer is set up. Zero at start: no digitizer.
struct DigitizerSettings {
  int device_type = 0;  ///< 0 none, 1 a digitizer on a serial line.
  std::string port;     ///< "name:speed:parity:size", see `parse_port_specification`.
  /// By `DigitizerCommand` less one; an empty command is not sent.
  std::array<std::string, 6> commands{};
  /// Fixed columns of one report: the button in four characters, then x and y ("(A4,2F10.0)").
  std::string read_format;
  std::vector<DigitizerButton> buttons;  ///< At most `most_digitizer_buttons` are looked at.
  DigitizerAxis x, y;
  bool keypad = false;          ///< The keypad strip is on the tablet.
  bool key_with_point = false;  ///< A keypad press is delivered with the point after it.
  bool held_button_repeat = false;
  int open_timeout = 10;  ///< Seconds that opening the port may take.
};

/// The settings, for the program to fill before the first operation.
[[nodiscard]] DigitizerSettings& digitizer_settings();

/// What the display layer does for the digitizer; unset hooks do nothing.
struct DigitizerDisplay {
  std::function<void()> refresh;  ///< While a read waits, and every fifth cursor report.
  std::function<void(Point)> start_tracking;
  std::function<void(Point)> update_tracking;
  std::function<void()> end_tracking;
};
void install_digitizer_display(DigitizerDisplay display);

enum class DigitizerOperation {
  open = 1,
  point = 2,  ///< A point in point mode.
  key = 3,
  close = 4,
  stream_point = 5,
  point_mode_and_flush = 6,
  request = 7,
  wait_for_end = 8,  ///< In stream mode, until the end button.
  point_mode_and_drain = 9,
};

enum class DigitizerStatus {
  ok = 0,
  failed = -1,  ///< The port would not open, failed or hung up.
  no_digitizer = -9,
};

struct DigitizerReading {
  Point point;  ///< In map units, through the digitizer transformation.
  int key = -2;
  DigitizerStatus status = DigitizerStatus::ok;
};

/// Runs one operation on the configured device. A device type without a driver is an ERROR.
[[nodiscard]] DigitizerReading DGINTF(DigitizerOperation operation);

[[nodiscard]] inline DigitizerReading DGKEY() { return DGINTF(DigitizerOperation::key); }
[[nodiscard]] inline DigitizerReading DGSTRM() { return DGINTF(DigitizerOperation::stream_point); }

/// What the menus set the digitizer to.
enum class DigitizerMode {
  point = 1,   ///< Point mode, with what the device sent before thrown away.
  stream = 2,  ///< In stream mode, wait for the end button; any mode but 1 does so.
};

/// Point mode and flush for `DigitizerMode::point`, else the wait for the end button.
[[nodiscard]] DigitizerStatus DGMODE(DigitizerMode mode);

/// The next point in stream mode, in map units: the reading takes each point through the current
/// digitizer transformation (`DGMATX`) once. Nothing without a working digitizer.
[[nodiscard]] std::optional<Point> DGPNTM();

enum class DigitizerSetting { device_type = 1, held_button_repeat = 2 };

/// The device type, or 1 when held-button repeat is on. Any other code is FATAL.
[[nodiscard]] int VALDG(DigitizerSetting setting);

/// A number of at most nine digits typed on the keypad, keys 0 to 9 echoed, 10 ending it and the
/// higher keys deleting a digit; 0 without digits or without a working digitizer.
[[nodiscard]] std::int32_t DGNUMB();

}  // namespace zor
