/*
 * Keeps the hidden strings in one list shared by the whole program, used as a stack. KSLCRV moves
 * quoted strings into it through SYMRSV, restored and KSLRRV read them back, and the end of a
 * QuoteScope cuts the list to its earlier length. A symbol is just a position in that list, so it
 * means nothing once its scope has ended.
 */
#include "ksl/text/reserved_symbols.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ksl/report/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::string_view symbol_prefix = "$$$";
constexpr std::size_t symbol_length = 8;
// The largest number that five digits can spell; a longer symbol would not be recognized by
// text_of.
constexpr std::size_t most_symbols = 99999;

/// The text of symbol n is element n - 1.
std::vector<std::string> stored;

std::string symbol_of(std::size_t number) { return fmt::format("{}{:05}", symbol_prefix, number); }

const std::string* text_of(std::string_view name) {
  if (name.size() != symbol_length || !name.starts_with(symbol_prefix)) return nullptr;
  const std::string_view digits = name.substr(symbol_prefix.size());
  if (!std::ranges::all_of(digits, is_digit)) return nullptr;
  const auto number = static_cast<std::size_t>(*parse_int(digits));
  // Empty elements are the numbers that avoid_lookalikes passed over, so they count as not in use.
  if (number == 0 || number > stored.size() || stored[number - 1].empty()) return nullptr;
  return &stored[number - 1];
}

/// Passes over the numbers whose symbols `line` happens to spell, so that those stay plain text.
void avoid_lookalikes(std::string_view line) {
  if (line.find(symbol_prefix) == line.npos) return;
  while (line.find(symbol_of(stored.size() + 1)) != line.npos)
    stored.emplace_back();
}

}  // namespace

QuoteScope::QuoteScope() : outer_count_(stored.size()) {}

QuoteScope::~QuoteScope() {
  if (tracing(Module::general) && std::uncaught_exceptions() == 0) {
    for (std::size_t number = outer_count_ + 1; number <= stored.size(); ++number) {
      trace("Reserved symbol destroyed: %1%", symbol_of(number));
    }
  }
  // Scopes must end in the reverse order of their start, since everything added after this one
  // began is dropped.
  stored.resize(outer_count_);
}

std::optional<std::string> SYMRSV(std::string_view text) {
  if (stored.size() >= most_symbols) return std::nullopt;
  stored.emplace_back(text);
  return symbol_of(stored.size());
}

bool SYMISR(std::string_view name) { return text_of(name) != nullptr; }

Status KSLCRV(std::string& line, OpenQuote open_quote) {
  // After a replacement `from` stands on the new symbol, which contains no quote, so the search
  // goes on to the next string. On failure the strings already replaced stay symbols.
  for (std::size_t from = line.find('\''); from != line.npos; from = line.find('\'', from)) {
    const QuotedSpan part = LOCQOT(line, from);
    if (part.kind == QuotedSpan::Kind::unclosed) {
      return open_quote == OpenQuote::tolerate ? Status::ok : fail("Unclosed quoted string");
    }
    const std::size_t length = part.close - part.open + 1;
    const std::string quoted = line.substr(part.open, length);
    avoid_lookalikes(line);
    const auto symbol = SYMRSV(quoted);
    if (!symbol || RPLSTR(line, part.open, length, *symbol, line_capacity) != Status::ok) {
      return fail("Error storing quoted string");
    }
    trace("Reserved symbol created: %1%, \"%2%\"", *symbol, quoted);
  }
  return Status::ok;
}

std::string restored(std::string_view text) {
  // With no quoted string stored, whatever looks like a symbol is plain text.
  if (stored.empty() || text.find(symbol_prefix) == text.npos) return std::string(text);
  std::string result;
  for (auto at = text.find(symbol_prefix); at != text.npos; at = text.find(symbol_prefix)) {
    const std::string* quoted = text_of(text.substr(at, symbol_length));
    // Without a match only one character is passed over, so in "$$$$00001" the symbol that starts
    // at the second "$" is still found. Text put back is not searched again.
    result += text.substr(0, quoted ? at : at + 1);
    if (quoted) result += *quoted;
    text.remove_prefix(at + (quoted ? symbol_length : 1));
  }
  return result += text;
}

Status KSLRRV(std::string& line, std::size_t capacity) {
  if (stored.empty()) return Status::ok;
  std::string whole = restored(line);
  if (whole.size() > capacity) return fail("Error restoring quoted string");
  line = std::move(whole);
  return Status::ok;
}

}  // namespace zor::ksl
