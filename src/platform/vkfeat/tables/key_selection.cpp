/*
 * Collects the values of the chosen key records in a hash set, then goes through the table once
 * and sets or clears bits by whether a record's value is in the set. All keys are read before the
 * first bit changes, so a failure there leaves the selection alone.
 */
#include "platform/vkfeat/tables/key_selection.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

namespace zor {
namespace {

/// A value as the keys compare it.
std::string key_of(const Record& row, const ItemDescriptor& item) {
  const auto value = DABDEC(row.bytes(), item);
  // Numbers become text too, so one set serves all types: an integer 7 and a floating 7 both give
  // "7".
  return item.is_text() ? std::string(value.text) : fmt::format("{}", value.number);
}

std::optional<std::unordered_set<std::string>> key_values(TableHandle keys,
                                                          const ItemDescriptor& key_item,
                                                          Bitmap chosen) {
  std::unordered_set<std::string> values;
  Record row = DABIBF(keys);
  const auto count = record_count(keys);
  // A result of 0 ends the loop, and bits beyond the last key record are ignored.
  for (auto n = BITNXT(chosen, 1); n != 0 && n <= count; n = BITNXT(chosen, n + 1)) {
    const auto read = DABGET(keys, n, row);
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok) return std::nullopt;
    values.insert(key_of(std::as_const(row), key_item));
  }
  return values;
}

}  // namespace

Status DABKEY(TableHandle table, const ItemDescriptor& item, TableHandle keys,
              const ItemDescriptor& key_item, KeyOperation op, Bitmap selected, Bitmap chosen) {
  const auto values = key_values(keys, key_item, chosen);
  if (!values) return Status::failed;
  Record row = DABIBF(table);
  const auto count = record_count(table);
  for (std::int32_t n = 1; n <= count; ++n) {
    const bool is_selected = BITGET(selected, n);
    // Skips, before the costly read, records whose bit the operation could not change.
    if (op == KeyOperation::add ? is_selected : !is_selected) continue;
    // A record that is deleted or unreadable counts as not keyed: reselect clears its bit,
    // unselect leaves it set.
    const bool keyed = DABGET(table, n, row) == ReadStatus::ok &&
                       values->contains(key_of(std::as_const(row), item));
    if (op == KeyOperation::add && keyed) static_cast<void>(BITSET(selected, n, true));
    if (op == KeyOperation::reselect && !keyed) static_cast<void>(BITSET(selected, n, false));
    if (op == KeyOperation::unselect && keyed) static_cast<void>(BITSET(selected, n, false));
  }
  return Status::ok;
}

}  // namespace zor
