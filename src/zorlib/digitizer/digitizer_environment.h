// The digitizer environment, an optional block of the argument file: the current transformation
// and settings that belong to the parent and travel back to it unchanged.
#pragma once

#include <array>
#include <cstdint>

namespace zor {

/// The settings of start-up, and the identity as the current transformation.
void DVIBD();

/// Write the block to the argument stream, and read it. One that is cut short or has an unknown
/// type of transformation is FATAL and changes nothing.
void DVISND();
void DVIRCV();

struct DigitizerSize {
  std::array<std::int32_t, 3> size{1, 0, 0};
  std::int32_t value = 0;
};

[[nodiscard]] DigitizerSize DVISIZ();
[[nodiscard]] std::array<std::int32_t, 7> DVIPOS();
[[nodiscard]] std::array<std::int32_t, 2> DVICLR();

}  // namespace zor
