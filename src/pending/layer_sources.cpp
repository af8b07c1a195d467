/*
 * Reports through NONFTL that data layers are not available and hands back nullopt, whatever
 * database name comes in.
 */
#include "pending/layer_sources.h"

#include "platform/vkbase/messages.h"

namespace zor {
namespace {

template <class Answer>
std::optional<Answer> absent(std::string_view things) {
  NONFTL("%1% are not available.", things);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> FUNLDL(std::string_view) {
  return absent<std::vector<std::string>>("Data layers");
}

}  // namespace zor
