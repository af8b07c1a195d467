// The driver of the digitizer and its keypad, which is absent.
#pragma once

#include <cstdint>

namespace zor {

enum class DigitizerSetting { device_type = 1 };

/// The device type is 0 while there is no digitizer.
[[nodiscard]] inline int VALDG(DigitizerSetting) { return 0; }

/// A number typed on the keypad.
[[nodiscard]] inline std::int32_t DGNUMB() { return 0; }

}  // namespace zor
