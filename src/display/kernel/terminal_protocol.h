// The byte protocol of the 4010 and 4014 graphics terminals (devices 1 and 2): address encoding,
// device control, alpha text, graphic input and the device buffer of 32-bit character codes,
// which leaves the kernel only through the output hook. Coordinates are the terminal's page
// units: x 0 to the window width, y 0 to 100.
//
//   XY014(10, 20, Beam::dark);   XY014(20, 20, Beam::lit);   // 29 36 96 124 34 78, 124 36 92
//   DS014();                                                // the buffer to the output hook
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "display/kernel/devices.h"

namespace zor::drawing {

/// The two protocols: the 10-bit family (1024 × 780 points) and the 12-bit one (4096 × 3120).
enum class Family { tek4010, tek4014 };

enum class Beam { lit = 0, dark = 1 };

/// The terminal line. Nothing in the system is attached to it: the output hook receives each sent
/// buffer, the input hook returns up to `most` codes typed at the terminal.
struct TerminalHooks {
  std::function<void(std::span<const std::int32_t> codes)> output;
  std::function<std::vector<std::int32_t>(std::int32_t most)> input;
};

[[nodiscard]] TerminalHooks& terminal_hooks();

/// The terminal's side of the kernel state.
struct TerminalState {
  std::vector<std::int32_t> buffer;
  std::vector<std::int32_t> preamble;  ///< Codes at the front of every new buffer, at most 10.
  bool started = true;
  std::array<std::int32_t, 5> last{};  ///< Hi-Y, Extra, Lo-Y, Hi-X, Lo-X last sent.
  float dialog_line = 0;
  std::int32_t sizes = 0;  ///< Hardware character sizes.
  std::array<float, 4> factors{1, 1, 1, 1};
  std::int32_t alternate_sets = 0;
  bool input_active = false;
  bool prompt_line = false;     ///< Typed input continues the line of the last prompt.
  std::int32_t input_mode = 0;  ///< 0 none; 2 12-bit crosshair replies; else 10-bit.
};

[[nodiscard]] TerminalState& terminal_state();

/// Appends the codes; sends first when they do not fit, in several buffers when they never fit,
/// and afterwards when `send_now`.
void DDBUFF(std::span<const std::int32_t> codes, bool send_now);
/// The first `count` codes as one text to the output hook; 20301 below 0.
void COMMOT(std::int32_t count, std::span<const std::int32_t> codes);
/// Up to `most` codes from the input hook; none (20221) without one, 20201 below 0.
[[nodiscard]] std::vector<std::int32_t> COMMIN(std::int32_t most);
/// The device preamble, at most 10 codes.
void DDPREAMBLE(std::span<const std::int32_t> codes);

void XY010(float x, float y, Beam beam);
void XY014(float x, float y, Beam beam);
void DC010(int option);
void DC014(int option);
void DO010(int option, std::int32_t count, std::span<const std::int32_t> codes);
void DO014(int option, std::int32_t count, std::span<const std::int32_t> codes);
void DS010();
void DS014();

struct TerminalInput {
  std::vector<std::int32_t> codes;
  std::vector<DevicePoint> points;
  bool moved = false;
  bool refused = false;
};

/// Input option 1 to 9, at most `most` codes or points.
[[nodiscard]] TerminalInput DI010(int option, std::int32_t most);
[[nodiscard]] TerminalInput DI014(int option, std::int32_t most);

}  // namespace zor::drawing
