// Attribute sort orders: the record numbers of a coverage's class, or of a table, in the order of
// an attribute sort, so that drawing and listing visit selected features in that order. An order
// holds only while its table is unchanged: one whose table was written more than a second after
// it was made is dropped when it is next sought.
//
//   if (const auto order = APSSEK("roads", 2, ""); order.active)
//     for (auto next = APSGET(); !next.end; next = APSGET()) visit(next.record);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"

namespace zor::drawing::selections {

/// One order, as whatever sorts a table adds it.
struct SortOrder {
  std::string key;  ///< The selection key of the coverage or table, in upper case.
  std::int32_t selection_class = 0;
  std::string subclass;
  std::int64_t made = 0;  ///< Seconds since 1970.
};

void APSINI();
/// Forgets every order.
void APSEND();
/// Appends an order of these record numbers.
void add_sort_order(const SortOrder& order, std::span<const std::int32_t> records);

struct SortLookup {
  std::int32_t count = 0;
  bool active = false;
};

/// Makes the order of a class current, its read cursor at its first record; inactive when there is
/// none or it was obsolete ("Sort on %1% is obsolete"), and then removed.
[[nodiscard]] SortLookup APSSEK(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass);

struct SortNext {
  std::int32_t record = -1;
  bool end = true;
};

/// The next record of the current order.
[[nodiscard]] SortNext APSGET();

/// Whether listings take their records in sort order.
void APSLST(bool in_sort_order);

/// The record to list after `current` among `first` to `last` (positions within the order when
/// listing in sort order, else record numbers), those of `chosen` only when it is given; 0 at the
/// end.
[[nodiscard]] std::int32_t APSNXT(std::int32_t first, std::int32_t last, std::int32_t current,
                                  Bitmap chosen);

/// Removes the order of a class, moving the others' records down.
void APSCLR(std::string_view name, std::int32_t selection_class, std::string_view subclass);

/// How many orders there are.
[[nodiscard]] std::int32_t sort_order_count();

}  // namespace zor::drawing::selections
