#include "pending/library_access.h"

namespace zor::layers {

bool scan_allowed(std::string_view /*library*/, std::string_view /*layer*/) { return true; }

}  // namespace zor::layers
