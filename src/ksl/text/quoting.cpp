/*
 * Adds and removes quotes, and splits or searches text without looking inside quoted parts. The
 * functions that must recognize a quoted part leave that to LOCQOT and carry on behind its closing
 * quote.
 */
#include "ksl/text/quoting.h"

#include "ksl/report/messages.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/strings.h"

namespace zor::ksl {

std::string STRQOT(std::string_view text) { return "'" + strrpl(text, "'", "''") + "'"; }

// With "a'b''c'd" the quoted part runs from 1 to 6, and the result is "ab'cd".
std::string FUNUNQ(std::string_view text) {
  std::string plain;
  for (QuotedSpan part = LOCQOT(text); part.kind == QuotedSpan::Kind::found; part = LOCQOT(text)) {
    plain += text.substr(0, part.open);
    plain += strrpl(text.substr(part.open + 1, part.close - part.open - 1), "''", "'");
    text.remove_prefix(part.close + 1);
  }
  return plain += text;
}

std::string_view FUNTRM(std::string_view text, TrimSide side, char unwanted) {
  while (side != TrimSide::right && text.starts_with(unwanted))
    text.remove_prefix(1);
  while (side != TrimSide::left && text.ends_with(unwanted))
    text.remove_suffix(1);
  return text;
}

std::size_t find_unquoted(std::string_view text, std::string_view wanted, std::size_t from) {
  std::size_t found = text.find(wanted, from);
  while (found != text.npos) {
    const QuotedSpan part = LOCQOT(text, from);
    // A hit counts only if it ends before the next quoted part opens. In "a'b,c',d" the comma at 3
    // is passed over and the one at 6 is returned.
    if (part.kind != QuotedSpan::Kind::found || found + wanted.size() <= part.open) break;
    from = part.close + 1;
    if (found < from) found = text.find(wanted, from);
  }
  return found;
}

std::string_view SRCUNC(std::string_view line) {
  return strip_right(line.substr(0, find_unquoted(line, "/*")));
}

std::optional<std::string_view> SCNCHR(char delimiter, std::string_view text,
                                       std::size_t& position) {
  if (position >= text.size()) return std::nullopt;
  const std::size_t start = position;
  std::size_t end = start;
  for (; end < text.size() && text[end] != delimiter; ++end) {
    if (text[end] != '\'') continue;
    const QuotedSpan part = LOCQOT(text, end);
    if (part.kind == QuotedSpan::Kind::found) {
      end = part.close;
    } else {
      warn("Invalid quoted string (SCNCHR)");
    }
  }
  // This moves past the delimiter, or to one more than the size after the last item. A delimiter
  // at the very end therefore yields no empty last item.
  position = end + 1;
  return text.substr(start, end - start);
}

}  // namespace zor::ksl
