// What the client and the layer server send each other over a stream socket. A request is a frame
// of a 32-bit length, an operation code and its payload; a reply is a frame of a 32-bit length,
// the server code and its payload. Numbers are little-endian; the records take their fixed
// layouts: dataset 288 bytes, version 80, layer 132, feature 112 followed by its points.
//
//   std::string frame = begin_frame(ServerOperation::get_feature);
//   ByteWriter out(frame, wire_order);
//   out.write(layer);
//   finish_frame(frame);
//
// A frame whose length exceeds `max_frame` ends the conversation, and so does every count, length
// or offset that does not fit the frame that carries it.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/server_client/records.h"
#include "support/bytes.h"

namespace zor {

inline constexpr std::endian wire_order = std::endian::little;
/// Of the length word's count: everything after the length word.
inline constexpr std::uint32_t max_frame = 16U << 20U;

inline constexpr std::size_t dataset_record_size = 288;
inline constexpr std::size_t version_record_size = 80;
inline constexpr std::size_t layer_record_size = 132;
inline constexpr std::size_t feature_record_size = 112;
/// At most this many inserts travel in one frame of a load stream, and as many features or ids in
/// one reply of a search or query.
inline constexpr std::int32_t frame_batch = 1000;

enum class ServerOperation : std::int32_t {
  connect = 1,
  disconnect = 2,
  describe_dataset = 3,
  get_version = 4,
  layer_by_number = 5,
  layer_by_name = 6,
  list_layers = 7,
  layer_statistics = 8,
  set_load_only = 9,
  lock_layer = 10,
  lock_area = 11,
  unlock_layer = 12,
  create_layer = 13,
  create_attribute_table = 14,
  delete_layer = 15,
  describe_columns = 16,
  set_attribute_mask = 17,
  feature_buffer = 18,
  get_feature = 19,
  delete_feature = 20,
  update_attributes = 21,
  insert = 22,
  search_first = 23,
  search_more = 24,
  query_first = 25,
  query_more = 26,
  log_open = 27,
  log_close = 28,
  log_delete = 29,
  log_count = 30,
  log_query = 31,
  log_search = 32,
  log_add = 33,
  log_open_read = 34,
  delete_logged = 35,
  begin_transaction = 36,
  commit = 37,
  stream_load_start = 38,
  stream_insert = 39,
  stream_load_end = 40,
};

/// The name an operation goes by in the server's test options ("Insert", "LogAdd"); a stream
/// insert frame goes by "Insert", once for each feature it carries.
[[nodiscard]] std::string_view operation_name(ServerOperation operation);
/// The operation of a name, compared without regard to case.
[[nodiscard]] std::optional<ServerOperation> operation_of(std::string_view name);

/// A frame with room for its length and the 32-bit `head` (operation or code) written.
[[nodiscard]] std::string begin_frame(std::int32_t head);
[[nodiscard]] inline std::string begin_frame(ServerOperation operation) {
  return begin_frame(static_cast<std::int32_t>(operation));
}
/// Fills in the length word of a frame that `begin_frame` started.
void finish_frame(std::string& frame);

/// Fixed-width text: `text` cut to width − 1 bytes and ended with NULs.
void write_fixed_text(ByteWriter& out, std::string_view text, std::size_t width);
/// The text of a fixed field of `width` bytes, or nothing when the field holds no NUL.
[[nodiscard]] std::optional<std::string> read_fixed_text(ByteReader& in, std::size_t width);

void write_dataset(ByteWriter& out, const ServerDatasetInfo& dataset);
[[nodiscard]] bool read_dataset(ByteReader& in, ServerDatasetInfo& dataset);
void write_version(ByteWriter& out, const ServerVersion& version);
[[nodiscard]] bool read_version(ByteReader& in, ServerVersion& version);
void write_layer(ByteWriter& out, const ServerLayerInfo& layer);
[[nodiscard]] bool read_layer(ByteReader& in, ServerLayerInfo& layer);
/// The 112-byte record, then the points.
void write_feature(ByteWriter& out, const ServerFeature& feature);
/// False, the feature partly read, when the record or its points do not fit the input.
[[nodiscard]] bool read_feature(ByteReader& in, ServerFeature& feature);
void write_envelope(ByteWriter& out, const SystemEnvelope& envelope);
[[nodiscard]] SystemEnvelope read_envelope(ByteReader& in);

/// A column's type, width and name.
void write_column_head(ByteWriter& out, const ServerColumn& column);
[[nodiscard]] bool read_column_head(ByteReader& in, ServerColumn& column);
/// A column's indicator and value, as its type carries it.
void write_column_value(ByteWriter& out, const ServerColumn& column);
[[nodiscard]] bool read_column_value(ByteReader& in, ServerColumn& column);

/// The width a server reports for a column of `type` whose text width is `text_width`.
[[nodiscard]] std::int16_t column_width(ServerColumnType type, std::int16_t text_width);

}  // namespace zor
