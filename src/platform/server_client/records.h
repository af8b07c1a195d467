// The records that the spatial database server's client exchanges with its callers: the dataset
// description, the version, layers, features in system units, column lists with their value
// buffers, and the codes of its answers. They are native structs; `wire.h` gives each its fixed
// byte layout, which is also the one the server speaks.
//
//   ServerFeature feature;
//   feature.entity_type = EntityType::point;
//   feature.points = {{120, 340}};
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zor {

/// What the client's operations answer: 0, or a negative server code. Only the codes that steer a
/// caller are named; every other negative number is a server failure with its own message.
namespace server_code {
inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t failure = -1;
inline constexpr std::int32_t search_end = -3;
inline constexpr std::int32_t stream_end = -4;
inline constexpr std::int32_t not_started = -5;
inline constexpr std::int32_t bad_login = -9;
inline constexpr std::int32_t network_failed = -10;
inline constexpr std::int32_t out_of_context = -14;
inline constexpr std::int32_t no_dataset = -16;
inline constexpr std::int32_t layer_exists = -19;
inline constexpr std::int32_t no_layer = -20;
inline constexpr std::int32_t no_feature = -22;
inline constexpr std::int32_t no_permission = -25;
inline constexpr std::int32_t not_verified = -27;
inline constexpr std::int32_t layer_number_range = -28;
inline constexpr std::int32_t cannot_buffer = -29;
inline constexpr std::int32_t bad_search_method = -30;
inline constexpr std::int32_t bad_entity_mask = -31;
inline constexpr std::int32_t no_attribute_table = -37;
inline constexpr std::int32_t no_column = -38;
inline constexpr std::int32_t bad_where_clause = -42;
inline constexpr std::int32_t no_log = -43;
inline constexpr std::int32_t log_io = -46;
inline constexpr std::int32_t database_failed = -51;
inline constexpr std::int32_t bad_parameter = -66;
}  // namespace server_code

/// A point in system units: world units × the dataset's scale, rounded, as 32-bit integers.
struct SystemPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const SystemPoint&, const SystemPoint&) = default;
};

struct SystemEnvelope {
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  friend bool operator==(const SystemEnvelope&, const SystemEnvelope&) = default;
};

/// A point in the world units of the layer interface.
struct WorldPoint {
  double x = 0;
  double y = 0;
};

/// The dataset description. System = round((world − origin) × scale) in each axis.
struct ServerDatasetInfo {
  std::string name;  ///< At most 255 bytes.
  double origin_x = 0;
  double origin_y = 0;
  std::int32_t scale = 1;  ///< System units per world unit.
};

struct ServerVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t fix_level = 0;
  std::string description;  ///< Names the database product under the server; at most 67 bytes.
};

/// The kinds of server feature; bit (type − 1) of a layer's entity mask allows a type.
enum class EntityType : std::int16_t {
  none = 0,
  point = 1,
  segment = 2,
  line = 3,
  ring_line = 4,
  polygon = 5,
  donut = 6,
  centroid = 7,
};

/// Bits of `ServerLayerInfo::entity_mask` above the entity types.
namespace layer_flag {
inline constexpr std::uint32_t three_d = 1U << 16U;
inline constexpr std::uint32_t network = 1U << 17U;
inline constexpr std::uint32_t load_only = 1U << 20U;
}  // namespace layer_flag

/// A layer record. The fields the server keeps for itself are carried as they come.
struct ServerLayerInfo {
  std::int32_t number = 0;
  std::string name;            ///< At most 63 bytes.
  std::int32_t grid_size = 0;  ///< Of the spatial index, in system units.
  std::array<std::int32_t, 2> server_words{};
  std::uint32_t entity_mask = 0;  ///< Entity-type bits and `layer_flag`s.
  std::array<std::int32_t, 3> server_counts{};
  std::uint8_t security_class = 0;
  char storage_code = '2';
  std::int16_t storage_level = 2;
  std::string keyword;  ///< At most 31 bytes.
};

/// A feature as the server keeps it. Fields a caller builds as 0 stay 0 unless the server sets them.
struct ServerFeature {
  std::int32_t layer = 0;
  std::int32_t id = 0;
  EntityType entity_type = EntityType::none;
  std::int16_t server_word = 0;
  std::array<std::int32_t, 3> server_values{};
  SystemPoint reference;
  SystemEnvelope envelope;
  std::int32_t range_min = 0;
  std::int32_t range_max = 0;
  std::array<double, 2> server_measures{};
  /// The point count is the size. A polygon's rings follow one another, each closed.
  std::vector<SystemPoint> points;
};

/// Column types of an attribute table; a server may answer others.
enum class ServerColumnType : std::int16_t {
  none = 0,
  smallint = 1,
  integer = 2,
  real = 3,
  double_precision = 4,
  string = 5,
  binary = 6,
  date = 7,
};

struct ServerBlob {
  std::string data;  ///< The length is the size.
};

/// A date as calendar words: `day` 1 to 31, `month` 0 to 11, `year` less 1900.
struct ServerCalendar {
  std::int32_t second = 0;
  std::int32_t minute = 0;
  std::int32_t hour = 0;
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
};

/// The value buffer of a column: the member of its type holds the value.
struct ServerValue {
  std::int16_t smallint = 0;
  std::int32_t integer = 0;
  float real = 0;
  double double_precision = 0;
  std::string text;  ///< At most the column's width.
  ServerBlob blob;
  ServerCalendar date;
};

struct ServerColumn {
  ServerColumnType type = ServerColumnType::none;
  std::int16_t width = 0;
  std::string name;
  ServerValue value;
  std::int16_t indicator = 0;  ///< -1: the value is null.
};

struct ServerColumnList {
  std::vector<ServerColumn> columns;
};

/// Which columns `RVX_SetAttributeMask` binds.
enum class AttributeMask : std::int32_t {
  write = 1,  ///< Taken from the buffers on insert and update.
  read = 2,   ///< Filled with every feature read.
};

}  // namespace zor
