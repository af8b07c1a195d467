/*
 * Looks a name up in the vocabulary's enumeration groups and answers the first match as its
 * group's first value plus its position there, or -1.
 */
#include <algorithm>
#include <string_view>

#include "cgm/core/values.h"
#include "platform/cgm_writer/vocabulary.h"

namespace zor::cgm {
namespace {

constexpr std::size_t enumeration_key_length = 28;
constexpr int text_path_id = 17;

}  // namespace

int cgx_enumeration_value(std::string_view name, int element_id) {
  const auto key = name.substr(0, enumeration_key_length);
  // Tested before the groups, so for this element "RIGHT" is 0 whatever they hold.
  if (element_id == text_path_id && key == "RIGHT") return 0;
  for (const auto& group : cgm_writer::enumeration_groups()) {
    const auto found = std::ranges::find(group.names, key);
    if (found != group.names.end())
      return group.first + static_cast<int>(found - group.names.begin());
  }
  return -1;
}

}  // namespace zor::cgm
