// Library-layer names. Wherever a coverage name is taken, a layer of a set map library may be
// named instead: "library.layer", "database.library.layer", or ".layer" for the one set library
// that has it. A name without a period, one beginning with "..", or one with a directory part is
// no library layer.
//
//   const auto parsed = LIBPRS(name, Messages::on);
//   if (parsed.status == NameStatus::layer) ... parsed.slot, parsed.layer ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/layout/feature_class.h"

namespace zor::layers {

enum class NameStatus : std::int32_t {
  layer = 0,             ///< A layer of a set library.
  no_library_layer = 1,  ///< A coverage or table name.
  managed_layer = 2,     ///< A layer the managed database describes.
  library_not_set = -1,  ///< Or not unique.
  layer_not_found = -2,
  layer_not_unique = -3,
};

enum class Messages { off, on };

struct ParsedName {
  NameStatus status = NameStatus::no_library_layer;
  std::int32_t slot = 0;
  std::string database;
  std::string library;
  std::string layer;
};

/// Parses `name` against the set libraries. With messages on, a name that does not resolve and is
/// no coverage or table either is reported.
[[nodiscard]] ParsedName LIBPRS(std::string_view name, Messages messages);

/// `LIBPRS` with messages on; a managed layer is answered as a layer.
[[nodiscard]] ParsedName LIBPLY(std::string_view name);
/// As `LIBPLY`, with the database put before the library: "DB.TOWNS".
[[nodiscard]] ParsedName LIBPQL(std::string_view name);

/// The coverage in the library location that stands for the layer's tile coverages; the status of
/// `LIBSTA` when no scan of the layer can be started.
struct TemplatePath {
  std::int32_t status = 0;
  std::string path;
};
[[nodiscard]] TemplatePath LIBTPL(std::string_view name);

enum class NameKind : std::int32_t {
  unresolved = -1,
  coverage = 0,  ///< Or a table, or nothing.
  plain_layer = 1,
  tiled_layer = 2,
  managed_layer = 3,
  managed_table = 4,
};
[[nodiscard]] NameKind LIBKIND(std::string_view name);

/// "DB.TOWNS.ROADS" or ".PLAIN.ROADS", blank-padded to 32 characters past the library part.
struct FullName {
  NameStatus status = NameStatus::no_library_layer;
  std::string name;
};
[[nodiscard]] FullName LIBFUL(std::string_view name);

/// What the coverage holding the layer has of the class; -1 for a name that does not resolve.
[[nodiscard]] std::int32_t LFCEXI(std::string_view name, FeatureClass feature_class,
                                  std::string_view subclass);

/// The parsed name with its status as a number.
[[nodiscard]] inline std::int32_t libprsC(std::string_view name, ParsedName& parsed,
                                          bool messages) {
  parsed = LIBPRS(name, messages ? Messages::on : Messages::off);
  return static_cast<std::int32_t>(parsed.status);
}
[[nodiscard]] inline std::int32_t libkindC(std::string_view name) {
  return static_cast<std::int32_t>(LIBKIND(name));
}
[[nodiscard]] inline std::int32_t lfcexiC(std::string_view name, FeatureClass feature_class,
                                          std::string_view subclass) {
  return LFCEXI(name, feature_class, subclass);
}
[[nodiscard]] inline std::int32_t cfcexiC(std::string_view cover, FeatureClass feature_class,
                                          std::string_view subclass) {
  return static_cast<std::int32_t>(CFCEXI(cover, feature_class, subclass));
}

}  // namespace zor::layers
