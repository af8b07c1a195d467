/*
 * Picks words by prefix or wildcard and prints them through the message buffer, four to a line.
 */
#include "zorlib/commands/listing.h"

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::commands {

bool is_listed(std::string_view word, std::string_view pattern) {
  return starts_with_ignoring_case(word, pattern) || CHRMWD(word, pattern);
}

Status list_in_columns(std::span<const std::string_view> words) {
  constexpr std::size_t words_per_line = 4;
  for (std::size_t first = 0; first < words.size(); first += words_per_line) {
    for (const auto word : words.subspan(first, std::min(words_per_line, words.size() - first))) {
      MESCHR(word);
    }
    // The words pushed above are this line's values, so six words make one line of four and one of
    // two.
    if (P23WRT(MESSUB("%1,19% %2,19% %3,19% %4,19%")) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

}  // namespace zor::commands
