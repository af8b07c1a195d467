/*
 * Keeps sort orders in one shared state, each a slice of a common record list, and walks them with
 * a single cursor. APSSEK selects an order and rewinds the cursor; APSGET and, while listing in
 * order, APSNXT then advance it, so a seek has to come first. An order older than its table is
 * dropped during the seek. Removing an order shifts the slices behind it and forgets the selected
 * one.
 */
#include "display/selections/sort_orders.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {
namespace {

// Orders of 3 and 2 records have `first` 0 and 3, so the second covers indexes 3 and 4.
struct Descriptor {
  SortOrder order;
  std::int32_t first = 0;  ///< Index of its first record in `SortState::records`.
  std::int32_t count = 0;
};

/// The orders one after another, their records in one list in the orders' order.
struct SortState {
  std::vector<Descriptor> descriptors;
  std::vector<std::int32_t> records;
  // An index into `descriptors`, so it must be reset whenever an erase moves them.
  std::optional<std::size_t> cached;  ///< The order that `APSSEK` found last.
  std::int32_t cursor = 0;            ///< Index of the record that `APSGET` gives next.
  bool listing_in_order = false;
};

SortState& sorts() {
  static SortState state;
  return state;
}

// The key must match exactly, while the subclass is compared without regard to case or trailing
// blanks.
bool same_order(const SortOrder& order, std::string_view key, std::int32_t selection_class,
                std::string_view subclass) {
  return order.key == key && order.selection_class == selection_class &&
         equal_ignoring_case(trim_right(order.subclass), trim_right(subclass));
}

std::optional<std::size_t> find_order(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass) {
  const auto key = selection_key(name, FeatureClass{selection_class});
  const auto& descriptors = sorts().descriptors;
  const auto found = std::ranges::find_if(descriptors, [&](const Descriptor& descriptor) {
    return same_order(descriptor.order, key, selection_class, subclass);
  });
  if (found == descriptors.end()) return std::nullopt;
  return static_cast<std::size_t>(found - descriptors.begin());
}

TableName table_of(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  if (selection_class == 0) return DABPTH(name);
  return DABCOV(DABZOR(name), FeatureClass{selection_class}, subclass);
}

/// Whether the table was written more than a second after the order was made. A table that
/// cannot be examined leaves the order standing.
bool is_obsolete(const SortOrder& order, const TableName& table) {
  const auto open = DABOPN(table);
  if (!open) return false;
  const auto rows = DABGF0(*open);
  const auto facts = rows ? STATF(*rows) : std::nullopt;
  // An order made at 100 stands for a table modified at 101, since 100 < 100 is false, but not for
  // one modified at 102.
  return facts && order.made < facts->modified - 1;
}

// Inclusive; an empty order gives `first - 1`, so the cursor is past its end at once.
std::int32_t last_index(const Descriptor& descriptor) {
  return descriptor.first + descriptor.count - 1;
}

}  // namespace

void APSINI() { sorts() = SortState{}; }

void APSEND() { APSINI(); }

// Appends without looking for an order of the same class. The search finds the earlier of two, so
// drop the old one with APSCLR before adding its replacement.
void add_sort_order(const SortOrder& order, std::span<const std::int32_t> records) {
  auto& state = sorts();
  Descriptor descriptor{.order = order,
                        .first = static_cast<std::int32_t>(state.records.size()),
                        .count = static_cast<std::int32_t>(records.size())};
  descriptor.order.key = CHRCAS(order.key);
  descriptor.order.subclass = CHRCAS(order.subclass);
  state.descriptors.push_back(std::move(descriptor));
  state.records.insert(state.records.end(), records.begin(), records.end());
}

SortLookup APSSEK(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  auto& state = sorts();
  if (state.descriptors.empty()) return {};
  const auto key = selection_key(name, FeatureClass{selection_class});
  const bool cached = state.cached && same_order(state.descriptors[*state.cached].order, key,
                                                 selection_class, subclass);
  // A failed search also clears the selection, so that APSGET does not go on with the previous
  // order.
  if (!cached) state.cached = find_order(name, selection_class, subclass);
  if (!state.cached) return {};
  const auto& descriptor = state.descriptors[*state.cached];
  // Rewinds even when the same order is sought again.
  state.cursor = descriptor.first;
  // Taken before APSCLR erases the descriptor that the reference points to.
  const SortLookup found{.count = descriptor.count, .active = true};
  const auto table = table_of(name, selection_class, subclass);
  if (!is_obsolete(descriptor.order, table)) return found;
  WARN("Sort on %1% is obsolete", DABFUL(table));
  APSCLR(name, selection_class, subclass);
  // The count with `active` false tells the caller that an order existed but has just been
  // dropped.
  return {.count = found.count, .active = false};
}

SortNext APSGET() {
  auto& state = sorts();
  if (!state.cached) return {};
  const auto& descriptor = state.descriptors[*state.cached];
  if (state.cursor > last_index(descriptor)) return {};
  const auto index = static_cast<std::size_t>(state.cursor++);
  return {.record = state.records[index], .end = false};
}

void APSLST(bool in_sort_order) { sorts().listing_in_order = in_sort_order; }

namespace {

// Here `first` and `last` are 1-based positions in the order, not record numbers, and the shared
// cursor remembers where the last call stopped.
std::int32_t next_in_order(std::int32_t first, std::int32_t last, Bitmap chosen) {
  auto& state = sorts();
  if (!state.cached) return 0;
  const auto& descriptor = state.descriptors[*state.cached];
  const auto position = [&] { return state.cursor - descriptor.first + 1; };
  // Only skips forward: with a slice starting at 10 and `first` 3, the cursor moves to 12.
  if (position() < first) state.cursor = descriptor.first + first - 1;
  while (position() <= last) {
    const auto next = APSGET();
    if (next.end || next.record < 1) return 0;
    // A record that is not chosen still uses up a position of the range.
    if (!chosen || BITGET(chosen, next.record)) return next.record;
  }
  return 0;
}

}  // namespace

std::int32_t APSNXT(std::int32_t first, std::int32_t last, std::int32_t current, Bitmap chosen) {
  if (sorts().listing_in_order) return next_in_order(first, last, chosen);
  // Without a sort order the range is of record numbers: `first` 5 starts at 5 after `current` 0,
  // and at 8 after `current` 7.
  const auto start = std::max(current + 1, first);
  const auto next = chosen ? BITNXT(chosen, start) : start;
  return next == 0 || next > last ? 0 : next;
}

void APSCLR(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  auto& state = sorts();
  if (state.descriptors.empty()) return;
  const auto found = find_order(name, selection_class, subclass);
  if (!found) return;
  // A copy, as its `first` and `count` are still needed after the descriptor is erased.
  const auto removed = state.descriptors[*found];
  const auto begin = state.records.begin() + removed.first;
  state.records.erase(begin, begin + removed.count);
  state.descriptors.erase(state.descriptors.begin() + static_cast<std::ptrdiff_t>(*found));
  // The erased slot now holds the following order. With slices starting at 0, 3 and 5, dropping
  // the second, of 2 records, moves the third to 3.
  for (auto later = *found; later < state.descriptors.size(); ++later) {
    state.descriptors[later].first -= removed.count;
  }
  // The saved index and cursor may now point into another order, so a new APSSEK is needed before
  // reading on.
  state.cached.reset();
  state.cursor = 0;
}

std::int32_t sort_order_count() { return static_cast<std::int32_t>(sorts().descriptors.size()); }

}  // namespace zor::drawing::selections
