// A map from ids to values for the ids of a file, which mostly run from 1 upwards with few gaps:
// those are kept in a table by their number, with a flag for each that tells whether it holds
// a value, so that finding one costs two reads; the others, such as negative or far-off ids, go to
// a hash map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

template <class Value>
class IdMap {
 public:
  /// Makes room for `count` ids.
  void reserve(std::size_t count) {
    expected_ = std::max(expected_, count);
    const std::size_t slots = std::min(expected_, largest_in_table()) + 1;
    table_.reserve(slots);
    held_.reserve(slots);
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool contains(Id id) const { return find(id) != nullptr; }

  /// Null for an id that has no value.
  [[nodiscard]] const Value* find(Id id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < table_.size()) {
      const auto at = static_cast<std::size_t>(id);
      if (holds(at)) return &table_[at];
    }
    if (others_.empty()) return nullptr;
    const auto entry = others_.find(id);
    return entry == others_.end() ? nullptr : &entry->second;
  }
  [[nodiscard]] Value* find(Id id) { return const_cast<Value*>(std::as_const(*this).find(id)); }

  /// The value of `id`, or a value made by default for an id that has none: a slot of the table
  /// without a value holds one, so that this is a single read.
  [[nodiscard]] Value value_or_default(Id id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < table_.size()) {
      return table_[static_cast<std::size_t>(id)];
    }
    const Value* const other = others_.empty() ? nullptr : find(id);
    return other == nullptr ? Value{} : *other;
  }

  /// As `std::unordered_map::try_emplace`: a value that `id` has already stays. Always
  /// inlined: the index calls it for every arc and every side of one, where a call costs about
  /// as much as the lookup itself.
  template <class... Arguments>
  [[gnu::always_inline]] std::pair<Value*, bool> try_emplace(Id id, Arguments&&... arguments) {
    if (Value* found = find(id)) return {found, false};
    ++size_;
    if (id >= 0 && static_cast<std::size_t>(id) <= largest_in_table()) {
      const auto at = static_cast<std::size_t>(id);
      // Ids mostly come in their order, each the next slot of the table.
      if (at == table_.size()) {
        held_.push_back(1);
        return {&table_.emplace_back(std::forward<Arguments>(arguments)...), true};
      }
      if (at > table_.size()) {
        table_.resize(at + 1);
        held_.resize(at + 1);
      }
      held_[at] = 1;
      return {&(table_[at] = Value(std::forward<Arguments>(arguments)...)), true};
    }
    return {&others_.try_emplace(id, std::forward<Arguments>(arguments)...).first->second, true};
  }

  /// Calls `visit(id, value)` for every id that has a value: those of the table in their order,
  /// then the others.
  template <class Visit>
  void for_each(Visit visit) {
    for (std::size_t at = 0; at < table_.size(); ++at) {
      if (holds(at)) visit(static_cast<Id>(at), table_[at]);
    }
    for (auto& [id, value] : others_)
      visit(id, value);
  }

  /// The value of `id`, made first when it has none.
  [[gnu::always_inline]] Value& operator[](Id id) { return *try_emplace(id).first; }

 private:
  // The table reaches ids up to twice the number expected, and a little more for small files.
  [[nodiscard]] std::size_t largest_in_table() const { return 2 * std::max(expected_, size_) + 64; }

  [[nodiscard]] bool holds(std::size_t at) const { return held_[at] != 0; }

  /// A slot without a value holds a value made by default, and its flag in `held_` is clear.
  std::vector<Value> table_;
  std::vector<std::uint8_t> held_;
  std::unordered_map<Id, Value> others_;
  std::size_t expected_ = 0;
  std::size_t size_ = 0;
};

}  // namespace zor::slf
