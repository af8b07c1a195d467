// The shared memory of the database client and its servers, byte by byte. Every integer is
// little-endian; every text is NUL-terminated inside its field. `SharedView` reads and writes one
// field at a time and never outside the memory: a field that does not lie wholly inside reads as 0
// or empty and is not written.
//
//   SharedView view(memory);
//   view.set_word(layout::request_code, 2);
//   const std::int32_t status = view.word(layout::reply + layout::reply_status);
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "support/bytes.h"

namespace zor::database {

namespace layout {

inline constexpr std::size_t memory_size = 0x52400;
inline constexpr int server_channel_count = 5;
inline constexpr int table_channel_count = 10;
inline constexpr int semaphore_count = 7;
inline constexpr int reply_semaphore = 5;
inline constexpr int callback_semaphore = 6;

inline constexpr std::int32_t free_state = 101;
inline constexpr std::int32_t busy_state = 100;

// The head of the memory.
inline constexpr std::size_t request_code = 0;
inline constexpr std::size_t request_table = 4;
inline constexpr std::size_t reply = 8;
inline constexpr std::size_t callback_state = 1040;
inline constexpr std::size_t callback_argument = 1056;

// A reply, and a server description, relative to their start.
inline constexpr std::size_t reply_status = 0;
inline constexpr std::size_t reply_message = 4;
inline constexpr std::size_t message_size = 1024;
inline constexpr std::size_t reply_size = 1028;
inline constexpr std::size_t description_name = 0;
inline constexpr std::size_t name_size = 32;
inline constexpr std::size_t description_path = 32;
inline constexpr std::size_t path_size = 128;
inline constexpr std::size_t description_connect = 160;
inline constexpr std::size_t connect_size = 1024;
inline constexpr std::size_t description_size = 1184;

// A server channel record, relative to its start.
inline constexpr std::size_t server_record_size = 1196;
inline constexpr std::size_t server_pid = 0;
inline constexpr std::size_t server_state = 4;
inline constexpr std::size_t server_base = 8;
inline constexpr std::size_t server_description = 12;

[[nodiscard]] constexpr std::size_t server_record(int channel) {
  return 2240 + server_record_size * static_cast<std::size_t>(channel);
}

// A table channel record (a cursor), relative to its start.
inline constexpr std::size_t table_record_size = 32768;
inline constexpr std::size_t cursor_kind = 0;
inline constexpr std::size_t cursor_updatable = 8;
inline constexpr std::size_t cursor_state = 12;
inline constexpr std::size_t cursor_server = 16;
inline constexpr std::size_t cursor_fetch_argument = 20;
inline constexpr std::size_t cursor_parameters = 32;
inline constexpr std::size_t cursor_current_row = 38;
inline constexpr std::size_t cursor_row_count = 42;
inline constexpr std::size_t cursor_columns = 44;
inline constexpr std::size_t update_row = 50;
inline constexpr std::size_t update_count = 54;
inline constexpr std::size_t delete_row = 62;
inline constexpr std::size_t delete_count = 66;
inline constexpr std::size_t insert_first = 74;
inline constexpr std::size_t insert_capacity = 76;
inline constexpr std::size_t insert_count = 78;
inline constexpr std::size_t cursor_insert_data = 80;
inline constexpr std::size_t cursor_blobs = 84;
inline constexpr std::size_t cursor_statement = 88;
inline constexpr std::size_t statement_size = table_record_size - cursor_statement;

[[nodiscard]] constexpr std::size_t table_record(int channel) {
  return 9216 + table_record_size * static_cast<std::size_t>(channel);
}

// A column block and its column descriptors, relative to the block.
inline constexpr std::size_t block_descriptors = 0;
inline constexpr std::size_t block_visible = 2;
inline constexpr std::size_t block_columns = 8;
inline constexpr std::size_t column_size = 52;
inline constexpr std::size_t column_name = 0;
inline constexpr std::size_t column_name_size = 32;
inline constexpr std::size_t column_type = 32;
inline constexpr std::size_t column_width = 34;
inline constexpr std::size_t column_values = 36;
inline constexpr std::size_t column_indicators = 40;

// A blob block and its entries, relative to the block.
inline constexpr std::size_t blob_entries = 0;
inline constexpr std::size_t blob_caller_located = 2;
inline constexpr std::size_t blob_row_state = 4;
inline constexpr std::size_t blob_entry_first = 6;
inline constexpr std::size_t blob_entry_size = 136;
inline constexpr std::size_t blob_entry_column = 0;
inline constexpr std::size_t blob_entry_flag = 2;
inline constexpr std::size_t blob_entry_locator = 4;
inline constexpr std::size_t locator_size = 132;

}  // namespace layout

/// Column types as the server describes them; a negative code marks a column that can be NULL.
enum class DbTypeCode : std::int16_t {
  date = 1,
  money = 2,
  decimal = 3,
  zoned = 4,
  smallfloat = 5,
  double_ = 6,
  smallint = 7,
  integer = 8,
  char_ = 9,
  varchar = 10,
  none = 11,
  textblob = 12,
  byteblob = 13,
  isodate = 14,
  isotime = 15,
  isodatetime = 16,
  tinyint = 17,
};

/// The item types of a table item, as `DbItemDef::type` holds them.
enum DbItemType : std::int32_t {
  date_item = 1,
  character_item = 2,
  integer_item = 3,
  numeric_item = 4,
  binary_item = 5,
  float_item = 6,
};

/// Whether the absolute code names a type; 11 and codes outside 1 to 17 do not.
[[nodiscard]] constexpr bool is_known_type(int code) {
  return code >= 1 && code <= 17 && code != 11;
}
[[nodiscard]] constexpr bool is_double_type(int code) { return code >= 1 && code <= 6; }
[[nodiscard]] constexpr bool is_integer_type(int code) {
  return code == 7 || code == 8 || code == 17;
}
[[nodiscard]] constexpr bool is_text_type(int code) {
  return code == 9 || code == 10 || (code >= 12 && code <= 16);
}
[[nodiscard]] constexpr bool is_blob_type(int code) { return code == 12 || code == 13; }

/// The bytes of one value of a column: 8 for codes 2 to 6, 4 for the integers, else the size
/// field (which for a date is 8).
[[nodiscard]] constexpr std::size_t element_size(int code, int size_field) {
  if (code >= 2 && code <= 6) return 8;
  if (is_integer_type(code)) return 4;
  return size_field > 0 ? static_cast<std::size_t>(size_field) : 0;
}

/// One field at a time of the shared memory, or of any part of it.
class SharedView {
 public:
  SharedView() = default;
  explicit SharedView(std::span<char> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] bool holds(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  /// The part from `offset` of `count` bytes; empty when it does not lie inside.
  [[nodiscard]] SharedView part(std::size_t offset, std::size_t count) const {
    return holds(offset, count) ? SharedView(bytes_.subspan(offset, count)) : SharedView();
  }
  [[nodiscard]] std::span<char> bytes() const { return bytes_; }

  template <Scalar T>
  [[nodiscard]] T get(std::size_t offset) const {
    return holds(offset, sizeof(T)) ? load<T>(bytes_.data() + offset, std::endian::little) : T{};
  }
  template <Scalar T>
  void put(std::size_t offset, T value) const {
    if (holds(offset, sizeof(T))) store(bytes_.data() + offset, value, std::endian::little);
  }
  [[nodiscard]] std::int32_t word(std::size_t offset) const { return get<std::int32_t>(offset); }
  void set_word(std::size_t offset, std::int32_t value) const { put(offset, value); }
  [[nodiscard]] std::int16_t half(std::size_t offset) const { return get<std::int16_t>(offset); }
  void set_half(std::size_t offset, std::int16_t value) const { put(offset, value); }
  [[nodiscard]] double real(std::size_t offset) const { return get<double>(offset); }
  void set_real(std::size_t offset, double value) const { put(offset, value); }

  /// The text of a field of `size` bytes, up to its NUL or the end of the field.
  [[nodiscard]] std::string text(std::size_t offset, std::size_t size) const {
    if (!holds(offset, size)) return {};
    const std::string_view field(bytes_.data() + offset, size);
    return std::string(field.substr(0, field.find('\0')));
  }
  /// Writes `text` cut to `size` - 1 bytes and fills the rest of the field with NULs.
  void set_text(std::size_t offset, std::size_t size, std::string_view text) const {
    if (size == 0 || !holds(offset, size)) return;
    text = text.substr(0, size - 1);
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    std::memset(bytes_.data() + offset + text.size(), 0, size - text.size());
  }
  void clear(std::size_t offset, std::size_t size) const {
    if (holds(offset, size)) std::memset(bytes_.data() + offset, 0, size);
  }

 private:
  std::span<char> bytes_;
};

/// Status 999 to an execute: the server has closed every cursor of that connection.
inline constexpr std::int32_t cursors_closed_status = 999;

/// What every operation of the client answers: a status, negative on failure, and a message.
struct CsaReply {
  std::int32_t status = 0;
  std::string message;
};

[[nodiscard]] inline CsaReply read_reply(const SharedView& view, std::size_t at) {
  return {view.word(at + layout::reply_status),
          view.text(at + layout::reply_message, layout::message_size)};
}
inline void write_reply(const SharedView& view, std::size_t at, const CsaReply& reply) {
  view.set_word(at + layout::reply_status, reply.status);
  view.set_text(at + layout::reply_message, layout::message_size, reply.message);
}

/// What names one database server.
struct ServerDescription {
  std::string name;
  std::string path;
  std::string connect;
};

[[nodiscard]] inline ServerDescription read_description(const SharedView& view, std::size_t at) {
  return {view.text(at + layout::description_name, layout::name_size),
          view.text(at + layout::description_path, layout::path_size),
          view.text(at + layout::description_connect, layout::connect_size)};
}
inline void write_description(const SharedView& view, std::size_t at,
                              const ServerDescription& description) {
  view.set_text(at + layout::description_name, layout::name_size, description.name);
  view.set_text(at + layout::description_path, layout::path_size, description.path);
  view.set_text(at + layout::description_connect, layout::connect_size, description.connect);
}

/// The names of the memory and the semaphores of a key.
[[nodiscard]] std::string memory_name(std::int32_t key);
[[nodiscard]] std::string semaphore_name(std::int32_t key, int index);

}  // namespace zor::database
