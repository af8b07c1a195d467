// The screen manager, which is absent.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

void SMGINI();
void SMGEND();

/// Its section of the macro environment.
void SMGSND();
void SMGRCV();

/// The name of the terminal; blank until &TERMINAL has been given.
[[nodiscard]] std::string VALSMC();

enum class ScreenValue {
  page_length = 1,
  rows = 3,
  columns = 4,
  input_device = 5,
  pixel_width = 12,
  pixel_height = 13,
};

[[nodiscard]] int VALSMG(ScreenValue value);

struct FormRectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// Where the window of a menu lies; nothing when it has none.
[[nodiscard]] std::optional<FormRectangle> GETFORMRECT(int menu_id);

/// Checks the size and place of a pop-up window.
Status SMGCHK(const std::array<int, 4>& place);

/// Shows a text in a window for some seconds.
void SMGTIM(std::string_view text, int seconds);

}  // namespace zor::ksl
