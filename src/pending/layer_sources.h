// Reading and listing the choices of map libraries, the managed database and the layers defined
// over them, which are absent: every parse and every list says so and fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// What the arguments of [GETLIBRARY], [GETDATABASE] or [GETDEFLAYERS] ask for.
struct ObjectRequest {
  std::string name;
  std::string second;  ///< the library of a tile or layer, the source of defined layers
  int kind = 0;
  int sub_kind = 0;
  bool is_sorted = false;
};

/// [GETLIBRARY {-LIBRARY {wildcard} | -TILE library | -LAYER library {class}} {prompt}].
[[nodiscard]] std::optional<ObjectRequest> FUNALB(std::span<const std::string> words);
/// [GETDATABASE ...], the objects of the managed database.
[[nodiscard]] std::optional<ObjectRequest> FUNADB(std::span<const std::string> words);
/// [GETDEFLAYERS {class} {source}].
[[nodiscard]] std::optional<ObjectRequest> FUNALAYERS(std::span<const std::string> words);

/// The defined layers of a class and source, the data layers of a database, the columns of a
/// layer; nothing when they cannot be listed.
[[nodiscard]] std::optional<std::vector<std::string>> FUNLLD(int kind, std::string_view source);
[[nodiscard]] std::optional<std::vector<std::string>> FUNLDL(std::string_view database);
[[nodiscard]] std::optional<std::vector<std::string>> FUNLLC(std::string_view layer);

}  // namespace zor
