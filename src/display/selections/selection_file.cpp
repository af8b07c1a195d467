/*
 * Saves the recorded selected sets from the scratch file to selection files, and reads such files
 * back into a new scratch file. In both directions a set takes three records: a header, a bitmap
 * and an empty one. Writers pick slots by a test or by name, and all of them end in write_set.
 * Readers check each set against its coverage or table, fill the new slots from 1 on, and then
 * merge in the sets recorded before, as the mode says. The scratch file, slot count and current
 * set are shared through selcmn(), so a read first puts the old scratch file aside and puts it
 * back if no new one can be opened.
 */
#include "display/selections/selection_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "display/selections/feature_counts.h"
#include "display/selections/group_rules.h"
#include "display/selections/layer_files.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

/// What a selection file of coverage sets, or of layer sets first, says it holds.
constexpr std::int32_t coverage_form = -1;
// read_file gives a file with this code to the layer reader instead of reading the sets itself.
constexpr std::int32_t layer_form = 70001;
constexpr std::int32_t obsolete_form = 0;
/// The words of a selection file's headers.
constexpr std::endian file_order = std::endian::big;

bool messages_on() { return selcmn().messages_on; }

/// Writes a set at records `at` to `at` + 2 of `file`: false, with a message, when its bitmap
/// cannot be copied.
bool write_set(VFile file, std::int32_t at, SelectionHeader header, std::int32_t slot) {
  auto& state = selcmn();
  const auto bitmap = BITCRE();
  // The file holds keys as WIN2UNIX gives them, and read_sets turns them back. The header is a
  // copy, so the caller's key stays as it was.
  header.key = WIN2UNIX(header.key);
  // The bitmap is read before anything is written, so a failure here leaves no header without its
  // bitmap in the file.
  if (BITRDR(*state.scratch, bitmap_record(slot), *bitmap) != RecordStatus::ok) {
    NONFTL("Unable to read the selected set of %1% from %2%", header.key, state.scratch_name);
    return false;
  }
  if (VWRITR(file, at, pack_selection_header(header, file_order)) != Status::ok ||
      BITWTR(file, at + 1, *bitmap) != Status::ok || VWRITR(file, at + 2, "") != Status::ok) {
    NONFTL("Unable to write the selected set of %1%", header.key);
    return false;
  }
  return true;
}

/// A slot whose header cannot be read ends the writing; the sets it and the later slots hold
/// would otherwise be lost without a word.
void report_unreadable(std::int32_t slot) {
  NONFTL("Recorded set %1% cannot be read; it and the sets after it are not saved.", slot);
}

/// Writes the slots that `wanted` picks from record `first` on, three records to a set.
std::int32_t write_slots(VFile file, std::int32_t first, auto wanted) {
  auto& state = selcmn();
  std::int32_t written = 0;
  // Without a scratch file there are no recorded sets to write.
  if (!state.scratch) return written;
  for (std::int32_t slot = 1; slot <= state.slot_count; ++slot) {
    const auto recorded = read_recorded_slot(slot);
    if (recorded.state == SlotState::unreadable) {
      report_unreadable(slot);
      break;
    }
    if (recorded.state == SlotState::deleted || !wanted(recorded.header)) continue;
    // The count moves only on success, so the next set reuses the records of one that failed. From
    // record 1 the sets start at 1, 4 and 7; if the second fails, the third goes to 4.
    if (write_set(file, first + 3 * written, recorded.header, slot)) ++written;
  }
  return written;
}

void write_file(std::string_view name, auto wanted) {
  auto file = replace_v_file(name, coverage_form);
  if (!file) {
    NONFTL("Cannot create %1%.\\No selected sets saved.", name);
    return;
  }
  const auto written = write_slots(*file, 1, wanted);
  // Only this count is silenced by messages_on; failures are reported either way.
  if (messages_on()) INFORM("%1% selected set(s) written to %2%", written, name);
  GBYWRT(*file);
  if (file.close() != Status::ok) NONFTL("Unable to write %1%", name);
}

// A set that is unreadable ends the walk over a layer's tiles, while one that is merely not
// written lets it go on.
enum class Outcome { written, not_written, unreadable };

/// Writes the recorded set of a coverage or table under a set number at `at`.
Outcome write_recorded(VFile file, std::int32_t at, std::string_view name,
                       std::int32_t selection_class, std::string_view subclass,
                       std::int32_t set_number) {
  auto& state = selcmn();
  // SELSEK finds the set by making its slot current. The slot number is taken from there and the
  // former one put back before any return, so the caller's current set does not move.
  const auto remembered = state.current_slot;
  const bool found = SELSEK(name, FeatureClass{selection_class}, subclass, set_number).has_value();
  const auto slot = std::exchange(state.current_slot, remembered);
  if (!found) return Outcome::not_written;
  const auto recorded = read_recorded_slot(slot);
  if (recorded.state == SlotState::unreadable) {
    report_unreadable(slot);
    return Outcome::unreadable;
  }
  return recorded.state == SlotState::recorded && write_set(file, at, recorded.header, slot)
             ? Outcome::written
             : Outcome::not_written;
}

/// Writes the recorded sets of a name under a set number from record `at` on, three records to a
/// set: of a map-library layer, the set of each of its tiles. The number of sets written.
std::int32_t write_named(VFile file, std::int32_t at, std::string_view name,
                         std::int32_t selection_class, std::string_view subclass,
                         std::int32_t set_number) {
  if (!selcmn().scratch) return 0;
  // Class 0 is a table and has no tiles, so the library is asked only about the other classes. An
  // answer of 1 means a single set, 0 a layer to walk tile by tile, and any other value writes
  // nothing.
  const auto library = selection_class == 0 ? 1 : libstaC(name);
  if (library == 1) {
    const auto outcome = write_recorded(file, at, name, selection_class, subclass, set_number);
    return outcome == Outcome::written ? 1 : 0;
  }
  if (library != 0) return 0;
  std::int32_t written = 0;
  for (std::string tile; libnxtC(tile) == 0;) {
    // The position follows the sets written and not the tiles visited, so tiles without a set
    // leave no gap.
    const auto outcome =
        write_recorded(file, at + 3 * written, tile, selection_class, subclass, set_number);
    if (outcome == Outcome::unreadable) break;
    if (outcome == Outcome::written) ++written;
  }
  // Reached after the break too, so a walk that was begun is ended in both cases.
  libendC();
  return written;
}

}  // namespace

void SELWTF(std::string_view file) {
  write_file(file, [](const SelectionHeader&) { return true; });
}

void SELWTS(std::string_view file) {
  const auto set_number = selcmn().set_number;
  write_file(file, [&](const SelectionHeader& header) { return header.set_number == set_number; });
}

// Appends sets to an open file behind whatever it already holds and returns how many were written.
// The file stays open for the caller.
std::int32_t SELWT3(VFile file, AppendMode mode, std::string_view name,
                    std::int32_t selection_class, std::string_view subclass,
                    std::int32_t set_number) {
  // A record is written only to learn its number and is then deleted, which leaves a gap that
  // stops a reader of the earlier sets. If it gets number 7, the new sets begin at record 8.
  static_cast<void>(VWRITE(file, std::string(4, '\0')));
  const auto separator = VNREC(file);
  static_cast<void>(VDELR(file, separator));
  std::int32_t written = 0;
  if (mode == AppendMode::all || mode == AppendMode::all_of_set) {
    written = write_slots(file, separator + 1, [&](const SelectionHeader& header) {
      return mode == AppendMode::all || header.set_number == set_number;
    });
    GBYWRT(file);
    return written;
  }
  // In this mode the set number passed in is ignored in favour of the current one.
  const auto number = mode == AppendMode::named_in_current_set ? selcmn().set_number : set_number;
  return write_named(file, separator + 1, name, selection_class, subclass, number);
}

void SELWT4(VFile file, std::int32_t& position, std::string_view name, std::int32_t selection_class,
            std::string_view subclass, std::int32_t set_number) {
  // Records count from 1, so a lower position cannot be written to. After two sets written from
  // position 7, the caller's position is 13.
  if (!file || position < 1) return;
  // A set not written leaves no hole, which would end a reader's walk.
  position += 3 * write_named(file, position, name, selection_class, subclass, set_number);
}

void SELUBF(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            std::string_view file, Bitmap chosen, SelectionCounts counts) {
  // The chosen bitmap has to be recorded first, since SELWTF writes what is recorded. That is
  // every recorded set, not just this one.
  SELUBM(name, selection_class, subclass, chosen, counts);
  auto& state = selcmn();
  // Keeps the count of written sets from being shown; the setting is put back afterwards, whatever
  // it was.
  const auto before = std::exchange(state.messages_on, false);
  SELWTF(file);
  state.messages_on = before;
}

namespace {

/// The class names of the readers' warnings, by class.
constexpr std::array<std::string_view, 12> class_names = {"DABL",  "POINT", "LINE",   "POLYGON",
                                                          "NODE",  "TIC",   "ANNO",   "SECTION",
                                                          "ROUTE", "LINK",  "COGOPT", "REGION"};

std::string_view class_name(std::int32_t selection_class) {
  // A negative class becomes a very large index in the conversion, so the one comparison below
  // covers both ends and yields an empty name.
  const auto index = static_cast<std::size_t>(selection_class);
  return index < class_names.size() ? class_names[index] : "";
}

void warn(std::string_view form, auto... values) {
  if (messages_on()) WARN(form, values...);
}

bool table_fits(const SelectionHeader& header) {
  const auto table = DABPTH(header.key);
  // A table that no longer exists is passed over without a warning, as fits does for a coverage.
  if (DABEXF(table) == TableExistence::none) return false;
  const auto open = DABOPN(table);
  if (!open) {
    warn("Could not open DABL file %1%.", header.key);
    return false;
  }
  // The bitmap has one bit for each record, so a table that has gained or lost records no longer
  // matches it.
  if (record_count(*open) != header.counts.total) {
    warn("Feature count mismatch on DABL file %1%", header.key);
    return false;
  }
  return true;
}

/// Whether a set read from a file still describes its coverage or table.
bool fits(const SelectionHeader& header) {
  const auto selection_class = static_cast<std::int32_t>(header.feature_class);
  const auto [selected, total] = header.counts;
  // Checked before anything is looked up, so the class is within the range of class_names and the
  // counts make sense for the code that follows.
  if (selection_class < 0 || selection_class > 11 || selected < 0 || selected > total) {
    warn("Feature count mismatch in %1% cover %2%.", class_name(selection_class), header.key);
    return false;
  }
  if (selection_class == 0) return table_fits(header);
  if (!CEXIST(header.key)) return false;
  const auto count = feature_count(header.key, selection_class, header.subclass);
  // There is nothing to count the features from, so the set is accepted on its header alone.
  if (!count && count.error() == CountFailure::no_source) return true;
  if (!count && count.error() == CountFailure::node_gap) {
    warn("Cover %1% does not have sequential node numbers.", header.key);
    return false;
  }
  if (!count) {
    warn("%1% is not a %2% coverage.", header.key, class_name(selection_class));
    return false;
  }
  // A set made for 120 features is refused if the coverage now has 121.
  if (*count != total) {
    warn("Feature count mismatch in %1% cover %2%.", class_name(selection_class), header.key);
    return false;
  }
  return true;
}

// Limits a read to the sets numbered `from` and stores them under `to`; sets with other numbers
// are skipped.
struct Renumbering {
  std::int32_t from;
  std::int32_t to;
};

/// Copies the file's sets that fit into the new scratch file's slots 1 on; the slots filled.
std::int32_t read_sets(VFile file, std::int32_t first, std::optional<Renumbering> renumbering,
                       std::string_view file_name) {
  auto& scratch = selcmn().scratch;
  std::int32_t slots = 0;
  std::string record;
  // The loop moves on three records even when a set is skipped, so a refused set does not upset
  // the reading of the next. The first record that cannot be read ends it.
  for (auto at = first; VREADR(file, at, record) == RecordStatus::ok; at += 3) {
    auto header = unpack_selection_header(record, file_order);
    if (!header) break;
    if (renumbering) {
      if (header->set_number != renumbering->from) continue;
      header->set_number = renumbering->to;
    }
    // Converted before the check, because fits looks the coverage or table up by this key.
    header->key = UNIX2WIN(header->key);
    if (!fits(*header)) continue;
    const auto bitmap = BITCRE();
    const auto slot = slots + 1;
    if (BITRDR(file, at + 1, *bitmap) != RecordStatus::ok) {
      NONFTL("Unable to read the selected set of %1% from %2%", header->key, file_name);
      continue;
    }
    // The scratch file's headers are packed without file_order, unlike those of selection files,
    // so the two kinds of header are not interchangeable.
    if (VWRITR(*scratch, header_record(slot), pack_selection_header(*header)) != Status::ok ||
        BITWTR(*scratch, bitmap_record(slot), *bitmap) != Status::ok) {
      NONFTL("Unable to write selection file %1%", selcmn().scratch_name);
      continue;
    }
    // The slot counts only once both of its records are written; after a failure the next set
    // overwrites it.
    slots = slot;
  }
  return slots;
}

// Two sets match when key, class and set number agree. The subclass matters only for classes that
// have them, and there its case is ignored.
bool same_set(const SelectionHeader& a, const SelectionHeader& b) {
  return a.key == b.key && a.feature_class == b.feature_class && a.set_number == b.set_number &&
         (!has_subclasses(a.feature_class) || equal_ignoring_case(a.subclass, b.subclass));
}

/// `to` becomes `from` XOR `to`.
void exclusive_or(Bitmap from, Bitmap to) {
  // With {1, 2} and {2, 3}, the common part {2} is saved first, `to` grows to {1, 2, 3}, and
  // removing the common part leaves {1, 3}. The copy must come first because BITOR overwrites
  // `to`.
  const auto both = BITCRE();
  static_cast<void>(BITCPY(to, *both));
  static_cast<void>(BITAND(from, *both));
  static_cast<void>(BITOR(from, to));
  static_cast<void>(BITNOT(*both));
  static_cast<void>(BITAND(*both, to));
}

// Holds its own bitmap in memory, so it outlives the scratch file it was read from, which is
// deleted before the merge.
struct OldSet {
  SelectionHeader header;
  Owned<Bitmap> bitmap;
};

// Needs an open scratch file, since the handle is dereferenced without a test.
void write_slot(std::int32_t slot, const SelectionHeader& header, Bitmap bitmap) {
  const auto scratch = *selcmn().scratch;
  if (VWRITR(scratch, header_record(slot), pack_selection_header(header)) != Status::ok ||
      BITWTR(scratch, bitmap_record(slot), bitmap) != Status::ok) {
    NONFTL("Unable to write selection file %1%", selcmn().scratch_name);
  }
}

/// Puts one old set beside the file's `read` sets, as the mode says; `slots` counts the slots.
void merge_one(OldSet& old, std::int32_t read, std::int32_t& slots, MergeMode mode) {
  const auto scratch = *selcmn().scratch;
  std::optional<std::int32_t> match;
  // Only the slots filled from the file are searched. Old sets added behind them are not compared
  // with each other.
  for (std::int32_t slot = 1; slot <= read && !match; ++slot) {
    std::string record;
    if (VREADR(scratch, header_record(slot), record) != RecordStatus::ok) continue;
    const auto header = unpack_selection_header(record);
    if (header && same_set(*header, old.header)) match = slot;
  }
  const bool combines =
      mode == MergeMode::both || mode == MergeMode::either || mode == MergeMode::one_of_them;
  // An old set with no counterpart is added as a new slot in every mode. One with a counterpart is
  // added as well if the mode is none of the five named here.
  if (!match || !(combines || mode == MergeMode::keep_file || mode == MergeMode::keep_recorded)) {
    write_slot(++slots, old.header, *old.bitmap);
    return;
  }
  if (mode == MergeMode::keep_file) return;
  if (mode == MergeMode::keep_recorded) {
    write_slot(*match, old.header, *old.bitmap);
    return;
  }
  const auto merged = BITCRE();
  // If the file's bitmap cannot be read back, its slot is left as it is and the old set is not
  // merged.
  if (BITRDR(scratch, bitmap_record(*match), *merged) != RecordStatus::ok) return;
  if (mode == MergeMode::both) static_cast<void>(BITAND(*old.bitmap, *merged));
  if (mode == MergeMode::either) static_cast<void>(BITOR(*old.bitmap, *merged));
  if (mode == MergeMode::one_of_them) exclusive_or(*old.bitmap, *merged);
  auto header = old.header;
  // The merged bitmap needs a new count. With {1, 2} recorded and {2, 3} in the file, `both` gives
  // 1, `either` 3 and `one_of_them` 2.
  header.counts.selected = BITCNT(*merged, old.header.counts.total);
  write_slot(*match, header, *merged);
}

/// The sets of the scratch file that a read replaces, with their bitmaps.
std::vector<OldSet> old_sets(VFile scratch, std::int32_t slot_count) {
  std::vector<OldSet> sets;
  for (std::int32_t slot = 1; slot <= slot_count; ++slot) {
    std::string record;
    if (VREADR(scratch, header_record(slot), record) != RecordStatus::ok) continue;
    auto header = unpack_selection_header(record);
    auto bitmap = BITCRE();
    // Slots whose header or bitmap cannot be read are left out of the merge without a message.
    if (!header || BITRDR(scratch, bitmap_record(slot), *bitmap) != RecordStatus::ok) continue;
    sets.push_back({std::move(*header), std::move(bitmap)});
  }
  return sets;
}

void forget_current_set() {
  auto& state = selcmn();
  // Reads slot_count, so that must already hold the new number. Slot 1 becomes the current slot,
  // but no set is active until one is chosen.
  state.current_slot = state.slot_count > 0 ? 1 : 0;
  clear_current_set();
  state.set_number = 0;
  state.window.reset();
  state.active = false;
}

// Replaces the scratch file by one that holds the file's sets and, unless the mode is replace, the
// old ones too. Returns the number read from the file, without the merged ones.
std::int32_t read_file_sets(VFile file, MergeMode mode, std::optional<Renumbering> renumbering,
                            std::int32_t first, std::string_view file_name) {
  auto& state = selcmn();
  if (!file) {
    if (messages_on()) NONFTL("Invalid file channel.");
    return 0;
  }
  // A set narrowed to the map window is not what was selected.
  if (state.slot_count > 0 && mode != MergeMode::replace && !state.window) SELWRT();
  // The old file and its name are moved out of the shared state, because open_scratch_file puts
  // the new ones there.
  auto old_scratch = std::exchange(state.scratch, Owned<VFile>{});
  auto old_name = std::exchange(state.scratch_name, std::string{});
  const auto old_count = state.slot_count;
  if (!open_scratch_file(CreationReport::with_messages)) {
    // The sets recorded so far stay, as does their file.
    state.scratch = std::move(old_scratch);
    state.scratch_name = std::move(old_name);
    return 0;
  }
  // The old sets are loaded now, since the next step closes and deletes the file they are in.
  auto merging = old_scratch && mode != MergeMode::replace ? old_sets(*old_scratch, old_count)
                                                           : std::vector<OldSet>{};
  if (old_scratch) {
    static_cast<void>(old_scratch.close());
    static_cast<void>(VDELET(old_name));
  }
  // The file's sets must be in slots 1 to `read` before the merge, because merge_one looks for
  // counterparts only there.
  const auto read = read_sets(file, first, renumbering, file_name);
  GBYRD(file);
  auto slots = read;
  for (auto& old : merging)
    merge_one(old, read, slots, mode);
  // Set only after the merge has added its slots, and before forget_current_set, which depends on
  // it.
  state.slot_count = slots;
  forget_current_set();
  return read;
}

void read_file(std::string_view name, MergeMode mode, std::optional<Renumbering> renumbering) {
  auto file = VOPEN(name, FileAccess::read);
  if (!file) {
    if (messages_on()) {
      NONFTL("Cannot open %1%./&No selected sets read. Current selected sets unchanged", name);
    }
    return;
  }
  // The code decides the route: obsolete files are refused, layer files are passed on, and any
  // other code is read as coverage sets.
  const auto code = file_code(*file);
  if (code == obsolete_form) {
    if (messages_on()) {
      NONFTL("Selection file %1% is in an obsolete format.  Current selected sets unchanged", name);
    }
    return;
  }
  if (code == layer_form) {
    // Closed first, because the layer reader is given the name and not this open file.
    static_cast<void>(file.close());
    const auto mode_code = static_cast<std::int32_t>(mode);
    static_cast<void>(renumbering ? lslrdfmrgC(name, mode_code, renumbering->from, renumbering->to)
                                  : lslrdfC(name, mode_code));
    return;
  }
  const auto read = read_file_sets(*file, mode, renumbering, 1, name);
  static_cast<void>(file.close());
  if (messages_on()) INFORM("%1% selected set(s) read from %2%", read, name);
}

}  // namespace

// Reads from a file the caller has already opened, beginning at record `first`. The file code is
// not looked at and the file is left open, unlike in SELRDF.
std::int32_t SELRCH(VFile file, MergeMode mode, std::int32_t first) {
  return read_file_sets(file, mode, std::nullopt, first, "");
}

std::int32_t SELRCM(VFile file, MergeMode mode, std::int32_t from, std::int32_t to,
                    std::int32_t first) {
  return read_file_sets(file, mode, Renumbering{from, to}, first, "");
}

void SELRDF(std::string_view file, MergeMode mode) { read_file(file, mode, std::nullopt); }

void SELRDFMRG(std::string_view file, MergeMode mode, std::int32_t from, std::int32_t to) {
  read_file(file, mode, Renumbering{from, to});
}

}  // namespace zor::drawing::selections
