// The outcomes that most routines share. A family with more to say has an enum of its own.
#pragma once

namespace zor {

enum class [[nodiscard]] Status : int { ok = 0, failed = -1 };

[[nodiscard]] constexpr Status status_of(bool succeeded) {
  return succeeded ? Status::ok : Status::failed;
}

}  // namespace zor
