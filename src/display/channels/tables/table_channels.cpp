#include "display/channels/tables/table_channels.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::channels {
namespace {

/// The codes of `ICTDEL` and `ICTUND` that leave the state value as it is.
constexpr std::int32_t keep_state_value = 32700;
constexpr std::int32_t saved_code = -1;
/// The feature-class code of table channels, as the editing module knows it.
constexpr std::int32_t table_class_code = 10;

/// One record of the channel's state: the state value in force when the record was made, its
/// deletion code (0 while active) and the code kept by an undelete.
struct StateRecord {
  std::int32_t state = 0;
  std::int32_t deletion = 0;
  std::int32_t saved = 0;
};

struct TableChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string table_name;  ///< as given when it holds "!" or ":", else its full path
  TableUnit table;
  TableUnit extra;  ///< the records added through the channel, from the first addition on
  /// By record number from 1: the table's records first, then the added ones. A record that could
  /// not be read when the channel was made has none.
  std::vector<std::optional<StateRecord>> states;
  std::int32_t main_count = 0;
  std::int32_t active_count = 0;
  std::int32_t record_length = 0;
  std::int32_t creation_length = 0;
  std::int32_t open_count = 0;
  std::int32_t state_value = 0;
  std::optional<ItemDescriptor> object_id;

  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(states.size()); }
  [[nodiscard]] StateRecord* state_of(std::int32_t number) { return state_at(states, number); }
};

/// The "$RECNO" pseudo item of the class, once looked up; none when the library has it not.
std::optional<ItemDescriptor>& record_number_item() {
  static std::optional<ItemDescriptor> item;
  return item;
}

ChannelClass<TableChannelRecord>& table_class() {
  static ChannelClass<TableChannelRecord> channels("ICT channel %1% not valid");
  return channels;
}

void record_state(const TableChannelRecord& record) {
  static_cast<void>(OOPICT(record.table_name, record.extra.name.name, record.main_count,
                           record.active_count, record.highest(), record.record_length));
}

/// Opens the tables of a suspended channel again. False, with NONFTL, when one cannot be.
bool reopen(TableChannelRecord& record) {
  if (!record.table.resume([&] { return DABOPN(record.table.name); })) {
    NONFTL("Cannot re-open the %1% file for %2%", "DABL", record.table_name);
    return false;
  }
  // The channel numbers its records as they were when it was made: a table that lost records
  // meanwhile lacks them, and the added records keep their numbers after them.
  record.record_length = zor::record_length(*record.table.table);
  if (!record.extra.resume([&] { return DABOPN(record.extra.name, TableAccess::write); })) {
    NONFTL("Cannot re-open the extra %1% file for %2%", "DABL", record.table_name);
    return false;
  }
  record.open_word = OpenWord::open;
  return true;
}

/// Closes the channel's tables, erases its extra table and frees the slot.
void release(std::int32_t slot) {
  auto& record = table_class().current();
  record.table.suspend();
  record.extra.suspend();
  if (!record.extra.name.name.empty()) static_cast<void>(DABERS(record.extra.name));
  static_cast<void>(OOPEND(record.table_name, " ", StateKind::table));
  ICTMGR(slot, ManagerOp::reset);
}

/// Reads record `number` of the channel, from the table or from the extra table.
ReadStatus read_record(TableChannelRecord& record, std::int32_t number, std::span<char> into) {
  return read_attribute_record(record.table, record.extra, record.main_count, number, into);
}

/// What `ICTEND` wrote, for its report.
struct Written {
  std::int32_t retained = 0;
  std::int32_t added = 0;
  std::int32_t first_added = -1;  ///< the number of the record before the first added one
};

/// Builds the outcome of a channel as a new table beside `target`, records numbered as they will
/// be there. Erases what it made unless `commit` is called.
class StagedTable {
 public:
  StagedTable(const TableName& target, TableHandle model)
      : name_(DABTMP(target)), table_(DABDEF(name_, model)) {
    if (table_) record_.resize(static_cast<std::size_t>(zor::record_length(*table_)), ' ');
  }
  StagedTable(const StagedTable&) = delete;
  StagedTable& operator=(const StagedTable&) = delete;
  ~StagedTable() {
    if (!committed_ && table_) {
      static_cast<void>(table_.close());
      static_cast<void>(DABERS(name_));
    }
  }

  [[nodiscard]] bool made() const { return static_cast<bool>(table_); }
  [[nodiscard]] TableHandle handle() const { return *table_; }
  /// A blank record of the new table, to read a source record into.
  [[nodiscard]] std::span<char> buffer() {
    const Record blank = DABIBF(*table_);
    record_.assign(blank.bytes());
    return record_;
  }
  [[nodiscard]] bool put(std::int32_t number) {
    return DABPUT(*table_, number, record_) == Status::ok;
  }
  [[nodiscard]] bool put_deleted(std::int32_t number) {
    return put(number) && DABDEL(*table_, number) == Status::ok;
  }

  /// Closes the new table and puts it in the place of `target`, which `replace` says exists.
  [[nodiscard]] bool commit(const TableName& target, bool replace) {
    if (table_.close() != Status::ok) return false;
    if (replace && DABERS(target) != Status::ok) return false;
    committed_ = DABRNF(name_, target) == Status::ok;
    return committed_;
  }

 private:
  TableName name_;
  Table table_;
  std::string record_;
  bool committed_ = false;
};

/// Gives every written record from `first` on that has no object id yet one from the editing
/// module, or -1 when it has none to give.
bool assign_object_ids(StagedTable& staged, const ItemDescriptor& item, std::int32_t first,
                       std::int32_t last) {
  std::vector<std::int32_t> marked;
  for (std::int32_t number = first; number <= last; ++number) {
    auto record = staged.buffer();
    if (DABGET(staged.handle(), number, record) != ReadStatus::ok) continue;
    const auto id = DABDEC(std::string_view(record.data(), record.size()), item).number;
    if (lacks_object_id(id)) marked.push_back(number);
  }
  if (marked.empty()) return true;
  auto id = new_object_ids(table_class_code, static_cast<std::int32_t>(marked.size()),
                           "*WARNING* OBJECT__IDs for updated DABL features are not valid");
  for (const auto number : marked) {
    auto record = staged.buffer();
    if (DABGET(staged.handle(), number, record) != ReadStatus::ok ||
        DABENC(record, item, static_cast<double>(id)) != EncodeStatus::ok || !staged.put(number)) {
      return false;
    }
    if (id > 0) ++id;
  }
  return true;
}

/// Why a copy stopped.
enum class CopyFailure { read, write };

/// Onto the same table: the main records keep their numbers, deleted ones written deleted.
[[nodiscard]] std::optional<CopyFailure> keep_main_records(TableChannelRecord& record,
                                                           StagedTable& staged, Written& written) {
  for (std::int32_t number = 1; number <= record.main_count; ++number) {
    const auto read = DABGET(*record.table.table, number, staged.buffer());
    if (read != ReadStatus::ok && read != ReadStatus::deleted) return CopyFailure::read;
    const auto* state = record.state_of(number);
    const bool deleted = read == ReadStatus::deleted || (state != nullptr && state->deletion != 0);
    if (!(deleted ? staged.put_deleted(number) : staged.put(number))) return CopyFailure::write;
    if (!deleted && state != nullptr) ++written.retained;
  }
  return std::nullopt;
}

/// The active records from `first` on, numbered from `out` + 1; `out` ends on the last.
[[nodiscard]] std::optional<CopyFailure> append_active_records(TableChannelRecord& record,
                                                               StagedTable& staged,
                                                               std::int32_t first,
                                                               std::int32_t& out,
                                                               Written& written) {
  for (std::int32_t number = first; number <= record.highest(); ++number) {
    const auto* state = record.state_of(number);
    if (state == nullptr || state->deletion != 0) continue;
    if (read_record(record, number, staged.buffer()) != ReadStatus::ok) return CopyFailure::read;
    if (number > record.main_count) {
      if (written.first_added < 0) written.first_added = out;
      ++written.added;
    } else {
      ++written.retained;
    }
    if (!staged.put(++out)) return CopyFailure::write;
  }
  return std::nullopt;
}

/// Copies the channel's records into `staged`: onto the same table, every record keeps its number
/// and the added ones follow; onto another, the active records are numbered anew.
std::optional<Written> copy_records(TableChannelRecord& record, StagedTable& staged, bool same) {
  Written written;
  std::int32_t out = same ? record.main_count : 0;
  auto failure = same ? keep_main_records(record, staged, written) : std::nullopt;
  if (!failure) {
    failure = append_active_records(record, staged, same ? record.main_count + 1 : 1, out, written);
  }
  if (!failure && record.object_id && written.added > 0 &&
      !assign_object_ids(staged, *record.object_id, written.first_added + 1, out)) {
    failure = CopyFailure::write;
  }
  if (!failure) return written;
  NONFTL(*failure == CopyFailure::read ? "Error reading DABL file" : "Error writing DABL file");
  return std::nullopt;
}

void report(const Written& written, const TableChannelRecord& record, std::string_view output,
            bool changed) {
  if (changed) {
    INFORM("%1% dabl record(s) written to %2%", written.retained + written.added, output);
    INFORM("  from the original %1% dabl record(s), %2% added and %3% deleted", record.main_count,
           written.added, record.main_count - written.retained);
  } else {
    INFORM("** NOTE ** Only DABL attribute header updated");
    MESBEL();
  }
}

}  // namespace

void ICTSPI() { record_number_item() = DABITM({}, "$RECNO"); }

ChannelAnswer ICTCRE(std::string_view table) {
  auto& channels = table_class();
  const auto slot = channels.take_slot();
  auto& record = channels.current();
  record.state_value = 1;
  const auto name = channel_path(table);
  if (name) record.table.name = DABPTH(*name);
  auto opened = name ? DABOPN(record.table.name) : Table{};
  if (!opened) {
    NONFTL("Cannot open the %1% file %2%", "DABL", table);
    ICTMGR(slot, ManagerOp::reset);
    return {channels.number_of(slot), channel_status::failed};
  }
  record.table_name = *name;
  record.main_count = record_count(*opened);
  record.record_length = zor::record_length(*opened);
  record.table.hold(std::move(opened));
  Record row = DABIBF(*record.table.table);
  record.states.resize(static_cast<std::size_t>(record.main_count));
  for (std::int32_t number = 1; number <= record.main_count; ++number) {
    if (DABGET(*record.table.table, number, row) == ReadStatus::ok) {
      record.states[number - 1] = StateRecord{1, 0, 0};
    }
  }
  record.object_id = DABITM(*record.table.table, "OBJECT__ID");
  record.open_word = OpenWord::open;
  record.open_count = 1;
  record.active_count = record.main_count;
  record.creation_length = record.record_length;
  record_state(record);
  return {channels.number_of(slot), channel_status::ok};
}

ChannelAnswer ICTFCH(std::string_view table) {
  auto& channels = table_class();
  ChannelAnswer answer{channels.number_of(channels.slot_count()), channel_status::no_channel};
  channels.for_each_slot([&](std::int32_t slot, TableChannelRecord& record) {
    if (record.table_name != table || record.open_word == OpenWord::free) return false;
    answer = {channels.number_of(slot),
              record.open_word == OpenWord::open ? channel_status::ok : channel_status::failed};
    return true;
  });
  return answer;
}

ChannelAnswer ICTOPN(std::string_view table) {
  const auto name = channel_path(table);
  return open_channel(
      table_class(),
      [&](const TableChannelRecord& record) { return name && record.table_name == *name; }, reopen,
      release);
}

RecordState ICTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = table_class().select(channel);
  const auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr) return {0, 0, channel_status::failed};
  const auto mark = number < 0 && state->state != state->deletion ? state->saved : state->deletion;
  return {state->state, mark, channel_status::ok};
}

RecordRead ICTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  auto& record = table_class().select(channel);
  const auto* state = record.state_of(number);
  if (state == nullptr) return {0, 0, channel_status::failed};
  if (read_record(record, number, into) != ReadStatus::ok) {
    return {record.record_length, 0, channel_status::failed};
  }
  if (const auto& item = record_number_item()) {
    static_cast<void>(DABENC(into, *item, static_cast<double>(number)));
  }
  const auto value = state->deletion > 0 ? -state->deletion : state->state;
  return {record.record_length, value, value < 0 ? channel_status::inactive : channel_status::ok};
}

std::int32_t ICTADD(std::int32_t channel, std::string_view row, std::int32_t state_value) {
  auto& record = table_class().select(channel);
  record.state_value = state_value;
  if (!record.extra.open()) {
    if (!record.extra.make_extra_of(record.table)) {
      FATAL("Cannot create extra %1% file for %2%", "DABL", record.table_name);
    }
    record_state(record);
  }
  record.states.emplace_back(StateRecord{state_value, 0, 0});
  const auto number = record.highest();
  std::string padded(row.substr(0, static_cast<std::size_t>(record.record_length)));
  padded.resize(static_cast<std::size_t>(record.record_length), ' ');
  if (DABPUT(*record.extra.table, number - record.main_count, padded) != Status::ok) {
    FATAL("Error in writing to extra %1% file for %2%", "DABL", record.table_name);
  }
  ++record.active_count;
  return number;
}

void ICTDEL(std::int32_t channel, std::int32_t number, std::int32_t code) {
  auto& record = table_class().select(channel);
  if (code != keep_state_value && code != saved_code) record.state_value = code;
  auto* state = number > 0 ? record.state_of(number) : nullptr;
  if (state == nullptr) return;
  const bool was_active = state->deletion == 0;
  if (code == saved_code) {
    state->deletion = std::exchange(state->saved, 0);
  } else {
    state->deletion = code;
  }
  const bool active = state->deletion == 0;
  if (was_active != active) record.active_count += active ? 1 : -1;
}

void ICTUND(std::int32_t channel, std::int32_t number, std::int32_t code) {
  auto& record = table_class().select(channel);
  if (code != keep_state_value && code != saved_code) record.state_value = code;
  auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr || state->deletion == 0) return;
  if (code > 0) state->saved = state->deletion;
  state->deletion = 0;
  ++record.active_count;
}

void ICTFSH(std::int32_t channel) {
  static_cast<void>(table_class().select(channel));
  if (flush_open_tables() != Status::ok) NONFTL("Error writing DABL file");
}

void ICTCLS(std::int32_t channel) {
  close_channel(table_class(), channel, [](TableChannelRecord& record) {
    record.table.suspend();
    record.extra.suspend();
  });
}

std::int32_t ICTEND(std::int32_t channel, std::string_view output) {
  auto& channels = table_class();
  const auto slot = slot_of(channel, Numbering::based);
  if (slot < 1 || slot > channels.slot_count()) return channel_status::bad_channel;
  auto& record = channels.select(channel);
  if (is_blank(output)) {
    release(slot);
    return channel_status::ok;
  }
  const auto name = channel_path(output);
  const bool same = name && *name == record.table_name;
  const bool changed =
      !(record.active_count == record.main_count && record.main_count == record.highest());
  const bool header_changed = record.record_length != record.creation_length;
  if (same && !changed && !header_changed) {
    release(slot);
    INFORM("** NOTE ** DABL file unchanged");
    return channel_status::ok;
  }
  if (record.open_word == OpenWord::suspended && !reopen(record)) {
    release(slot);
    return channel_status::failed;
  }
  const auto target = name ? DABPTH(*name) : TableName{};
  if (!name || (!same && table_exists(target))) {
    NONFTL("Cannot create the %1% file for %2%", "DABL", output);
    return channel_status::failed;
  }
  const bool extra_layout =
      record.extra.open() &&
      (!same || zor::record_length(*record.extra.table) != record.record_length);
  StagedTable staged(target, extra_layout ? *record.extra.table : *record.table.table);
  if (!staged.made()) {
    NONFTL("Cannot create the %1% file for %2%", "DABL", output);
    return channel_status::failed;
  }
  const auto written = copy_records(record, staged, same);
  if (!written) return channel_status::failed;
  if (same) record.table.suspend();
  if (!staged.commit(target, same)) {
    NONFTL("Cannot create the %1% file for %2%", "DABL", output);
    if (same) static_cast<void>(reopen(record));
    return channel_status::failed;
  }
  report(*written, record, output, changed);
  release(slot);
  return channel_status::ok;
}

std::int32_t VALICT(std::int32_t channel, std::int32_t item) {
  auto& channels = table_class();
  if (item == 100) return channels.current_slot();
  const auto& record = channels.select(channel);
  switch (item) {
    case 1: return record.active_count;
    case 2: return record.main_count;
    case 3:
    case 9: return record.highest();
    case 6:
    case 30: return record.table.number;
    case 8: return record.record_length;
    case 16:
    case 31: return record.extra.number;
    default: return 0;
  }
}

std::int32_t ICTMGR(std::int32_t channel, ManagerOp op) {
  return table_class().manage(channel, op);
}

}  // namespace zor::channels
