// The %name% references of a field's choice source, replaced by the values of the fields bound to
// those names, or else of the variables.
//
//   const SubstitutedSource source = FLDSUB(field, "%dr%/*.txt");
//   if (source.status == 0) build_list(source.text);
#pragma once

#include <string>
#include <string_view>

namespace zor::ksl {

struct SubstitutedSource {
  /// 0; the number of the field whose empty value is needed first; or below 0: -1 a value too
  /// large, -2 blanks between the delimiters, -3 an unmatched delimiter, -4 an undefined variable.
  int status = 0;
  std::string text;
};

/// Substitutes the references of `source` for field `field` of the loaded form. Failures are
/// reported under the message mode "held", as the form's message line shows them.
[[nodiscard]] SubstitutedSource FLDSUB(int field, std::string_view source);

}  // namespace zor::ksl
