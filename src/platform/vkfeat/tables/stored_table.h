// One table on disk, shared by all the channels and relates of this process that use it. Internal.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/vkfeat/tables/item_list.h"
#include "platform/vkfeat/tables/key_order.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_directory.h"
#include "support/file.h"

namespace zor {

class StoredTable {
 public:
  /// The table, or else, when it is listed and a file of it is there but damaged, that file: the
  /// table list, the item definitions, the link to the rows, the rows or their deletions.
  struct Opening {
    std::shared_ptr<StoredTable> table = nullptr;
    std::optional<std::string> damaged = std::nullopt;
  };
  [[nodiscard]] static Opening open_or_diagnose(const TableName& name, TableAccess access);
  /// Null on failure, as for `DABOPN` and `DABDEF`.
  [[nodiscard]] static std::shared_ptr<StoredTable> open(const TableName& name,
                                                         TableAccess access) {
    return open_or_diagnose(name, access).table;
  }
  [[nodiscard]] static std::shared_ptr<StoredTable> define(const TableName& name,
                                                           const ItemList& items);

  /// Erases a table from a directory that is locked exclusively. Whoever has it open is cut off.
  static Status erase(TableDirectory& directory, const DirectoryEntry& entry);
  [[nodiscard]] static bool is_open(const TablePaths& paths);

  StoredTable(TablePaths paths, ItemList items, File rows);

  [[nodiscard]] const TablePaths& paths() const { return paths_; }
  [[nodiscard]] const std::string& rows_path() const { return rows_.path(); }
  [[nodiscard]] const ItemList& items() const { return items_; }
  [[nodiscard]] int record_count() const { return record_count_; }
  [[nodiscard]] std::size_t record_length() const { return items_.record_length(); }

  [[nodiscard]] ReadStatus read(int number, std::span<char> record);
  Status write(int number, std::string_view record);
  /// See `read_records` and `write_records`.
  [[nodiscard]] int read_run(int first, std::span<char> records);
  Status write_run(int first, std::string_view records);
  Status mark_deleted(int number);

  /// Replaces the items by ones that begin with the same layout; the rows grow to match.
  Status set_items(ItemList items);

  /// Removes an ordinary item and its bytes from every row. Fails, changing nothing, when it or an
  /// item after it is indexed (the index files go by the item's place) or redefined items overlay
  /// them.
  Status drop_item(int ordinal);

  /// Replaces all rows by what `write_rows` appends to the file it is given. None is deleted.
  Status replace_rows(const std::function<Status(File&)>& write_rows);

  /// See `DABXTN`; `path` is absolute.
  Status move_rows_to(const std::string& path);

  /// The records in the order of one item, kept until the next write. Null when they cannot be
  /// read.
  [[nodiscard]] const KeyOrder* order_by(const ItemDescriptor& item);

  Status flush();
  Status close();

 private:
  /// Counts the rows and reads the deletions.
  Status load();
  /// Reads the list of deleted records, which must lie among the rows.
  Status load_deletions();
  /// Writes the records `first` to `last`, whose bytes `records` are, numbers and lengths checked.
  Status put(int first, int last, std::string_view records);
  Status reopen_rows(const std::string& path);
  Status count_records();
  Status copy_rows(File& target, std::string_view appended);
  Status save_deletions();
  Status enter_as_external(const std::string& link);

  TablePaths paths_;
  ItemList items_;
  File rows_;
  int record_count_ = 0;
  bool erased_ = false;
  std::unordered_set<int> deleted_;
  bool deletions_changed_ = false;
  std::vector<std::pair<ItemDescriptor, std::unique_ptr<KeyOrder>>> orders_;
};

}  // namespace zor
