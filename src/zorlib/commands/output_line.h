// One line of output, built word by word.
//
//   OSTINI();
//   OSTWRD("Usage:");
//   OSTOUT();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor {

/// Begins an empty line. It holds 128 characters; what goes beyond them is dropped.
void OSTINI();

/// Appends `text`, without its trailing blanks, and one blank.
void OSTWRD(std::string_view text);

/// Append a number as a word; reals get three decimals.
void OSTINT(std::int32_t value);
void OSTREL(float value);
void OSTDBL(double value);

/// Takes back the last `count` characters.
void OSTBCK(std::size_t count);

/// Appends `count` blanks.
void OSTSKP(std::size_t count);

/// Pads or cuts the line to `column` characters.
void OSTTAB(std::size_t column);

/// Removes the first `count` characters if they are all blanks.
void OSTDRP(std::size_t count);

/// Writes the line as a message line.
void OSTOUT();

/// Pushes the line as a value of the next message.
void OSTMES();

[[nodiscard]] std::size_t OSTLEN();

}  // namespace zor
