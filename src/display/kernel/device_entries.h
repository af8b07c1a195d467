// Padding terminal output so that the terminal waits, and the device entries that stand where a
// build with other devices or an outside text back end would have code: here they do nothing and
// answer that nothing is there.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing {

/// Fills the terminal's buffer with SYN characters until `seconds` at the terminal's character
/// rate have passed, `sent` characters being out already. Negative seconds are refused (23001);
/// a negative count is a warning (23002) and the delay goes on.
void DDELAY(float seconds, std::int32_t sent);

/// Opens the asynchronous terminal display of that name: status 0, as there is none to open, so
/// the unit layer goes on without one and says nothing.
[[nodiscard]] inline std::int32_t dev_query(std::string_view /*name*/) { return 0; }
inline void dev_escape(std::int32_t /*code*/, std::int32_t /*count*/, std::string_view /*text*/) {}
inline void dev_comment(std::int32_t /*count*/, std::string_view /*text*/) {}
inline void dev_spare() {}
/// Whether an outside text back end is there: never.
[[nodiscard]] inline std::int32_t txx_state() { return 0; }
inline void txx_box() {}
inline void txx_text() {}
inline void txx_end() {}

}  // namespace zor::drawing
