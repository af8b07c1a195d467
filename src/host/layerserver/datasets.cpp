#include "host/layerserver/datasets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <string>

#include "support/text.h"

namespace zor::layerserver {
namespace {

constexpr std::size_t salt_size = 16;
constexpr std::size_t hash_size = 32;
/// Beyond this a stored count is taken for damage, not for a stronger hash.
constexpr std::int64_t most_rounds = 100000000;
constexpr std::size_t longest_name = 64;

constexpr std::string_view schema = R"(
CREATE TABLE dataset(name TEXT NOT NULL, scale INTEGER NOT NULL, origin_x REAL NOT NULL,
                     origin_y REAL NOT NULL);
CREATE TABLE users(name TEXT PRIMARY KEY, salt BLOB NOT NULL, rounds INTEGER NOT NULL,
                   hash BLOB NOT NULL);
CREATE TABLE layers(number INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, record BLOB NOT NULL);
CREATE TABLE columns(layer INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,
                     type INTEGER NOT NULL, width INTEGER NOT NULL, PRIMARY KEY(layer, position));
CREATE TABLE logs(name TEXT NOT NULL, position INTEGER NOT NULL, layer INTEGER NOT NULL,
                  id INTEGER NOT NULL, PRIMARY KEY(name, position));
)";

/// PBKDF2 over HMAC-SHA-256 of the password with the salt; empty when the library fails.
std::string password_hash(std::string_view password, std::string_view salt, int rounds) {
  std::array<unsigned char, hash_size> hash{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), rounds, EVP_sha256(), hash_size,
                        hash.data()) != 1)
    return {};
  return {reinterpret_cast<const char*>(hash.data()), hash.size()};
}

std::string layer_table(std::string_view kind, std::int32_t number) {
  return std::string(kind) + "_" + std::to_string(number);
}

}  // namespace

std::optional<std::filesystem::path> dataset_file(const std::filesystem::path& folder,
                                                  std::string_view name) {
  const bool plain =
      !name.empty() && name.size() <= longest_name && std::ranges::all_of(name, [](char c) {
        return is_letter(c) || is_digit(c) || c == '_' || c == '-';
      });
  if (!plain) return std::nullopt;
  return folder / (std::string(name) + ".dataset");
}

std::string create_dataset(const std::filesystem::path& file, const ServerDatasetInfo& dataset,
                           std::string_view user, std::string_view password, int rounds) {
  if (rounds < 1) return "no hash rounds";
  std::error_code error;
  if (std::filesystem::exists(file, error)) return file.string() + ": the dataset exists";
  std::array<unsigned char, salt_size> salt{};
  if (RAND_bytes(salt.data(), salt_size) != 1) return "no random salt";
  const std::string_view salt_bytes(reinterpret_cast<const char*>(salt.data()), salt.size());
  const std::string hash = password_hash(password, salt_bytes, rounds);
  if (hash.empty()) return "no password hash";
  std::string failure = [&]() -> std::string {
    Database database;
    if (database.open(file.string(), true) != SQLITE_OK ||
        database.execute("BEGIN;" + std::string(schema)) != SQLITE_OK)
      return file.string() + ": the file cannot be made: " + database.message();
    Statement settings = database.prepare("INSERT INTO dataset VALUES(?, ?, ?, ?)");
    settings.bind_text(1, dataset.name).bind(2, std::int64_t{dataset.scale});
    settings.bind(3, dataset.origin_x).bind(4, dataset.origin_y);
    Statement login = database.prepare("INSERT INTO users VALUES(?, ?, ?, ?)");
    login.bind_text(1, user).bind_blob(2, salt_bytes).bind(3, std::int64_t{rounds});
    login.bind_blob(4, hash);
    if (settings.run() != SQLITE_DONE || login.run() != SQLITE_DONE ||
        database.execute("COMMIT") != SQLITE_OK)
      return file.string() + ": the file cannot be written: " + database.message();
    return {};
  }();
  // A dataset that could not be finished is not left behind for a server to find.
  if (!failure.empty()) std::filesystem::remove(file, error);
  return failure;
}

std::int32_t check_login(Database& database, std::string_view user, std::string_view password) {
  Statement find = database.prepare("SELECT salt, rounds, hash FROM users WHERE name = ?");
  if (!find.ready() || find.bind_text(1, user).step() != SQLITE_ROW) return server_code::bad_login;
  const std::int64_t rounds = find.integer(1);
  if (rounds < 1 || rounds > most_rounds) return server_code::bad_login;
  const std::string hash = password_hash(password, find.blob(0), static_cast<int>(rounds));
  const std::string_view kept = find.blob(2);
  const bool same = hash.size() == kept.size() && !hash.empty() &&
                    CRYPTO_memcmp(hash.data(), kept.data(), hash.size()) == 0;
  return same ? server_code::ok : server_code::bad_login;
}

std::optional<ServerDatasetInfo> read_dataset_settings(Database& database) {
  Statement read = database.prepare("SELECT name, scale, origin_x, origin_y FROM dataset");
  if (!read.ready() || read.step() != SQLITE_ROW) return std::nullopt;
  ServerDatasetInfo dataset;
  dataset.name = std::string(read.text(0));
  dataset.scale = static_cast<std::int32_t>(read.integer(1));
  dataset.origin_x = read.real(2);
  dataset.origin_y = read.real(3);
  if (dataset.scale <= 0) return std::nullopt;
  return dataset;
}

std::string feature_table(std::int32_t number) {
  return quoted_name(layer_table("features", number));
}

std::string envelope_table(std::int32_t number) {
  return quoted_name(layer_table("envelopes", number));
}

std::string attribute_table(std::int32_t number) {
  return quoted_name(attribute_table_name(number));
}

std::string attribute_table_name(std::int32_t number) { return layer_table("attributes", number); }

}  // namespace zor::layerserver
