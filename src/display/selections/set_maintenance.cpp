/*
 * Drops, copies and replaces recorded sets, and hands out copies of their bitmaps. The work goes
 * through the shared state of `selcmn`: a lookup moves `current_slot` and SELRD2 replaces the
 * current set, so functions that must not disturb these put them back or take a copy first. Sets
 * are addressed by the set number in force, which SELCPY switches for each half of its work.
 */
#include "display/selections/set_maintenance.h"

#include <string>
#include <utility>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/libraries/managed_database.h"

namespace zor::drawing::selections {
namespace {

std::int32_t class_code(FeatureClass feature_class) {
  return static_cast<std::int32_t>(feature_class);
}

/// Tells the managed database that the sets of a positive set number went.
void release(std::int32_t set_number) {
  if (set_number > 0) QLQREL(set_number);
}

/// Drops every slot whose header `doomed` picks.
void drop_slots(auto doomed) {
  auto& state = selcmn();
  // `slot_count` is not lowered and the other slots keep their numbers, so the loop passes over
  // slots without a header.
  for (std::int32_t slot = 1; slot <= state.slot_count; ++slot) {
    const auto header = recorded_header(slot, "(SELCLC)");
    if (!header || !doomed(*header)) continue;
    delete_slot(slot);
    release(header->set_number);
  }
}

/// Runs `body` under another set number, which is put back after.
void under_set_number(std::int32_t set_number, auto body) {
  auto& state = selcmn();
  const auto before = std::exchange(state.set_number, set_number);
  // A `return` in `body` leaves just the lambda, so the old number is still put back; SELCPY
  // relies on this for its early exits.
  body();
  state.set_number = before;
}

bool is_current_class(std::string_view key, std::int32_t selection_class,
                      std::string_view subclass) {
  const auto& current = selcmn().current;
  return trim_right(key) == current.key && selection_class == class_code(current.feature_class) &&
         (!has_subclasses(FeatureClass{absolute_class(selection_class)}) ||
          equal_ignoring_case(trim_right(subclass), trim_right(current.subclass)));
}

}  // namespace

void SELCLR() {
  auto& state = selcmn();
  delete_scratch_file();
  state.current.feature_class = FeatureClass::table;
  state.slot_count = 0;
  state.current.key.clear();
  state.current.counts = {};
  state.window.reset();
  static_cast<void>(BITCLR(*state.bitmap));
  static_cast<void>(BITNOT(*state.bitmap));
  QLQREL(-1);
}

DropStatus SELCL1(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  auto& state = selcmn();
  if (!state.scratch) return DropStatus::ok;
  if (selection_class >= first_invalid_class) {
    NONFTL("Invalid feature class code (SELCL1)");
    return DropStatus::ok;
  }
  const auto key = selection_key(name, FeatureClass{absolute_class(selection_class)});
  // SELSEK moves `current_slot` to the set it finds. Unless the current set itself went, the old
  // slot is put back: with slot 2 current and slot 5 dropped, a later SELWRT must write to 2.
  const auto remembered = state.current_slot;
  const auto found = SELSEK(name, FeatureClass{selection_class}, subclass, state.set_number);
  if (found) {
    delete_slot(state.current_slot);
    release(state.set_number);
  }
  if (is_current_class(key, selection_class, subclass)) {
    clear_current_set();
    state.active = false;
  } else {
    state.current_slot = remembered;
  }
  return found ? DropStatus::ok : DropStatus::not_recorded;
}

void SELCLC(std::string_view name) {
  clear_current_set();
  if (!selcmn().scratch || trim(name).empty()) return;
  // Brings the name into the form of recorded keys, since the comparison below is exact. Class,
  // subclass and set number play no part in it.
  const auto name_key = CHRCAS(ANAME(name, PathCode::directory));
  const auto key = recorded_key(name_key);
  drop_slots([&](const SelectionHeader& header) { return header.key == key; });
}

void SELCLS(std::int32_t set_number) {
  if (!selcmn().scratch) return;
  // The current set is cleared whatever its own set number.
  clear_current_set();
  drop_slots([&](const SelectionHeader& header) { return header.set_number == set_number; });
}

void SELCPY(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            std::int32_t from, std::int32_t to) {
  auto& state = selcmn();
  std::optional<SelectionCounts> source;
  under_set_number(from, [&] {
    if (!state.scratch) return;
    // Looked up first because SELRD2 would record a missing set instead of reporting it. The total
    // of -1 then keeps the recorded total.
    source = SELSEK(name, FeatureClass{selection_class}, subclass, from);
    if (source && SELRD2(name, selection_class, subclass, -1) != SelectStatus::ok) source.reset();
    if (source) source = state.current.counts;
  });
  if (!source) {
    // Without a source, the set under the target number is dropped as well.
    under_set_number(to, [&] { static_cast<void>(SELCL1(name, selection_class, subclass)); });
    return;
  }
  Owned<Bitmap> copy;
  // SELRD2 for the target replaces the contents of `state.bitmap`, so the source's features are
  // set aside first.
  if (source->selected > 0) {
    copy = BITCRE();
    static_cast<void>(BITCPY(*state.bitmap, *copy));
  }
  under_set_number(to, [&] {
    if (SELRD2(name, selection_class, subclass, -1) != SelectStatus::ok) return;
    if (source->selected != 0) {
      if (copy) static_cast<void>(BITCPY(*copy, *state.bitmap));
    } else if (state.current.counts.selected == 0 && state.current.counts.total == source->total) {
      // With no sort active, copying 0 of 9 to a new target finds 0 of 0 there and writes 0 of 9;
      // a second copy finds 0 of 9 and has nothing to write.
      return;
    } else {
      static_cast<void>(BITCLR(*state.bitmap));
    }
    state.current.counts = *source;
    SELWRT();
  });
}

void SELUBM(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            Bitmap chosen, SelectionCounts counts) {
  static_cast<void>(SELRD2(name, selection_class, subclass, counts.total));
  auto& state = selcmn();
  // SELRD2 has made the slot and key current; its bitmap and counts are now overwritten. The
  // counts are stored as given and must fit the bitmap, since SELNXT stops at the total.
  static_cast<void>(BITCPY(chosen, *state.bitmap));
  state.current.counts = counts;
  SELWRT();
  SELOPR(6);
}

SetBitmap RBMLM0(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  if (selection_class >= first_invalid_class) {
    NONFTL("Invalid feature class code (RBMLM0)");
    return {};
  }
  auto& state = selcmn();
  const auto key = selection_key(name, FeatureClass{absolute_class(selection_class)});
  // Blanks that pad a sub-name are no part of it.
  const auto sub = CHRCAS(trim_right(subclass));
  if (!open_scratch_file()) return {};
  SetBitmap result{.bitmap = BITCRE(), .status = SelectStatus::ok};
  const auto& current = state.current;
  // The bitmap in memory serves if it is the whole set: a window would have narrowed it, and a
  // total of 0 may belong to a set never recorded.
  if (current.key == key && class_code(current.feature_class) == selection_class &&
      current.set_number == state.set_number && !state.window && current.counts.total != 0 &&
      CHRCAS(trim_right(current.subclass)) == sub) {
    static_cast<void>(BITCPY(*state.bitmap, *result.bitmap));
    return result;
  }
  const auto remembered = state.current_slot;
  if (SELSEK(name, FeatureClass{selection_class}, subclass, state.set_number)) {
    if (BITRDR(*state.scratch, bitmap_record(state.current_slot), *result.bitmap) !=
        RecordStatus::ok) {
      FATAL("CANNOT READ BITMAP FOR KEYFILE (RBMLM0)");
    }
  } else {
    static_cast<void>(BITNOT(*result.bitmap));
  }
  // The lookup may have moved the slot, and a later SELWRT of the current set must not write over
  // the set read here.
  state.current_slot = remembered;
  return result;
}

}  // namespace zor::drawing::selections
