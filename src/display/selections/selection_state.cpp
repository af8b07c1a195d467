/*
 * Keeps one set of features current in `selcmn`, as counts, a bitmap and a scan position, and
 * moves sets between that state and the slots of the scratch selection file. SELRD2 and SELMEM
 * look a set up by key, class, subclass and set number and load its bitmap; SELRD2 records a set
 * it does not find, while SELMEM goes on with no selection active. QSELCT and SELNXT then answer
 * from the bitmap in memory, and SELWRT carries changes made there back to the file.
 */
#include "display/selections/selection_state.h"

#include <utility>

#include "display/selections/group_rules.h"
#include "display/selections/sort_orders.h"
#include "display/selections/window_restriction.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkbase/strings.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::drawing::selections {
namespace {

/// What the scratch selection file says it holds.
constexpr std::int32_t scratch_file_code = -1;

std::int32_t class_code(FeatureClass feature_class) {
  return static_cast<std::int32_t>(feature_class);
}

bool has_subclass(std::int32_t selection_class) {
  return has_subclasses(FeatureClass{absolute_class(selection_class)});
}

}  // namespace

// Reads into a fresh bitmap and swaps it in afterwards, so the current one is not half
// overwritten. `state.scratch` must be open; the counts are left to the caller.
void read_slot_bitmap(std::int32_t slot, std::string_view failure) {
  auto& state = selcmn();
  auto bitmap = BITCRE();
  if (BITRDR(*state.scratch, bitmap_record(slot), *bitmap) != RecordStatus::ok) {
    FATAL("%1%", failure);
  }
  state.bitmap = std::move(bitmap);
}

bool open_scratch_file(CreationReport report) {
  auto& state = selcmn();
  if (state.scratch) return true;
  state.scratch_name = SCRNAM();
  state.scratch = VCREAT(state.scratch_name, scratch_file_code);
  if (state.scratch) return true;
  if (report == CreationReport::always || state.messages_on) {
    NONFTL("Cannot create temporary selection file.");
  }
  state.scratch_name.clear();
  return false;
}

void delete_scratch_file() {
  auto& state = selcmn();
  if (!state.scratch) return;
  static_cast<void>(state.scratch.close());
  static_cast<void>(VDELET(state.scratch_name));
}

// Leaves the subclass, `current_slot`, the bitmap and the `active` flag alone; SELCL1 resets that
// flag itself.
void clear_current_set() {
  auto& current = selcmn().current;
  current.key.clear();
  current.feature_class = FeatureClass::table;
  current.counts = {};
  current.set_number = 0;
}

namespace {

/// The current set all selected (`total` >= 0) or none, as a set never recorded starts.
void start_new_set(std::int32_t total) {
  auto& state = selcmn();
  static_cast<void>(BITCLR(*state.bitmap));
  if (total < 0) {
    state.current.counts = {0, 0};
    return;
  }
  state.current.counts = {total, total};
  // BITNOT turns on bits past the total too. For a total of 9 the counts are 9 of 9 while bit 10
  // is also on, so a walk has to stop at the total.
  static_cast<void>(BITNOT(*state.bitmap));
}

/// With an active sort, a wholly selected set reports one more than its total.
void apply_sort_to_record(std::int32_t selection_class) {
  // Here 9 of 9 becomes 10 of 9, while 5 of 9 stays. SELRD2 calls this after SELWRT, so a newly
  // recorded header holds the plain counts.
  auto& state = selcmn();
  const auto sort =
      APSSEK(state.current.key, absolute_class(selection_class), state.current.subclass);
  state.sorted = sort.active;
  if (state.sorted && state.current.counts.selected == state.current.counts.total) {
    state.current.counts.selected = state.current.counts.total + 1;
  }
}

bool is_current_set(std::string_view key, std::int32_t selection_class, std::string_view subclass) {
  const auto& state = selcmn();
  const auto current_class = class_code(state.current.feature_class);
  // The set number compared is the one in force now, so changing `state.set_number` makes the same
  // key and class a different set.
  return state.current.key == key && absolute_class(selection_class) == current_class &&
         state.set_number == state.current.set_number &&
         (!has_subclass(current_class) ||
          equal_ignoring_case(trim_right(subclass), trim_right(state.current.subclass)));
}

/// The recorded set of the key, or everything selected and no selection active.
bool reload(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  auto& state = selcmn();
  // A successful SELSEK also points `current_slot` at the slot it found, which the bitmap read
  // below relies on.
  const auto found = state.scratch
                         ? SELSEK(name, FeatureClass{selection_class}, subclass, state.set_number)
                         : std::nullopt;
  state.current.counts = found.value_or(SelectionCounts{});
  state.active = found.has_value();
  if (found) {
    read_slot_bitmap(state.current_slot, "CANNOT READ BITMAP FILE (SELMEM)");
  } else {
    static_cast<void>(BITCLR(*state.bitmap));
    static_cast<void>(BITNOT(*state.bitmap));
  }
  return found.has_value();
}

}  // namespace

SelectionHooks& selection_hooks() {
  static SelectionHooks hooks;
  return hooks;
}

void SELINI() {
  // A state started again without its end would leave its scratch file behind.
  delete_scratch_file();
  // Comes after the delete, which needs the handle and name that this assignment drops.
  selcmn() = SelectionState{};
  GBYINI();
  APSINI();
}

void SELEND() {
  auto& state = selcmn();
  delete_scratch_file();
  static_cast<void>(state.bitmap.close());
  GBYEND();
  APSEND();
}

void SELGAG(std::int32_t flag) { selcmn().messages_on = flag == 0; }

void SELOPR(std::int32_t code) { selcmn().last_operator = code; }

bool QSELCT(std::int32_t feature) {
  const auto& state = selcmn();
  return !state.active || BITGET(*state.bitmap, feature);
}

// Goes on from `scan_position`. An unsorted walk that ends sets it back to 1, so a further call
// starts over.
std::int32_t SELNXT() {
  auto& state = selcmn();
  std::int32_t next = 0;
  if (state.sorted) {
    for (auto sorted = APSGET();; sorted = APSGET()) {
      // The sort order may hold unselected records, which are passed over here.
      if (sorted.end || sorted.record < 1) return 0;
      if (BITGET(*state.bitmap, sorted.record)) {
        next = sorted.record;
        break;
      }
    }
  } else {
    next = BITNXT(*state.bitmap, state.scan_position);
    // In a set filled by BITNOT, the bit after feature 9 of 9 is 10, and this ends the walk. With
    // no active selection the total may be 0, which would end it at once, so the test is skipped.
    if (state.active && next > state.current.counts.total) next = 0;
  }
  state.scan_position = next + 1;
  return next;
}

void SELWRT() {
  auto& state = selcmn();
  if (!state.scratch || !state.active) return;
  state.current.key = CHRCAS(state.current.key);
  state.current.subclass = CHRCAS(state.current.subclass);
  // With no slots in use, a slot number left from before the sets were cleared is discarded.
  if (state.slot_count < 1) state.current_slot = 1;
  const auto slot = state.current_slot;
  const auto& header = state.current;
  // The slot counts as used once both header and bitmap are written. If a new slot fails,
  // `slot_count` stays and the next new set takes the same number.
  if (VWRITR(*state.scratch, header_record(slot), pack_selection_header(header)) != Status::ok ||
      BITWTR(*state.scratch, bitmap_record(slot), *state.bitmap) != Status::ok) {
    NONFTL("Unable to write selection file %1%", state.scratch_name);
    return;
  }
  state.slot_count = std::max(state.slot_count, slot);
  const auto& hooks = selection_hooks();
  if (hooks.display_lists_active && hooks.display_lists_active() && hooks.sync_display_lists) {
    hooks.sync_display_lists(state.current.key, class_code(state.current.feature_class),
                             state.current.subclass);
  }
}

// Refuses a bad class and opens the file before touching the current set, so a failed call leaves
// that set as it was. `scan_position` is not reset here.
SelectStatus SELRD2(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    std::int32_t total) {
  if (selection_class >= first_invalid_class) {
    NONFTL("Invalid feature class code (SELRD2)");
    return SelectStatus::failed;
  }
  auto& state = selcmn();
  const auto key = selection_key(name, FeatureClass{absolute_class(selection_class)});
  if (!open_scratch_file()) return SelectStatus::failed;
  const auto found = SELSEK(name, FeatureClass{selection_class}, subclass, state.set_number);
  state.active = true;
  state.current.key = key;
  state.current.subclass = std::string(subclass);
  state.current.set_number = state.set_number;
  state.current.feature_class = FeatureClass{selection_class};
  state.window.reset();
  if (found) {
    // A total of zero or more overrides the recorded one: 5 of 9 read with 12 becomes 5 of 12, and
    // with -1 stays 5 of 9.
    state.current.counts = {found->selected, total >= 0 ? total : found->total};
    read_slot_bitmap(state.current_slot, "CANNOT READ BITMAP FOR COVERAGE (SELRD2)");
  } else {
    // A new set goes after the last slot in use and is written at once, so that a later lookup
    // finds it.
    state.current_slot = state.slot_count + 1;
    start_new_set(total);
    SELWRT();
  }
  apply_sort_to_record(selection_class);
  return SelectStatus::ok;
}

SelectionCounts SELMEM(std::string_view name, std::int32_t selection_class,
                       std::string_view subclass) {
  auto& state = selcmn();
  if (selection_class >= first_invalid_class) {
    NONFTL("Invalid feature class code (SELMEM)");
    return state.current.counts;
  }
  const auto absolute = absolute_class(selection_class);
  const auto key = selection_key(name, FeatureClass{absolute});
  const bool same = is_current_set(key, absolute, subclass);
  // The bitmap in memory is reused when it is already what was asked for: the same set whole for a
  // class of 0 or more, or narrowed to the present window for a negative one.
  const bool kept = same && (state.window ? selection_class < 0 && narrowed_to_current_window()
                                          : selection_class >= 0);
  // A set the lookup found keeps its counts even when the window leaves it wholly selected.
  bool found = false;
  if (!kept) {
    // The same set without a window can be narrowed in place. One already narrowed may lack
    // features, so its full bitmap is read back first.
    const bool looked_up = !same || state.window.has_value();
    found = looked_up && reload(name, absolute, subclass);
    const bool recorded = looked_up ? found : state.active;
    if (looked_up) state.window.reset();
    if (selection_class < 0 &&
        narrow_to_window(name, absolute, subclass, recorded) == Narrowing::no_attributes) {
      return {0, 0};
    }
  }
  const auto sort = APSSEK(key, absolute, subclass);
  state.sorted = sort.active;
  if (state.sorted && state.current.counts.selected == state.current.counts.total) {
    // The sort's count serves as the total, since an unrecorded set carries 0 of 0: a sort of 9
    // records gives 10 of 9.
    state.current.counts = {sort.count + 1, sort.count};
  } else if (!state.sorted && !found && !state.active) {
    state.current.counts = {0, 0};
  }
  state.current.key = key;
  state.current.feature_class = FeatureClass{absolute};
  state.current.subclass = std::string(subclass);
  state.current.set_number = state.set_number;
  state.scan_position = 1;
  return state.current.counts;
}

// The bitmap is not saved. Changes that SELWRT has not written are lost once another set is made
// current, because SELRST reads the set back from the file.
SavedSelection SELSAV() {
  const auto& state = selcmn();
  return {.key = state.current.key,
          .selection_class = class_code(state.current.feature_class),
          .set_number = state.set_number,
          .subclass = state.current.subclass,
          .counts = state.current.counts,
          .window = state.window.value_or(Box{}),
          .window_restricted = state.window.has_value(),
          .scan_position = state.scan_position};
}

void SELRST(const SavedSelection& saved) {
  auto& state = selcmn();
  const bool same =
      state.current.key == saved.key &&
      class_code(state.current.feature_class) == absolute_class(saved.selection_class) &&
      state.set_number == saved.set_number &&
      equal_ignoring_case(trim_right(state.current.subclass), trim_right(saved.subclass));
  if (!same) {
    // SELRD2 looks up and records under `state.set_number`, so the saved number has to be in place
    // first.
    state.set_number = saved.set_number;
    static_cast<void>(SELRD2(saved.key, saved.selection_class, saved.subclass, saved.counts.total));
  }
  // These follow SELRD2, which resets the window and may alter the counts.
  state.current.counts = saved.counts;
  state.window = saved.window_restricted ? std::optional(saved.window) : std::nullopt;
  state.scan_position = saved.scan_position;
}

namespace {

/// The class words of the count line, by selection class.
constexpr std::array<std::string_view, 12> class_words = {
    "records",    "points",  "arcs",  "polys", "nodes", "",
    "annotation", "section", "route", "",      "",      "region"};

std::string class_word(std::int32_t selection_class) {
  const auto index = static_cast<std::size_t>(absolute_class(selection_class));
  return padded(index < class_words.size() ? class_words[index] : "", 10);
}

}  // namespace

// A negative total is left out of the line: 5 with -1 reads "5 selected", and -4 with -1 reads
// "ALL but 4 selected".
std::string SELMTX(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                   SelectionCounts counts) {
  const auto word = class_word(selection_class);
  const auto [selected, total] = counts;
  // "ALL but" counts the features left out, which the lowest count has no 32-bit negation for.
  const auto left_out = -static_cast<std::int64_t>(selected);
  if (has_subclass(selection_class)) {
    const auto sub = CHRFLW(trim_right(subclass));
    if (total < 0 && selected >= 0)
      return MESSUB("%1% %2%.%3% : %4% selected.", name, word, sub, selected);
    if (total < 0) return MESSUB("%1% %2%.%3% : ALL but %4% selected.", name, word, sub, left_out);
    if (total == 0 && selected == 0) return MESSUB("%1% %2%.%3% : ALL selected.", name, word, sub);
    return MESSUB("%1% %2%.%3% : %4% of %5% selected.", name, word, sub, selected, total);
  }
  if (total < 0 && selected >= 0) return MESSUB("%1% %2% : %3% selected.", name, word, selected);
  if (total < 0) return MESSUB("%1% %2% : ALL but %3% selected.", name, word, left_out);
  if (total == 0 && selected == 0) return MESSUB("%1% %2% : ALL selected.", name, word);
  return MESSUB("%1% %2% : %3% of %4% selected.", name, word, selected, total);
}

void SELMSG(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            SelectionCounts counts) {
  if (!selcmn().messages_on) return;
  INFORM("%1%", padded(SELMTX(name, selection_class, subclass, counts), 80));
}

}  // namespace zor::drawing::selections
