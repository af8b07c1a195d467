// The marks by which commands are recorded in a watch file, and found there again.
#pragma once

#include <string_view>

#include "ksl/input/macro_file.h"

namespace zor::ksl {

enum class WatchRecord {
  command,      ///< |> text <|
  menu_choice,  ///< |>> text <<|, which is not replayed.
  coordinates,  ///< |>* text *<|
};

/// Writes a record, if a watch is on and the current source is not encoded.
void record_in_watch(WatchRecord kind, std::string_view text);

/// Replaces the line last recorded by the coordinates it stood for, under &WATCH &COORDINATES.
void KSLECH(std::string_view coordinates);

enum class Coordinates { leave_out, include };

/// The commands of a watch file, as the lines of a macro.
[[nodiscard]] LoadedFile SRCRDW(std::string_view path,
                                Coordinates coordinates = Coordinates::leave_out);

}  // namespace zor::ksl
