/*
 * Answers the four listing calls with an empty vector, ignoring kind and pattern and reporting no
 * message.
 */
#include "pending/library_listers.h"

namespace zor {

std::vector<std::string> FUNLLB(int, std::string_view) { return {}; }
std::vector<std::string> FUNLLY(int, std::string_view) { return {}; }
std::vector<std::string> FUNLDB(int, std::string_view) { return {}; }
std::vector<std::string> FUNLAL(int, std::string_view) { return {}; }

}  // namespace zor
