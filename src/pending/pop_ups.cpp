/*
 * Sends each pop-up request through one helper that reports it and yields nullopt. The yes-or-no
 * question returns a plain string, so it reports and then answers .FALSE.
 */
#include "pending/pop_ups.h"

#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

std::nullopt_t absent() {
  NONFTL("Pop-up windows are not available.");
  return std::nullopt;
}

}  // namespace

std::optional<int> SMGPOP(std::span<const std::string>, std::size_t, ChoiceFlags,
                          std::string_view) {
  return absent();
}

std::optional<std::string> SMGRSP(std::string_view, std::string_view, bool) { return absent(); }

std::string FMQRY(std::string_view, std::string_view) {
  absent();
  return ".FALSE.";
}

}  // namespace zor::ksl
