// A directive's statement, as its routine reads it: word by word, from after the directive's name.
//
//   const std::string file = statement.next_name();
//   if (file.empty() || !statement.at_end()) return statement.usage();
//
// Its quoted strings are hidden, so each is one word; the readers that give a string restore them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/text/directive_names.h"
#include "ksl/text/tokens.h"
#include "support/status.h"

namespace zor::ksl {

using Keywords = std::initializer_list<std::string_view>;

/// The directive that a line's first word names, with the word as it stood before substitution.
struct NamedDirective {
  std::string word;
  Directive directive = Directive::none;
};

class Statement : public Words {
 public:
  /// A line that still begins with the word of `before` names its directive, which is not looked
  /// up again.
  Statement(std::string_view line, std::string_view deferred, const NamedDirective& before = {})
      : Words(line),
        word(next()),
        directive(!word.empty() && word == before.word ? before.directive : find_directive(word)),
        deferred(deferred) {}

  const std::string_view word;  ///< The first, as written.
  Directive directive;
  /// What followed &THEN, &ELSE, &WHILE, &UNTIL or &REPEAT, in which nothing has been substituted.
  const std::string_view deferred;

  /// The next word with its quotes, and without them. Empty at the end of the line.
  [[nodiscard]] std::string next_text();
  [[nodiscard]] std::string next_name();

  /// The place, from 1, of the next word among `keywords`; not positive when it is none of them.
  [[nodiscard]] int next_keyword(Keywords keywords);
  /// The same, but the word must also end the line.
  [[nodiscard]] int last_keyword(Keywords keywords);

  /// The rest of the line without the blanks around it.
  [[nodiscard]] std::string rest_text() const;
  /// The rest of the line after the one blank that ends the last word.
  [[nodiscard]] std::string message_text() const;

  /// Shows how the directive is used, which counts as an error.
  Status usage() const;
  /// Shows the statement as &ECHO asks.
  void echo() const;
};

enum class Placement { file_only = 0, file_or_separators = 1 };

/// Whether the directive called `word` may stand where it does; an error when it may not.
[[nodiscard]] bool KSLOKD(std::string_view word, Placement placement);

/// Where the text to be deferred begins in a directive's line: `line.size()` when there is none,
/// nothing for an &IF without &THEN.
[[nodiscard]] std::optional<std::size_t> find_deferred_text(std::string_view line);
/// The same, and the directive that the line names.
[[nodiscard]] std::optional<std::size_t> find_deferred_text(std::string_view line,
                                                            NamedDirective& named);

}  // namespace zor::ksl
