// How a step of a conversion gives up. The reason is reported where it is known; the exception
// unwinds to `CRESLF` or `SLFZOR`, which answer with a status, and removes what the run has made.
#pragma once

#include <string_view>

#include "platform/vkbase/messages.h"

namespace zor::slf {

struct ConversionFailed {};

template <class... Values>
[[noreturn]] void fail(std::string_view form, const Values&... values) {
  NONFTL(form, values...);
  throw ConversionFailed{};
}

/// `fail` with the name of the routine in the message.
template <class... Values>
[[noreturn]] void fail_in(std::string_view routine, std::string_view form,
                          const Values&... values) {
  MESRTN(routine);
  fail(form, values...);
}

}  // namespace zor::slf
