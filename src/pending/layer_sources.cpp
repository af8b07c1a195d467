#include "pending/layer_sources.h"

#include "platform/vkbase/messages.h"

namespace zor {
namespace {

using Words = std::span<const std::string>;

template <class Answer>
std::optional<Answer> absent(std::string_view things) {
  NONFTL("%1% are not available.", things);
  return std::nullopt;
}

}  // namespace

std::optional<ObjectRequest> FUNALB(Words) { return absent<ObjectRequest>("Map libraries"); }
std::optional<ObjectRequest> FUNADB(Words) { return absent<ObjectRequest>("Managed databases"); }

}  // namespace zor
