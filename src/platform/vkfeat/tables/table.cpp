/*
 * Maps table handles to channels and passes each call on to the stored table behind the channel. A
 * channel pairs a shared table with the right to write, so several handles may lead to one table
 * while only some can change it. Readers go through `readable_table` and writers through
 * `writable_table`; a null from either becomes the call's own failure value, such as an empty
 * result, 0 or `Status::failed`. Changes to the items are made on a copy of the list, which
 * `set_items` then stores and puts into use.
 */
#include "platform/vkfeat/tables/table.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/channel.h"

namespace zor {
namespace {

/// Never destroyed, so that a `Table` with static lifetime can still close its channel.
auto& channels() {
  static auto* const open = new HandleTable<TableHandle, TableChannel>;
  return *open;
}

Table open_channel(std::shared_ptr<StoredTable> table, bool writable) {
  if (!table) return {};
  return Table(channels().emplace(TableChannel{std::move(table), writable}));
}

// An unknown handle gets an empty list, so the lookups built on this one find nothing and need no
// check of their own.
const ItemList& item_list(TableHandle handle) {
  static const ItemList none;
  const StoredTable* const table = readable_table(handle);
  return table ? table->items() : none;
}

}  // namespace

TableChannel* find_channel(TableHandle handle) { return channels().find(handle); }

StoredTable* readable_table(TableHandle handle) {
  const TableChannel* const channel = find_channel(handle);
  return channel ? channel->table.get() : nullptr;
}

// Null both for an unknown handle and for one opened for reading only; callers cannot tell the two
// apart.
StoredTable* writable_table(TableHandle handle) {
  const TableChannel* const channel = find_channel(handle);
  return channel && channel->writable ? channel->table.get() : nullptr;
}

Table DABOPN(const TableName& name, TableAccess access) {
  // Any access other than `read` makes the channel writable.
  return open_channel(StoredTable::open(name, access), access != TableAccess::read);
}

Table DABDEF(const TableName& name, std::span<const ItemDefinition> items) {
  const auto list = ItemList::of(items);
  return list ? open_channel(StoredTable::define(name, *list), true) : Table();
}

Table DABDEF(const TableName& name, TableHandle model) {
  // An unknown model would look like an empty list of items, and so must be turned away here.
  return find_channel(model) ? DABDEF(name, items_of(model)) : Table();
}

Status DABCLS(TableHandle table) {
  const auto channel = channels().remove(table);
  if (!channel) return Status::failed;
  if (!channel->writable) return Status::ok;
  // The channel taken out above still holds its reference, so a count of 1 means that no other
  // channel uses the table. The registry's weak pointers do not count. With other users left, the
  // rows must stay open and are only flushed.
  return channel->table.use_count() == 1 ? channel->table->close() : channel->table->flush();
}

Status flush_open_tables() {
  Status outcome = Status::ok;
  // One failure does not stop the loop, so the remaining tables are still flushed. A table with
  // two writable channels is flushed twice, and one open only for reading is passed over.
  for (const TableHandle handle : channels().handles()) {
    StoredTable* const table = writable_table(handle);
    if (table && table->flush() != Status::ok) outcome = Status::failed;
  }
  return outcome;
}

Status DABXTN(TableHandle table, std::string_view path) {
  StoredTable* const stored = writable_table(table);
  return stored ? stored->move_rows_to(ANAME(path, PathCode::file)) : Status::failed;
}

AddItemStatus DABADI(TableHandle table, const ItemDefinition& item) {
  StoredTable* const stored = writable_table(table);
  if (!stored) return AddItemStatus::write_failed;
  // Work on a copy: if the item is refused or the files cannot be written, the table's own list
  // has not been touched.
  ItemList items = stored->items();
  if (const AddItemStatus added = items.add(item); added != AddItemStatus::ok) return added;
  return stored->set_items(std::move(items)) == Status::ok ? AddItemStatus::ok
                                                           : AddItemStatus::write_failed;
}

Status drop_item(TableHandle table, std::string_view item) {
  StoredTable* const stored = writable_table(table);
  if (!stored) return Status::failed;
  const int ordinal = stored->items().ordinal_of(item);
  // Ordinals start at 1, and 0 says that there is no such item.
  return ordinal == 0 ? Status::failed : stored->drop_item(ordinal);
}

Status DABHCP(TableHandle source, TableHandle target) {
  StoredTable* const stored = writable_table(target);
  if (!stored || !find_channel(source)) return Status::failed;
  ItemList items = stored->items();
  // The first element is a filler, because positions count from 1.
  std::vector<int> shift_at(1);  // by position in a source record: how far that byte has moved
  // Ordinary items must come before the redefined ones that overlay them, since each extends
  // `shift_at` over its own bytes. The loop variable is a copy, so moving it leaves the source
  // alone.
  for (ItemDefinition item : items_of(source)) {
    const int position = item.position;
    // A redefined item moves with the bytes beneath it. If a source item at position 1 with width
    // 4 lands at 11 in the target, `shift_at[1]` to `shift_at[4]` hold 10, and a redefined item at
    // 3 goes to 13.
    if (item.redefined) item.position += shift_at[position];
    // Other refusals do not stop the copy.
    if (items.add(item) == AddItemStatus::bad_definition) return Status::failed;
    if (item.redefined) continue;
    // Found by name, so an item that the target already had gives the shift to its existing place.
    const int shift = items.find(item.name)->position - position;
    shift_at.insert(shift_at.end(), item.width, shift);
  }
  return stored->set_items(std::move(items));
}

Status CNITEM(TableHandle table, std::string_view old_cover, std::string_view new_cover) {
  StoredTable* const stored = writable_table(table);
  if (!stored) return Status::failed;
  ItemList items = stored->items();
  if (!items.rename_identifiers(DABZOR(old_cover).name, DABZOR(new_cover).name)) {
    return Status::failed;
  }
  return stored->set_items(std::move(items));
}

std::span<const ItemDefinition> items_of(TableHandle table) { return item_list(table).all(); }

ItemCounts DABFTI(TableHandle table) {
  const ItemList& items = item_list(table);
  // The first number counts the ordinary items, the second the redefined ones, taken as the rest
  // of the list.
  return {items.ordinary_count(), static_cast<int>(items.all().size()) - items.ordinary_count()};
}

std::optional<ItemDefinition> IRDITM(TableHandle table, int ordinal) {
  const ItemDefinition* const item = item_list(table).at(ordinal);
  return item ? std::optional(*item) : std::nullopt;
}

std::vector<std::string> ITMALL(TableHandle table) {
  std::vector<std::string> names;
  for (const ItemDefinition& item : items_of(table)) {
    if (!item.redefined) names.push_back(item.name);
  }
  return names;
}

int DABORD(TableHandle table, std::string_view item) { return item_list(table).ordinal_of(item); }

std::optional<ItemDescriptor> DABEXI(TableHandle table, std::string_view item) {
  const ItemDefinition* const found = item_list(table).find(item);
  return found ? std::optional(found->descriptor()) : std::nullopt;
}

int DABINF(TableHandle table, TableFact fact) {
  const StoredTable* const stored = readable_table(table);
  if (!stored) return 0;
  switch (fact) {
    case TableFact::record_length: return stored->items().record_length();
    case TableFact::item_count: return stored->items().ordinary_count();
    case TableFact::record_count: return stored->record_count();
    // Answered with 0, the same as for an unknown handle.
    case TableFact::keeps_measures: break;
  }
  return 0;
}

Record DABIBF(TableHandle table) { return Record(items_of(table)); }

ReadStatus DABGET(TableHandle table, int number, std::span<char> record) {
  StoredTable* const stored = readable_table(table);
  return stored ? stored->read(number, record) : ReadStatus::failed;
}

Status DABPUT(TableHandle table, int number, std::string_view record) {
  StoredTable* const stored = writable_table(table);
  return stored ? stored->write(number, record) : Status::failed;
}

int read_records(TableHandle table, int first, std::span<char> records) {
  StoredTable* const stored = readable_table(table);
  return stored ? stored->read_run(first, records) : 0;
}

Status write_records(TableHandle table, int first, std::string_view records) {
  StoredTable* const stored = writable_table(table);
  return stored ? stored->write_run(first, records) : Status::failed;
}

Status DABDEL(TableHandle table, int number) {
  StoredTable* const stored = writable_table(table);
  return stored ? stored->mark_deleted(number) : Status::failed;
}

Status DABCPY(TableHandle source, TableHandle target) {
  StoredTable* const from = readable_table(source);
  StoredTable* const to = writable_table(target);
  if (!from || !to || from->record_length() != to->record_length()) return Status::failed;
  // The count is taken before the loop, so copying a table onto itself doubles it and ends,
  // instead of chasing its own growth.
  const int count = from->record_count();
  Record record(from->items().all());
  for (int number = 1; number <= count; ++number) {
    const ReadStatus read = from->read(number, record);
    const int copy = to->record_count() + 1;
    // Deleted records are copied as well and marked again, so that the order and spacing of the
    // records stay the same. Reading one does not fill the buffer, so its copy holds whatever the
    // buffer held before. Copies go after the target's last record: with 4 there already, the
    // first becomes number 5.
    if (read == ReadStatus::failed || to->write(copy, record) != Status::ok ||
        (read == ReadStatus::deleted && to->mark_deleted(copy) != Status::ok)) {
      return Status::failed;
    }
  }
  return to->flush();
}

std::optional<std::string> DABGF0(TableHandle table) {
  const StoredTable* const stored = readable_table(table);
  if (!stored) return std::nullopt;
  return stored->rows_path();
}

void DABOPT(TableHandle table, TableOption option) {
  const StoredTable* const stored = readable_table(table);
  // Merely a hint: an unknown handle, another option or a file that cannot be opened passes
  // without report.
  if (!stored || option != TableOption::read_ahead) return;
  // A descriptor of its own will do, because the pages read ahead go to the system's cache for the
  // file and outlast the `close`. `O_NONBLOCK` keeps the open from waiting should the path name
  // something like a pipe.
  const int descriptor = ::open(stored->rows_path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return;
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_WILLNEED);
  ::close(descriptor);
}

}  // namespace zor
