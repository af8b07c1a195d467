#include "display/channels/manager/table_unit.h"

#include "platform/vkbase/names.h"
#include "support/text.h"

namespace zor::channels {
namespace {

/// Names longer than this are refused: the channel records keep 128 characters.
constexpr std::size_t max_name_length = 128;

}  // namespace

std::optional<std::string> channel_path(std::string_view table) {
  const auto given = trim(table);
  std::string name = given.find_first_of("!:") != std::string_view::npos
                         ? std::string(given)
                         : ANAME(given, PathCode::file);
  if (name.size() > max_name_length) return std::nullopt;
  return name;
}

}  // namespace zor::channels
