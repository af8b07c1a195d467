// The queries of the managed database. This system has no client for it, so each answers at once
// what an empty database would: nothing is registered, and every text is empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor {

/// Whether the table is registered.
[[nodiscard]] inline bool qlqregC(std::string_view /*table*/) { return false; }

enum class QlProperty { table_place = 16 };

struct QlPropertyValue {
  std::array<std::int32_t, 2> numbers{};
  std::string text;
};

[[nodiscard]] inline QlPropertyValue qlqnamC(std::string_view /*name*/, QlProperty /*property*/,
                                             std::int32_t /*index*/ = 0) {
  return {};
}

inline Status qlqopnC(std::string_view /*name*/, std::int32_t, std::int32_t) { return Status::ok; }
inline Status qlqstaC() { return Status::ok; }

struct QlGroup {
  std::int32_t status = 1;
  std::string id;
};

[[nodiscard]] inline QlGroup qlqgidC(std::int32_t, std::int32_t) { return {}; }

struct QlDescription {
  std::array<std::string, 3> texts;
  std::int32_t number = 0;
};

[[nodiscard]] inline QlDescription qlqdscC(std::string_view /*name*/, std::int32_t number) {
  return {.number = number};
}

[[nodiscard]] inline std::string qlqlk3C(std::string_view, std::string_view, std::string_view,
                                         std::int32_t) {
  return {};
}

/// Releases what the database holds for a selection set.
inline void qlqrelC(std::int32_t /*set_number*/) {}

inline Status qlqx01C(std::array<std::string_view, 4>, std::int32_t, std::int32_t) {
  return Status::ok;
}
inline Status qlqx02C(std::string_view) { return Status::ok; }
inline Status qlqx03C(std::string_view) { return Status::ok; }
inline std::string qlqx04C(std::string_view, std::int32_t, std::string_view, std::string_view,
                           std::int32_t) {
  return {};
}
inline Status qlqx05C(std::string_view) { return Status::ok; }
inline Status qlqx06C(std::string_view, std::int32_t) { return Status::ok; }
inline Status qlqx07C() { return Status::ok; }

inline constexpr auto& QLQREG = qlqregC;
inline constexpr auto& QLQNAM = qlqnamC;
inline constexpr auto& QLQOPN = qlqopnC;
inline constexpr auto& QLQSTA = qlqstaC;
inline constexpr auto& QLQGID = qlqgidC;
inline constexpr auto& QLQDSC = qlqdscC;
inline constexpr auto& QLQLK3 = qlqlk3C;
inline constexpr auto& QLQREL = qlqrelC;

}  // namespace zor
