#include "pending/choices.h"

#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

using Words = std::span<const std::string>;

std::optional<std::string> absent(std::string_view things) {
  NONFTL("Choosing %1% from a pop-up list is not available.", things);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FUNLIB(Words) { return absent("a library"); }
std::optional<std::string> FUNDBE(Words) { return absent("a database"); }

}  // namespace zor::ksl
