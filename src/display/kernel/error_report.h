// The kernel's error report line and its unit enquiry. `REPORT` turns an error word into the
// 80-column line "00123   message" with the message looked up in the installation's error file
// "VGKERR" (records of 20 reals: a word per routine naming its entry list; entries of start word,
// error number and length; two characters a word).
//
//   if (const auto line = REPORT(IERRNM(0))) show(*line);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zor::drawing {

/// The report line of error word `word`, 80 characters; nothing (16121) when no unit of 1 to 8
/// is free for the error file. The pending error word is as before.
[[nodiscard]] std::optional<std::string> REPORT(std::int32_t word);

/// Of unit `unit` (1 to 16): -1 when open, else 0; its run-time number (unit + 20); the six
/// characters of its name; its mode; its next record; the record count it was opened with; its
/// record length. Nothing (20701) for another unit.
[[nodiscard]] std::optional<std::array<std::int32_t, 12>> HFENQ(std::int32_t unit);

}  // namespace zor::drawing
