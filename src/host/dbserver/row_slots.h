// The row slots of a cursor inside its table channel record: the column blocks the server lays
// out after the statement text, and the values it stores into them from SQLite and binds from
// them to SQLite. Every address is checked by the shared view; a value outside the record is
// neither read nor written.
//
//   Arena arena(after_text, record_end);
//   if (!place_block(view, block, most_rows, arena, 0)) ...;   // descriptors and blank rows
//   store_value(view, block.columns[0], row, statement, 0);
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/channels/layout.h"
#include "host/dbserver/column_types.h"

namespace zor::dbserver {

/// Row slots a block offers at most, and the least it must have to be usable.
inline constexpr int most_rows = 50;
inline constexpr int least_rows = 2;

struct Column {
  std::string name;
  ColumnType type;
  bool nullable = true;
  std::size_t values = 0;      ///< Where the values of the row slots start.
  std::size_t indicators = 0;  ///< Where the null indicators start; 0 for a column without.
  [[nodiscard]] int code() const { return static_cast<int>(type.code); }
};

/// A column block as written into the table channel.
struct Block {
  std::size_t at = 0;
  std::vector<Column> columns;
  int visible = 0;
  int rows = 0;
};

/// Places blocks one after another, on 8-byte boundaries, inside one table channel record.
class Arena {
 public:
  Arena(std::size_t start, std::size_t end) : next_(start), end_(end) {}
  [[nodiscard]] std::optional<std::size_t> take(std::size_t bytes) {
    const std::size_t at = (next_ + 7) / 8 * 8;
    if (at > end_ || bytes > end_ - at) return std::nullopt;
    next_ = at + bytes;
    return at;
  }
  [[nodiscard]] std::size_t left() const { return next_ >= end_ ? 0 : end_ - next_; }

 private:
  std::size_t next_;
  std::size_t end_;
};

/// Gives a block its descriptors and as many row slots, up to `rows`, as fit beside `reserve`
/// bytes kept free for what follows; false when not even the least number fits.
[[nodiscard]] bool place_block(database::SharedView view, Block& block, int rows, Arena& arena,
                               std::size_t reserve);

/// Empties row slot `row` of every column of `block`: zero bytes, null indicators.
void blank(database::SharedView view, const Block& block, int row);

/// Stores column `index` of the current row of `from` into row slot `row` of `column`.
void store_value(database::SharedView view, const Column& column, int row, sqlite3_stmt* from,
                 int index);

/// Binds the value of `column` in row slot `row` to parameter `index` of `to`; a blob column's
/// slot names the file that holds its value.
[[nodiscard]] bool bind_value(database::SharedView view, const Column& column, int row,
                              sqlite3_stmt* to, int index);

}  // namespace zor::dbserver
