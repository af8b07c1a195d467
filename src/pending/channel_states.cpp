/*
 * Both calls ignore their arguments and answer Status::failed, so a caller that tests the result
 * takes its failure path.
 */
#include "pending/channel_states.h"

namespace zor {

Status OOPICT(std::string_view, std::string_view, std::int32_t, std::int32_t, std::int32_t,
              std::int32_t) {
  return Status::failed;
}

Status OOPEND(std::string_view, std::string_view, std::int32_t) { return Status::failed; }

}  // namespace zor
