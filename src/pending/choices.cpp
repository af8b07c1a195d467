/*
 * Reports that the pop-up is unavailable and hands back an empty choice, without reading the
 * arguments.
 */
#include "pending/choices.h"

#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

using Words = std::span<const std::string>;

// `things` completes the message: "a layer" gives "Choosing a layer from a pop-up list is not
// available."
std::optional<std::string> absent(std::string_view things) {
  NONFTL("Choosing %1% from a pop-up list is not available.", things);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FUNDATALAYERS(Words) { return absent("a layer"); }

}  // namespace zor::ksl
