// What [SHOW] and &SHOW tell: the setting of a directive, or a fact about the program.
//
//   KSLSHO("&ECHO")          // &OFF
//   KSLSHO("&SC &FUNCTION")  // '[',']'
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace zor::ksl {

enum class ShowStatus {
  ok = 0,
  not_a_setting = 1,  ///< It may be one of the program's own.
  bad_option = 2,
  option_count = 3,
  words_after_name = 4,
  unreadable = 11,
  too_long = -1,
};

/// Several values are parted by commas. &HELP and &USAGE list the requests, and answer nothing.
[[nodiscard]] Result<std::string, ShowStatus> KSLSHO(std::string_view request);

}  // namespace zor::ksl
