// Cursors: the table channels of the shared memory as the client reads and writes them, and the
// client's own record of each. The server describes a statement's columns, parameters, rows and
// blob files in blocks inside the table channel; every address it wrote is checked to lie, with
// the whole field it names, inside that table channel before the client uses it.
//
//   const CsaReply opened = dbi_idbsopC("sales", "select * from parcels");
//   while (dbi_fetchC(opened.status).status == 0) { ... read values of the current row ... }
//   dbi_closeC(opened.status);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/channels/layout.h"

namespace zor::database {

enum class Pending : std::int32_t {
  opened = 1001,
  on_row = 1002,
  deleted = 1003,
  new_row = 1004,
  invalid = 1005
};
enum class FetchState : std::int32_t { first = -100, more = 101, last_batch = 100, at_end = -101 };

/// The client's record of a table channel.
struct DbCursorState {
  Pending pending = Pending::invalid;
  bool modified = false;
  FetchState fetch = FetchState::first;
  std::string database;
  bool blob_files = false;    ///< Whether blob files of the current row may have been asked for.
  bool cache_active = false;  ///< The rows are in a row cache.
  bool loading = false;       ///< The row cache is being filled.
};

[[nodiscard]] DbCursorState& cursor_state(int table);

/// "Scan cursor is no longer valid."
[[nodiscard]] CsaReply invalid_cursor();
/// The answer for a table channel whose blocks do not lie where they must.
[[nodiscard]] CsaReply damaged_cursor(int table);

/// One column descriptor of a block.
struct DbColumn {
  std::string name;
  int code = 0;  ///< Negative for a column that can be NULL.
  int size = 0;
  std::size_t values = 0;
  std::size_t indicators = 0;
  std::size_t at = 0;  ///< Of the descriptor itself, for changing the name in place.
  [[nodiscard]] int type() const { return code < 0 ? -code : code; }
  [[nodiscard]] bool nullable() const { return code < 0; }
  [[nodiscard]] std::size_t element() const { return element_size(type(), size); }
};

struct DbColumnBlock {
  std::size_t at = 0;
  int descriptors = 0;
  int visible = 0;
};

/// The blob block of a cursor.
struct DbBlobBlock {
  std::size_t at = 0;
  int entries = 0;
};

/// One table channel, with checked access to what the server put in it.
class CursorArea {
 public:
  explicit CursorArea(int table);

  /// Whether the memory is there and the number names a table channel.
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] int table() const { return table_; }
  [[nodiscard]] const SharedView& memory() const { return memory_; }

  [[nodiscard]] std::int32_t word(std::size_t field) const { return memory_.word(record_ + field); }
  void set_word(std::size_t field, std::int32_t value) const {
    memory_.set_word(record_ + field, value);
  }
  [[nodiscard]] std::int16_t half(std::size_t field) const { return memory_.half(record_ + field); }
  void set_half(std::size_t field, std::int16_t value) const {
    memory_.set_half(record_ + field, value);
  }

  [[nodiscard]] int current_row() const { return half(layout::cursor_current_row); }
  void set_current_row(int row) const;
  [[nodiscard]] int row_count() const { return half(layout::cursor_row_count); }
  [[nodiscard]] bool updatable() const { return word(layout::cursor_updatable) == 1; }

  [[nodiscard]] std::optional<DbColumnBlock> columns() const {
    return block(layout::cursor_columns);
  }
  [[nodiscard]] std::optional<DbColumnBlock> parameters() const {
    return block(layout::cursor_parameters);
  }
  [[nodiscard]] std::optional<DbColumnBlock> inserts() const {
    return block(layout::cursor_insert_data);
  }
  /// Descriptor `index` of a block, nullopt when it is outside the block.
  [[nodiscard]] std::optional<DbColumn> column(const DbColumnBlock& block, int index) const;
  /// A visible column of the column block.
  [[nodiscard]] std::optional<DbColumn> visible_column(int index) const;

  /// Where the value of `column` in row slot `row` lies, when it lies inside the table channel.
  [[nodiscard]] std::optional<std::size_t> element(const DbColumn& column, int row) const;
  [[nodiscard]] std::optional<std::size_t> indicator(const DbColumn& column, int row) const;
  /// Whether the value is NULL; nullopt when its indicator lies outside.
  [[nodiscard]] std::optional<bool> is_null(const DbColumn& column, int row) const;
  [[nodiscard]] bool set_indicator(const DbColumn& column, int row, std::int16_t value) const;

  [[nodiscard]] std::optional<double> real(const DbColumn& column, int row) const;
  [[nodiscard]] std::optional<std::int32_t> integer(const DbColumn& column, int row) const;
  [[nodiscard]] std::optional<std::string> text(const DbColumn& column, int row) const;
  [[nodiscard]] bool set_real(const DbColumn& column, int row, double value) const;
  [[nodiscard]] bool set_integer(const DbColumn& column, int row, std::int32_t value) const;
  /// Stores `text` cut to the element; false when the column has no room or lies outside.
  [[nodiscard]] bool set_text(const DbColumn& column, int row, std::string_view value) const;

  [[nodiscard]] std::optional<DbBlobBlock> blobs() const;
  /// Offset of blob entry `k`, when it lies inside.
  [[nodiscard]] std::optional<std::size_t> blob_entry(const DbBlobBlock& blobs, int k) const;

  /// The address field at `field` as an offset into the memory of a block of `bytes`, when the
  /// whole block lies inside this table channel.
  [[nodiscard]] std::optional<std::size_t> address(std::size_t field, std::size_t bytes) const;

 private:
  [[nodiscard]] std::optional<DbColumnBlock> block(std::size_t field) const;
  [[nodiscard]] std::optional<std::size_t> server_base() const;
  [[nodiscard]] bool inside(std::size_t offset, std::size_t bytes) const;

  SharedView memory_;
  int table_;
  std::size_t record_ = 0;
  bool ok_ = false;
};

[[nodiscard]] int dbi_validC(int table);
[[nodiscard]] int dbi_updatableC(int table);
[[nodiscard]] int dbi_pendingC(int table);
[[nodiscard]] int dbi_hasrowC(int table);
[[nodiscard]] int dbi_rowdefC(int table);
void dbi_markmodC(int table);

[[nodiscard]] CsaReply dbi_fetchC(int table);
[[nodiscard]] CsaReply dbi_reexecC(int table);
[[nodiscard]] CsaReply dbi_rewindC(int table);
void dbi_closeC(int table);

[[nodiscard]] CsaReply dbi_blobrefreshC(int table);
[[nodiscard]] CsaReply dbi_blobcleanC(int table);
[[nodiscard]] CsaReply dbi_setblobC(int table, int column, int row, std::string_view file);

/// Sends the pending update or insert of the current row.
[[nodiscard]] CsaReply write_back_update(int table);
[[nodiscard]] CsaReply write_back_insert(int table);

}  // namespace zor::database
