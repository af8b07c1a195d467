// The lines of a header keyword file: what the export reads into the header record, and what the
// import writes back from it. A line is a keyword and its values in a fixed order.
#pragma once

#include <span>
#include <string_view>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

/// The kinds of token that a value may be. The projection words are the active vocabulary, so most
/// single letters are ambiguous abbreviations, and a value that is one of those words is refused.
enum Accepts : unsigned {
  a_word = 1U << 0,
  an_abbreviation = 1U << 1,
  an_integer = 1U << 2,
  a_real = 1U << 3,
  a_placeholder = 1U << 4,  ///< "#", which leaves the field as it is.
  the_word_ds = 1U << 5,    ///< A release code that happens to be a projection word.
};

struct ValueRule {
  Columns columns;
  unsigned accepts;
  std::string_view if_missing;  ///< A warning, given the file and the label; may be empty.
  std::string_view if_refused;  ///< An error, given the label and the file.
  std::size_t least_digits = 1;

  /// What the value should look like: a further value of `if_refused`, after or before the file.
  std::string_view form{};
  bool form_precedes_file = false;
};

/// Where the columns of a line's values are.
enum class Destination { header_record, common_part, project_name };

/// The lines that are more than a row of values, each with its own field.
enum class LineForm { plain, data_set, handling, resolution, origin, match };

struct KeywordRule {
  std::string_view keyword;
  Destination destination;
  std::span<const ValueRule> values;
  LineForm form = LineForm::plain;
  std::string_view label = keyword;  ///< Its name in messages.
};

/// In the order in which the import writes them.
[[nodiscard]] std::span<const KeywordRule> header_keywords();

}  // namespace zor::slf
