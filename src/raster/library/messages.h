// How the raster library speaks to the user: every text of its readers and display drivers passes
// through these, so that all of them reach the user the same way. Raster texts carry their own
// line break.
//
//   imgInform("Unable to read Erdas header\n");
//   if (imgPrintf("TIFF directory of %1% is damaged\n", path) != Status::ok) ...
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::raster {

/// The longest text that `imgPrintf` shows.
inline constexpr std::size_t printf_limit = 511;

/// `text` at INFORM severity; the caller goes on.
inline void imgInform(std::string_view text) { INFORM("%1%", text); }

/// Sets `text` as the prompt of the next read. Fails, showing nothing, when it is longer than
/// `printf_limit`.
[[nodiscard]] Status show_prompt_text(std::string_view text);

/// Fills `form` (the message templates of the base library) and passes the result as the next
/// prompt. A result longer than `printf_limit` is refused whole rather than cut.
template <class... Values>
[[nodiscard]] Status imgPrintf(std::string_view form, const Values&... values) {
  return show_prompt_text(MESSUB(form, values...));
}

}  // namespace zor::raster
