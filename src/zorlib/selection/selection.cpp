/*
 * Keeps the program's current selection and finds recorded ones in a scratch file of numbered
 * slots. A slot holds a packed header, which names what the selection is on, and a bitmap of the
 * selected records. Lookups turn a name into an uppercase key, then go round the slots from the
 * current one until header and set number match. All of it works on the one state behind `selcmn`,
 * so a change of set number or current slot affects every later search that uses it.
 */
#include "zorlib/selection/selection.h"

#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t recorded_subclass_length = 16;

// Directory, user and name joined by "!" in uppercase, so that two spellings differing in case or
// trailing blanks give the same key.
std::string table_key(const TableName& table) {
  return upper(ANAME(table.directory, PathCode::directory) + "!" +
               std::string(trim_right(table.user)) + "!" + std::string(trim_right(table.name)));
}

/// The key of the table whose records a selection numbers.
std::string table_key(const SelectionHeader& selection) {
  // A selection made on a table already has such a key. For another feature class the key names a
  // cover, from which the name of its attribute table is derived, so both kinds can be compared.
  if (selection.feature_class == FeatureClass::table) return upper(trim_right(selection.key));
  return table_key(DABCOV(DABZOR(selection.key), selection.feature_class, selection.subclass));
}

std::optional<SelectionHeader> read_header(std::int32_t slot) {
  return recorded_header(slot, "(SELSEK)");
}

struct Found {
  std::int32_t slot;
  SelectionCounts counts;
};

/// Visits every slot once, starting at the current one, which is the likeliest.
std::optional<Found> search(std::int32_t set_number, auto matches) {
  const auto count = selcmn().slot_count;
  const auto current = selcmn().current_slot;
  // A current slot out of range falls back to 1. With 5 slots and current slot 4 the order is 4,
  // 5, 1, 2, 3, as 5 % 5 + 1 is 1. With no slots the loop body, and so the modulo by zero, is not
  // reached.
  auto slot = current >= 1 && current <= count ? current : 1;
  for (std::int32_t visited = 0; visited < count; ++visited, slot = slot % count + 1) {
    const auto header = read_header(slot);
    if (header && header->set_number == set_number && matches(*header)) {
      return Found{slot, header->counts};
    }
  }
  return std::nullopt;
}

std::optional<Found> find(std::string_view key, FeatureClass feature_class,
                          std::string_view subclass, std::int32_t set_number) {
  // Key and subclass are cut and trimmed to what a header can hold; otherwise a longer name would
  // not match its own record. The key must match exactly, so callers pass it in uppercase.
  key = recorded_key(key);
  subclass = trim_right(subclass.substr(0, recorded_subclass_length));
  return search(set_number, [&](const SelectionHeader& header) {
    return header.key == key && header.feature_class == feature_class &&
           (!has_subclasses(feature_class) || equal_ignoring_case(header.subclass, subclass));
  });
}

std::int32_t number_of(SelectionItem item, std::string_view routine) {
  const auto& state = selcmn();
  switch (item) {
    case SelectionItem::total_count: return state.current.counts.total;
    case SelectionItem::selected_count: return state.current.counts.selected;
    case SelectionItem::feature_class:
      return static_cast<std::int32_t>(state.current.feature_class);
    case SelectionItem::set_number: return state.set_number;
    case SelectionItem::messages_on: return state.messages_on ? 1 : 0;
    case SelectionItem::slot_count: return state.slot_count;
    case SelectionItem::scan_position: return state.scan_position;
    case SelectionItem::last_operator: return state.last_operator;
    case SelectionItem::current_slot: return state.current_slot;
    case SelectionItem::current_set_number: return state.current.set_number;
    // The text items end here too, so VALSEL is FATAL for them; VALSEL2 answers them before it
    // calls this.
    default: MESRTN(routine); FATAL("Illegal option code: %1%", static_cast<int>(item));
  }
}

}  // namespace

// The layout is shared with `unpack_selection_header`: key, class, selected count, total count,
// subclass, set number. A change to one must be made to the other.
std::string pack_selection_header(const SelectionHeader& header, std::endian order) {
  std::string record;
  ByteWriter out(record, order);
  out.bytes(padded(header.key, stored_path_length));
  out.write<std::int32_t>(static_cast<std::int32_t>(header.feature_class));
  out.write<std::int32_t>(header.counts.selected);
  out.write<std::int32_t>(header.counts.total);
  out.bytes(padded(header.subclass, recorded_subclass_length));
  out.write<std::int32_t>(header.set_number);
  return record;
}

std::optional<SelectionHeader> unpack_selection_header(std::string_view record, std::endian order) {
  constexpr std::size_t full_length = stored_path_length + 3 * 4 + recorded_subclass_length + 4;
  // A record may lack the final set number and be 4 bytes shorter; the header then keeps its
  // default one. Any other length is refused before a byte is read.
  if (record.size() != full_length && record.size() != full_length - 4) return std::nullopt;
  ByteReader in(record, order);
  SelectionHeader header{.key = std::string(trim_right(in.bytes(stored_path_length))),
                         .feature_class = FeatureClass{in.read<std::int32_t>()},
                         .counts = {in.read<std::int32_t>(), in.read<std::int32_t>()},
                         .subclass = std::string(trim_right(in.bytes(recorded_subclass_length)))};
  if (record.size() == full_length) header.set_number = in.read<std::int32_t>();
  if (!in.ok()) return std::nullopt;
  return header;
}

// Tells a deleted slot from a damaged one, for callers that must go on; `recorded_header` makes
// the damaged one FATAL. A record that reads well but does not unpack counts as unreadable.
RecordedSlot read_recorded_slot(std::int32_t slot) {
  std::string record;
  const auto status = VREADR(*selcmn().scratch, header_record(slot), record);
  if (status == RecordStatus::deleted) return {};
  auto header = status == RecordStatus::ok ? unpack_selection_header(record) : std::nullopt;
  if (!header) return {.state = SlotState::unreadable};
  return {.state = SlotState::recorded, .header = std::move(*header)};
}

std::optional<SelectionHeader> recorded_header(std::int32_t slot, std::string_view routine) {
  auto recorded = read_recorded_slot(slot);
  if (recorded.state == SlotState::unreadable) {
    FATAL("Error in reading selection file. %1%", routine);
  }
  if (recorded.state == SlotState::deleted) return std::nullopt;
  return std::move(recorded.header);
}

void delete_slot(std::int32_t slot) {
  const auto scratch = *selcmn().scratch;
  // A slot takes three consecutive records from its header on. The statuses are dropped, so a
  // record that fails to delete does not keep the loop from the next.
  for (auto record = header_record(slot); record <= header_record(slot) + 2; ++record) {
    static_cast<void>(VDELR(scratch, record));
  }
}

// The selection starts as the complement of a new bitmap.
SelectionState::SelectionState() : bitmap(BITCRE()) { static_cast<void>(BITNOT(*bitmap)); }

SelectionState& selcmn() {
  static SelectionState state;
  return state;
}

Bitmap SELBIT() { return *selcmn().bitmap; }

// Changes only the set in which later lookups search; the current selection and its bitmap stay as
// they are. Returns the new number.
std::int32_t SELSTA(std::int32_t set_number) { return selcmn().set_number = set_number; }

std::int32_t VALSEL(SelectionItem item) { return number_of(item, "VALSEL"); }

SelectionValue VALSEL2(SelectionItem item) {
  switch (item) {
    case SelectionItem::subclass: return {.text = selcmn().current.subclass};
    case SelectionItem::key: return {.text = selcmn().current.key};
    case SelectionItem::scratch_name: return {.text = selcmn().scratch_name};
    default: return {.number = number_of(item, "VALSEL2")};
  }
}

std::string selection_key(std::string_view name, FeatureClass feature_class) {
  return feature_class == FeatureClass::table ? table_key(DABPTH(name))
                                              : upper(ANAME(name, PathCode::directory));
}

// The result is a view into `key`, so the caller's string must outlive it.
std::string_view recorded_key(std::string_view key) {
  return trim_right(key.substr(0, stored_path_length));
}

std::optional<SelectionCounts> SELSEK(std::string_view name, FeatureClass feature_class,
                                      std::string_view subclass, std::int32_t set_number) {
  const auto found = find(selection_key(name, feature_class), feature_class, subclass, set_number);
  if (!found) return std::nullopt;
  // The next search starts at this slot. Only the slot number moves: the current header and bitmap
  // are not loaded here, and a failed lookup changes nothing.
  selcmn().current_slot = found->slot;
  return found->counts;
}

// The same lookup as SELSEK within the current set, but without moving the current slot.
std::optional<SelectionCounts> SELDSC(std::string_view name, FeatureClass feature_class,
                                      std::string_view subclass) {
  const auto found =
      find(selection_key(name, feature_class), feature_class, subclass, selcmn().set_number);
  return found ? std::optional(found->counts) : std::nullopt;
}

Owned<Bitmap> SELIXP(const TableName& table) {
  const auto& state = selcmn();
  const auto key = table_key(table);
  const auto is_on_table = [&](const SelectionHeader& header) { return table_key(header) == key; };
  // The caller gets a bitmap of its own, so changing it leaves the selection untouched. The
  // current selection is tried first, whatever its set number, since its bitmap is in memory; if
  // the copy fails, the recorded slots are tried.
  auto copy = BITCRE();
  if (is_on_table(state.current) && BITCPY(*state.bitmap, *copy) == Status::ok) return copy;

  auto found = find(key, FeatureClass::table, "", state.set_number);
  // The first lookup compares recorded keys as they stand and finds only selections made on the
  // table itself. This one derives a table key for each header of the set, and so also finds a
  // selection of cover features whose attributes are in that table.
  if (!found) found = search(state.set_number, is_on_table);
  if (!found) return {};
  if (BITRDR(*state.scratch, bitmap_record(found->slot), *copy) != RecordStatus::ok) {
    MESRTN("SELGIB");
    FATAL("Error in reading selection file.");
  }
  return copy;
}

}  // namespace zor
