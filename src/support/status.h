// The outcomes that most routines share. A family with more to say has an enum of its own.
#pragma once

namespace zor {

/// Success or failure; the routine that fails has said why, or its caller does.
enum class [[nodiscard]] Status : int { ok = 0, failed = -1 };

/// `ok` for true, `failed` for false.
[[nodiscard]] constexpr Status status_of(bool succeeded) {
  return succeeded ? Status::ok : Status::failed;
}

}  // namespace zor
