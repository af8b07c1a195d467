// The words that SQL reserves, which no table or column of a database may be named.
#pragma once

#include <string_view>

namespace zor {

/// Whether `word`, in capitals, is one of the standard language's reserved words.
[[nodiscard]] bool is_sql_reserved_word(std::string_view word);

}  // namespace zor
