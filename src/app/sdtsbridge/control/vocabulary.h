// The keywords of the conversion control file.
#pragma once

#include <string_view>

#include "zorlib/commands/token.h"
#include "zorlib/commands/vocabulary.h"

namespace zor::sdts {

/// Makes them vocabulary 1 of the line interpreter, and the projection words vocabulary 2.
void install_control_vocabulary();

/// The keyword with that code, in full; empty when there is none.
[[nodiscard]] std::string_view control_word(TokenCode code);

/// The codes that shape a file. A statement's keyword has its `StatementCode`, a synonym the next.
namespace keyword {
inline constexpr TokenCode export_section = 1;
inline constexpr TokenCode feature_class = 6;
inline constexpr TokenCode table = 31;
inline constexpr TokenCode import_section = 101;
inline constexpr TokenCode end = 203;
}  // namespace keyword

}  // namespace zor::sdts
