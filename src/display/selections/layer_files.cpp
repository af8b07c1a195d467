#include "display/selections/layer_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/selections/group_rules.h"
#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_lists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/layer_sets.h"
#include "display/selections/selection_file.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_listing.h"
#include "platform/vkbase/binary_files.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

constexpr std::size_t name_width = 128;
constexpr std::size_t subclass_width = 16;
/// The highest selection class code: regions.
constexpr std::int32_t last_class = 11;
constexpr std::size_t header_length = 160;
/// Bytes 156 to 159 of a header are not used.
constexpr std::size_t used_header_length = 156;
constexpr std::size_t placeholder_length = 16;
constexpr std::int32_t obsolete_file = 0;
constexpr std::int32_t replace_set_zero = 10;

bool messages_on() { return selection_messages_on(); }

/// A key list owned until it is handed over.
class HeldKeys {
 public:
  explicit HeldKeys(int channel = -1) : channel_(channel) {}
  HeldKeys(HeldKeys&& other) noexcept : channel_(other.release()) {}
  HeldKeys& operator=(HeldKeys&& other) noexcept {
    std::swap(channel_, other.channel_);
    return *this;
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys() {
    if (channel_ >= 0) static_cast<void>(KEYLIST_Destroy(channel_));
  }
  [[nodiscard]] int get() const { return channel_; }
  int release() { return std::exchange(channel_, -1); }

 private:
  int channel_;
};

/// One layer set as a file holds it.
struct LayerPair {
  std::string name;
  std::int32_t selection_class = 0;
  std::int32_t count = 0;
  std::int32_t set_number = 0;
  std::string subclass;
  HeldKeys keys;
};

enum class PairRead { ok, end, damaged };

std::string pack_header(const LayerSelectionList& list) {
  std::string header = padded(list.name, name_width);
  header += SWI4FN(list.selection_class);
  header += SWI4FN(list.count);
  header += SWI4FN(list.set_number);
  header += padded(list.subclass, subclass_width);
  header.append(header_length - header.size(), '\0');
  return header;
}

/// The keys a header's count says its key record holds; none for every key or none.
std::optional<std::int64_t> stored_keys(std::int32_t count) {
  if (count > 0) return count;
  if (count < -1) return -(static_cast<std::int64_t>(count) + 1);
  return std::nullopt;
}

/// Reads the pair at `record`. The file's counts are checked against its records: a key record
/// that holds other than the count's keys, or that is missing, is damage.
/// Whether a text read from a file holds only bytes that a name can hold.
bool is_name_text(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

PairRead read_pair(VFile file, std::int32_t record, LayerPair& pair) {
  std::string header;
  if (VREADR(file, record, header) != RecordStatus::ok || header.empty()) return PairRead::end;
  if (header.size() < used_header_length) return PairRead::damaged;
  const std::string_view bytes(header);
  pair.name = std::string(trim_right(bytes.substr(0, name_width)));
  pair.selection_class = SWI4TN(bytes.substr(128, 4));
  pair.count = SWI4TN(bytes.substr(132, 4));
  pair.set_number = SWI4TN(bytes.substr(136, 4));
  pair.subclass = std::string(trim_right(bytes.substr(140, subclass_width)));
  if (!is_name_text(pair.name) || !is_name_text(pair.subclass) || pair.selection_class < 0 ||
      pair.selection_class > last_class) {
    return PairRead::damaged;
  }
  const auto expected = stored_keys(pair.count);
  if (!expected) {
    pair.keys = HeldKeys(KEYLIST_Create());
    static_cast<void>(pair.count == 0 ? KEYLIST_Empty(pair.keys.get())
                                      : KEYLIST_Universe(pair.keys.get()));
    return PairRead::ok;
  }
  std::string keys;
  if (VREADR(file, record + 1, keys) != RecordStatus::ok ||
      static_cast<std::int64_t>(keys.size()) != 4 * *expected) {
    return PairRead::damaged;
  }
  pair.keys = HeldKeys(KEYLIST_ReadR(file, record + 1));
  if (pair.keys.get() < 0) return PairRead::damaged;
  if (pair.count < -1) static_cast<void>(KEYLIST_Inverse(pair.keys.get()));
  return PairRead::ok;
}

/// The existing list combined with the file's keys by a read option of 3 to 6.
bool combine_with(LayerSelectionList& list, int keys, std::int32_t option) {
  static constexpr std::array<KeySetOperation, 4> operations = {
      KeySetOperation::intersection, KeySetOperation::union_of, KeySetOperation::symmetric,
      KeySetOperation::difference};
  const auto operation = operations[static_cast<std::size_t>(option - 3)];
  int merged = S_KEYLIST_Merge(list.key_list, keys, operation);
  if (merged < 0) return false;
  const bool widens =
      operation == KeySetOperation::union_of || operation == KeySetOperation::symmetric;
  if (widens && list.snapshot >= 0) {
    const int within = S_KEYLIST_Merge(merged, list_at(list.snapshot, "S_LSL_ReadR").key_list,
                                       KeySetOperation::intersection);
    static_cast<void>(KEYLIST_Destroy(merged));
    if (within < 0) return false;
    merged = within;
  }
  static_cast<void>(KEYLIST_Destroy(list.key_list));
  list.key_list = merged;
  list.count = KEYLIST_Count(merged);
  return true;
}

/// Records a pair read from a file by the read option: the list's index, -10 or -2.
std::int32_t apply_pair(LayerPair& pair, std::int32_t option, bool mapping, std::int32_t from,
                        std::int32_t to) {
  if (mapping) {
    if (pair.set_number != from) return -10;
    pair.set_number = to;
  }
  if (option < 0 || (option > 6 && option != replace_set_zero)) {
    MESRTN("S_LSL_ReadR");
    FATAL("Invalid option %1%.", option);
  }
  const auto existing = S_LSL_Find(pair.name, pair.selection_class, pair.subclass, pair.set_number);
  if (option == 0 || existing < 0) {
    const auto made = S_LSL_Create(pair.name, pair.selection_class, pair.subclass, pair.set_number,
                                   pair.keys.get());
    if (made < 0) return -2;
    static_cast<void>(pair.keys.release());
    list_at(made, "S_LSL_ReadR").count = pair.count;
    return made;
  }
  auto& list = list_at(existing, "S_LSL_ReadR");
  if (option == 2) return existing;
  // A set other than 0 that is read back under option 10 replaces its list, as under option 1.
  if (option == 1 || option == replace_set_zero) {
    static_cast<void>(KEYLIST_Destroy(list.key_list));
    list.key_list = pair.keys.release();
    list.count = pair.count;
    return existing;
  }
  return combine_with(list, pair.keys.get(), option) ? existing : -2;
}

/// Every pair of the file, from record 1, or nothing when one of them is damaged. `next` is the
/// record after the one that ended the pairs.
std::optional<std::vector<LayerPair>> read_pairs(VFile file, std::int32_t& next) {
  std::vector<LayerPair> pairs;
  for (std::int32_t record = 1;; record += 2) {
    LayerPair pair;
    const auto read = read_pair(file, record, pair);
    if (read == PairRead::damaged) return std::nullopt;
    if (read == PairRead::end) {
      next = record + 1;
      return pairs;
    }
    pairs.push_back(std::move(pair));
  }
}

void no_sets_read(std::string_view failure, std::string_view path) {
  if (!messages_on()) return;
  NONFTL(failure, path);
  INFORM("No selection sets read. Current selected sets unchanged");
}

/// A selection file opened to read, and its code; none, with the messages, when it does not open
/// or is of the obsolete form. A reader says also that no set was read.
Owned<VFile> open_sets_file(std::string_view path, std::int32_t& code, bool reading) {
  auto file = VOPEN(path, FileAccess::read);
  if (!file) {
    no_sets_read("Unable to open selection file %1%.", path);
    return {};
  }
  code = file_code(*file).value_or(obsolete_file);
  if (code != obsolete_file) return file;
  if (reading) {
    no_sets_read("Selection file %1% is in an obsolete format.", path);
  } else if (messages_on()) {
    NONFTL("Selection file %1% is in an obsolete format.", path);
  }
  return {};
}

MergeMode coverage_mode(std::int32_t option) {
  // Option 10 replaces set 0 alone: the coverage sets of other numbers stay.
  if (option == replace_set_zero) return MergeMode::keep_file;
  return option >= 0 && option <= 5 ? MergeMode{option} : MergeMode::keep_recorded;
}

struct Renumber {
  std::int32_t from;
  std::int32_t to;
};

/// Records the layer sets of a file of code 70001: the number recorded, or nothing when the
/// file is damaged (then nothing has changed) or a set cannot be recorded. `first` becomes the
/// record where the coverage sets begin.
std::optional<std::int32_t> read_layer_sets(VFile file, std::int32_t option,
                                            std::optional<Renumber> renumber, std::int32_t& first) {
  auto pairs = read_pairs(file, first);
  if (!pairs) return std::nullopt;
  if (option == replace_set_zero && !renumber) {
    static_cast<void>(lslclrC(4, "", 0, "", 0));
  } else if (option == 0) {
    static_cast<void>(lslclrC(0, "", 0, "", 0));
  }
  std::int32_t recorded = 0;
  for (auto& pair : *pairs) {
    const auto index = renumber ? apply_pair(pair, option, true, renumber->from, renumber->to)
                                : apply_pair(pair, option, false, 0, 0);
    if (index == -10) continue;
    if (index < 0) return std::nullopt;
    ++recorded;
  }
  return recorded;
}

std::int32_t read_file(std::string_view path, std::int32_t option,
                       std::optional<Renumber> renumber) {
  std::int32_t code = 0;
  auto file = open_sets_file(path, code, true);
  if (!file) return -1;
  std::int32_t pairs_read = 0;
  std::int32_t first = 1;
  if (code == layer_sets_file) {
    const auto recorded = read_layer_sets(*file, option, renumber, first);
    if (!recorded) {
      if (messages_on()) NONFTL("Error occurred restoring selections from file %1%.", path);
      return -1;
    }
    pairs_read = *recorded;
  }
  const auto mode = coverage_mode(option);
  const auto read = renumber ? SELRCM(*file, mode, renumber->from, renumber->to, first)
                             : SELRCH(*file, mode, first);
  if (messages_on()) INFORM("%1% selection set(s) read from %2%", pairs_read + read, path);
  static_cast<void>(file.close());
  return messages_on() ? 0 : read;
}

bool written_as_list(const LayerSelectionList& list) {
  return (list.cross_tile || list.selection_class == table_class) &&
         list.set_number != snapshot_set && list.set_number != operand_set;
}

/// The list a one-layer write or an incremental write takes, when the layer keeps one: its
/// index, -1 when it is a layer of lists without one in the set, -2 when it keeps no lists.
std::int32_t list_of_layer(std::string_view name, std::int32_t selection_class,
                           std::string_view subclass, std::int32_t set_number) {
  std::string key;
  if (selection_class == table_class) {
    const auto managed = managed_table_name(name);
    if (!managed || !object_index_probe(*managed)) return -2;
    key = *managed;
  } else {
    const auto parsed = LIBPRS(name);
    if (parsed.status != 0 || parsed.database.empty()) return -2;
    key = lower(fmt::format("{}.{}.{}", parsed.database, parsed.library, parsed.layer));
  }
  const auto found = S_LSL_Find(key, selection_class, subclass, set_number);
  if (found < 0) return -1;
  return list_at(found, "lslwtsC").cross_tile || selection_class == table_class ? found : -2;
}

/// The pairs of a write, from record 1: their number, or nothing when a write failed.
std::optional<std::int32_t> write_pairs(VFile file, const std::vector<std::int32_t>& lists) {
  std::int32_t record = 1;
  for (const auto index : lists) {
    if (S_LSL_WriteR(file, record, index) != 0) return std::nullopt;
    record += 2;
  }
  return static_cast<std::int32_t>(lists.size());
}

/// The incremental writer's file and the sets it writes at the close.
struct PendingSet {
  std::string name;
  std::int32_t selection_class = 0;
  std::string subclass;
  std::int32_t set_number = 0;
};
struct IncrementalFile {
  Owned<VFile> file;
  std::string path;
  std::int32_t last_record = 0;
  std::vector<PendingSet> pending;
};
IncrementalFile& incremental() {
  static IncrementalFile state;
  return state;
}

/// The line of one layer set in a listing.
std::string listing_line(std::string_view name, std::int32_t selection_class,
                         std::string_view subclass, std::int32_t count) {
  SelectionCounts shown{.selected = count, .total = -1};
  if (count == -1) shown = {.selected = 0, .total = 0};
  if (count < -1) shown.selected = count + 1;
  return SELMTX(name, selection_class, subclass, shown);
}

}  // namespace

std::int32_t S_LSL_WriteR(VFile file, std::int32_t record, std::int32_t index) {
  const auto& list = list_at(index, "S_LSL_WriteR");
  if (VWRITR(file, record, pack_header(list)) != Status::ok) return -1;
  if (stored_keys(list.count)) return KEYLIST_WriteR(file, record + 1, list.key_list) == 0 ? 0 : -1;
  return VWRITR(file, record + 1, std::string(placeholder_length, '\0')) == Status::ok ? 0 : -1;
}

std::int32_t S_LSL_ReadR(VFile file, std::int32_t record, std::int32_t option, bool mapping,
                         std::int32_t from, std::int32_t to) {
  LayerPair pair;
  const auto read = read_pair(file, record, pair);
  if (read == PairRead::end) return -1;
  if (read == PairRead::damaged) return -2;
  return apply_pair(pair, option, mapping, from, to);
}

namespace {

/// The lists a write takes as pairs, and whether the coverage sets follow them; nothing when the
/// layer's name does not resolve.
struct WriteSelection {
  std::vector<std::int32_t> lists;
  bool coverage_sets = true;
};
std::optional<WriteSelection> lists_to_write(WriteOption write, std::string_view name,
                                             std::int32_t selection_class,
                                             std::string_view subclass, std::int32_t c) {
  WriteSelection chosen;
  if (write == WriteOption::everything || write == WriteOption::whole_set) {
    const auto& slots = layer_lists().slots;
    for (std::size_t at = 0; at < slots.size(); ++at) {
      const auto* list = slots[at].get();
      if (list != nullptr && written_as_list(*list) &&
          (write == WriteOption::everything || list->set_number == c)) {
        chosen.lists.push_back(static_cast<std::int32_t>(at));
      }
    }
    return chosen;
  }
  if (selection_class != table_class && LIBPRS(name).status < 0) return std::nullopt;
  const auto set_number =
      write == WriteOption::layer_in_current_set ? VALSEL(SelectionItem::set_number) : c;
  const auto found = list_of_layer(name, selection_class, subclass, set_number);
  if (found >= 0) chosen.lists.push_back(found);
  chosen.coverage_sets = found == -2;
  return chosen;
}

}  // namespace

std::int32_t lslwtsC(std::string_view path, std::int32_t option, std::string_view name,
                     std::int32_t selection_class, std::string_view subclass, std::int32_t c) {
  const auto chosen = lists_to_write(WriteOption{option}, name, selection_class, subclass, c);
  if (!chosen) return -1;
  auto file = replace_v_file(path, layer_sets_file);
  if (!file) {
    if (messages_on()) NONFTL("Unable to create selection file %1%.", path);
    return -1;
  }
  const auto pairs = write_pairs(*file, chosen->lists);
  const auto written = pairs && chosen->coverage_sets
                           ? SELWT3(*file, AppendMode{option}, name, selection_class, subclass, c)
                           : 0;
  if (!pairs || file.close() != Status::ok) {
    static_cast<void>(file.close());
    static_cast<void>(VDELET(path));
    if (messages_on()) NONFTL("Error during write to %1%.\\No selected sets saved.", path);
    return -1;
  }
  if (messages_on()) INFORM("%1% selection set(s) written to %2%", *pairs + written, path);
  return 0;
}

std::int32_t lslrdfC(std::string_view path, std::int32_t option) {
  return read_file(path, option, std::nullopt);
}

std::int32_t lslrdfmrgC(std::string_view path, std::int32_t option, std::int32_t from,
                        std::int32_t to) {
  return read_file(path, option, Renumber{from, to});
}

std::int32_t lslwtl_openC(std::string_view path) {
  auto& state = incremental();
  state = IncrementalFile{};
  state.file = replace_v_file(path, layer_sets_file);
  if (!state.file) {
    if (messages_on()) {
      MESRTN("lslwtl_openC");
      NONFTL("Unable to create selection file %1%.", path);
    }
    return -1;
  }
  state.path = std::string(path);
  return 0;
}

std::int32_t lslwtl_writeC(std::string_view name, std::int32_t selection_class,
                           std::string_view subclass, std::int32_t set_number) {
  auto& state = incremental();
  if (!state.file) return -1;
  const auto found = list_of_layer(name, selection_class, subclass, set_number);
  if (found == -1) return 0;
  if (found >= 0) {
    if (S_LSL_WriteR(*state.file, state.last_record + 1, found) != 0) return -1;
    state.last_record += 2;
    return 0;
  }
  state.pending.push_back({.name = lower(trim_right(name)),
                           .selection_class = selection_class,
                           .subclass = layer_key_text(subclass),
                           .set_number = set_number});
  return 0;
}

std::int32_t lslwtl_closeC() {
  auto& state = incremental();
  if (!state.file) return -1;
  const auto file = *state.file;
  // The deleted record after the pairs is what ends a reader's walk over them.
  const auto separator = state.last_record + 1;
  bool ok = VWRITR(file, separator, std::string(4, '\0')) == Status::ok &&
            VDELR(file, separator) == Status::ok;
  std::int32_t position = separator + 1;
  for (const auto& set : state.pending)
    SELWT4(file, position, set.name, set.selection_class, set.subclass, set.set_number);
  GBYWRT(file);
  ok = state.file.close() == Status::ok && ok;
  state = IncrementalFile{};
  return ok ? 0 : -1;
}

namespace {

/// Pages out the lines of the current set's layer sets: false when the user stopped the listing.
/// `listed` tells whether any line was shown.
bool list_memory(std::int32_t current, bool& listed) {
  for (const auto& slot : layer_lists().slots) {
    if (!slot || slot->set_number != current || !written_as_list(*slot)) continue;
    listed = true;
    if (P23WRT(listing_line(slot->name, slot->selection_class, slot->subclass, slot->count)) !=
        Status::ok) {
      return false;
    }
  }
  return true;
}

/// The same for the pairs of a file; `first` becomes the record where its coverage sets begin.
bool list_pairs(VFile file, std::int32_t current, bool& listed, std::int32_t& first) {
  for (first = 1;; first += 2) {
    LayerPair pair;
    if (read_pair(file, first, pair) != PairRead::ok) break;
    if (pair.set_number != current) continue;
    listed = true;
    if (P23WRT(listing_line(pair.name, pair.selection_class, pair.subclass, pair.count)) !=
        Status::ok) {
      return false;
    }
  }
  first += 1;
  return true;
}

}  // namespace

std::int32_t lsllstC(std::string_view path) {
  const auto current = VALSEL(SelectionItem::set_number);
  bool listed = false;
  if (is_blank(path)) {
    const PagedListing listing;
    if (!list_memory(current, listed)) return 0;
    listed = SELLST2(std::nullopt, 1, HeaderOrder::native) || listed;
    if (!listed) INFORM("There are no subsets defined.");
    return 0;
  }
  std::int32_t code = 0;
  auto file = open_sets_file(path, code, false);
  if (!file) return -1;
  const PagedListing listing;
  std::int32_t first = 1;
  if (code == layer_sets_file && !list_pairs(*file, current, listed, first)) return 0;
  listed = SELLST2(*file, first, HeaderOrder::file) || listed;
  if (!listed) INFORM("There are no subsets defined.");
  return 0;
}

}  // namespace zor::drawing::selections
