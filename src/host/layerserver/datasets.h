// The dataset files of the layer server: one SQLite file for each dataset, holding its scale and
// origin, its users with salted password hashes, its layers, their column descriptions and the
// id logs. Each layer has a feature table, an integer R*Tree over the feature envelopes and,
// once made, an attribute table; docs/layer-server.md gives the layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/layerserver/sqlite.h"
#include "platform/server_client/records.h"

namespace zor::layerserver {

/// The file of dataset `name` in `folder`; nothing for a name that is not letters, digits, "_"
/// and "-" (at most 64), which never becomes a path.
[[nodiscard]] std::optional<std::filesystem::path> dataset_file(const std::filesystem::path& folder,
                                                                std::string_view name);

/// The rounds of the password hash of a new user; each user's count is kept with its hash.
inline constexpr int password_rounds = 20000;

/// Makes a new dataset file with one user. Empty, or what went wrong.
[[nodiscard]] std::string create_dataset(const std::filesystem::path& file,
                                         const ServerDatasetInfo& dataset, std::string_view user,
                                         std::string_view password, int rounds = password_rounds);

/// 0 when `user` is known and `password` matches its hash, else `server_code::bad_login`.
[[nodiscard]] std::int32_t check_login(Database& database, std::string_view user,
                                       std::string_view password);

/// The dataset's name, scale and origin; nothing when the file holds none.
[[nodiscard]] std::optional<ServerDatasetInfo> read_dataset_settings(Database& database);

/// The tables of layer `number`, as quoted identifiers.
[[nodiscard]] std::string feature_table(std::int32_t number);
[[nodiscard]] std::string envelope_table(std::int32_t number);
[[nodiscard]] std::string attribute_table(std::int32_t number);
/// The attribute table's name unquoted, as the authorizer sees it.
[[nodiscard]] std::string attribute_table_name(std::int32_t number);

}  // namespace zor::layerserver
