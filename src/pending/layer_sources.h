// Reading the choices of map libraries and the managed database, which are absent: every parse
// says so and fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// What the arguments of [GETLIBRARY] or [GETDATABASE] ask for.
struct ObjectRequest {
  std::string name;
  std::string second;  ///< the library of a tile or layer
  int kind = 0;
  int sub_kind = 0;
  bool is_sorted = false;
};

/// [GETLIBRARY {-LIBRARY {wildcard} | -TILE library | -LAYER library {class}} {prompt}].
[[nodiscard]] std::optional<ObjectRequest> FUNALB(std::span<const std::string> words);
/// [GETDATABASE ...], the objects of the managed database.
[[nodiscard]] std::optional<ObjectRequest> FUNADB(std::span<const std::string> words);

}  // namespace zor
