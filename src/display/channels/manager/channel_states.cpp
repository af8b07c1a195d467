/*
 * Keeps one fixed-length record per feature class and subclass in a coverage's state file. OOPICT
 * and OOPTCT fill a ChannelState and pass it to write_channel_state, which packs it to bytes,
 * looks for the record it replaces and writes there or after the highest number. OOPEND runs the
 * same search to delete a record. The file is opened and closed within each call, so no state is
 * held between calls.
 */
#include "display/channels/manager/channel_states.h"

#include <bit>
#include <filesystem>
#include <optional>
#include <system_error>

#include "display/channels/manager/work_directory.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/record_files.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::size_t name_width = 128;
constexpr std::size_t state_name_width = 32;
constexpr std::endian order = std::endian::big;

/// Byte positions of the record's fields.
namespace at {
constexpr std::size_t coverage = 0;
constexpr std::size_t kind = 128;
constexpr std::size_t work_file = 132;
constexpr std::size_t subclass = 900;
constexpr std::size_t words = 1156;
// The slots are not contiguous: slot e ends at 772 + 128 = 900, where the subclass lies, slot f
// follows at 1028, and the fourteen words fill 1156 to 1211 before slot g.
constexpr std::array<std::size_t, 8> names{260, 388, 516, 644, 772, 1028, 1212, 1340};
}  // namespace at

static_assert(at::words + 14 * 4 == at::names[6]);
static_assert(at::names[7] + name_width == channel_state_bytes);

// The padded text must be exactly `name_width` long, or the replacement would shift every later
// field.
void put_name(std::string& bytes, std::size_t position, std::string_view name) {
  bytes.replace(position, name_width, padded(name, name_width));
}

std::string padded_subclass(std::string_view subclass) { return padded(subclass, name_width); }

/// Whether the stored record `bytes` is the one of `kind` and `subclass` (already padded).
bool is_record_of(std::string_view bytes, StateKind kind, bool by_subclass,
                  std::string_view subclass) {
  // A shorter record would put the reads at 128 and 900 outside the bytes.
  if (bytes.size() < channel_state_bytes) return false;
  if (load<std::int32_t>(bytes.data() + at::kind, order) != static_cast<std::int32_t>(kind)) {
    return false;
  }
  return !by_subclass || bytes.substr(at::subclass, name_width) == subclass;
}

/// The number of the first record of `kind` (and `subclass`); none when the file ends first.
std::optional<std::int32_t> find_record(VFile file, StateKind kind, bool by_subclass,
                                        std::string_view subclass) {
  const auto highest = VNREC(file);
  std::string bytes;
  for (std::int32_t number = 1; number <= highest; ++number) {
    const auto read = VREADR(file, number, bytes);
    // A deleted record still holds its number, so live ones may follow it.
    if (read == RecordStatus::deleted) continue;
    if (read != RecordStatus::ok) return std::nullopt;
    if (is_record_of(bytes, kind, by_subclass, subclass)) return number;
  }
  return std::nullopt;
}

// Opening comes first so that the records of other classes in an existing file are kept.
Owned<VFile> open_or_create(const std::string& path) {
  if (auto file = VOPEN(path, FileAccess::update)) return file;
  return VCREAT(path);
}

}  // namespace

std::string channel_state_file(std::string_view coverage) {
  auto name = EEXTND("xx" + EFILE(coverage), ".tmp");
  // The cut comes after the extension is added, so a long name loses part of it: a component of 29
  // characters gives 2 + 29 + 4 = 35, and only the dot is left of ".tmp".
  if (name.size() > state_name_width) name.resize(state_name_width);
  return EJOIN(channel_work_directory(), name);
}

std::string pack_channel_state(const ChannelState& state) {
  // Starting from blanks leaves unused bytes blank, while every count word is stored, 0 included.
  std::string bytes(channel_state_bytes, ' ');
  put_name(bytes, at::coverage, state.coverage);
  store(bytes.data() + at::kind, static_cast<std::int32_t>(state.kind), order);
  put_name(bytes, at::work_file, state.work_file);
  for (std::size_t slot = 0; slot < at::names.size(); ++slot) {
    put_name(bytes, at::names[slot], state.names[slot]);
  }
  put_name(bytes, at::subclass, has_subclass(state.kind) ? state.subclass : "");
  for (std::size_t word = 0; word < state.words.size(); ++word) {
    store(bytes.data() + at::words + 4 * word, state.words[word], order);
  }
  return bytes;
}

void write_channel_state(const ChannelState& state) {
  auto file = open_or_create(channel_state_file(state.coverage));
  if (!file) return;
  const auto bytes = pack_channel_state(state);
  // With no match and a highest number of 4, the record becomes number 5.
  const auto number =
      find_record(*file, state.kind, has_subclass(state.kind), padded_subclass(state.subclass))
          .value_or(VNREC(*file) + 1);
  static_cast<void>(VWRITR(*file, number, bytes));
  static_cast<void>(file.close());
}

Status OOPICT(std::string_view table, std::string_view extra_table, std::int32_t initial_count,
              std::int32_t active_count, std::int32_t record_count, std::int32_t record_length) {
  // The table's name takes the coverage's place, so it also names the state file.
  ChannelState state{.coverage = std::string(table), .kind = StateKind::table};
  state.names[name_slot(NameSlot::a)] = extra_table;
  state.word(3) = initial_count;
  state.word(4) = active_count;
  state.word(5) = record_count;
  state.word(7) = record_length;
  state.word(9) = -1;
  state.word(12) = record_length;
  write_channel_state(state);
  return Status::ok;
}

Status OOPTCT(std::string_view coverage, std::string_view extra_table, std::int32_t record_count,
              std::int32_t record_length) {
  ChannelState state{.coverage = std::string(coverage), .kind = StateKind::tic};
  state.names[name_slot(NameSlot::a)] = extra_table;
  // Tics have a single count, which fills all three count words.
  state.word(3) = record_count;
  state.word(4) = record_count;
  state.word(5) = record_count;
  state.word(7) = record_length;
  state.word(9) = -1;
  write_channel_state(state);
  return Status::ok;
}

Status OOPEND(std::string_view coverage, std::string_view subclass, StateKind kind) {
  const auto path = channel_state_file(coverage);
  std::error_code unknown;
  if (!std::filesystem::exists(path, unknown)) return Status::ok;
  auto file = VOPEN(path, FileAccess::update);
  if (!file) return Status::failed;
  // The subclass is compared for every kind here. Kinds without one are stored with a blank
  // subclass, so their callers must pass blanks or nothing to find the record.
  if (const auto number = find_record(*file, kind, true, padded_subclass(subclass))) {
    if (VDELR(*file, *number) != Status::ok) return Status::failed;
  }
  return file.close();
}

}  // namespace zor::channels
