// One table of variables: names, each owning the handle of its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/state/string_pool.h"
#include "support/text_map.h"

namespace zor::ksl {

/// The group, 0 to 150, in which a name is listed.
[[nodiscard]] int hash_key(std::string_view name);

class NameTable {
 public:
  struct Entry {
    std::string name;
    StringHandle value;
  };

  /// False, and no change, when the name is there already.
  bool hash_add(std::string_view name, StringHandle value);
  /// `StringHandle::none` for a name that is absent.
  [[nodiscard]] StringHandle hash_find(std::string_view name) const;
  [[nodiscard]] std::size_t hash_count() const { return slots_.size(); }

  /// Both release the values.
  void hash_remove(std::string_view name);
  void hash_clear();

  /// In the order of the listings: by `hash_key`, and within a group the newest first.
  [[nodiscard]] std::vector<Entry> entries() const;
  /// The entries that match a wildcard pattern, in the opposite order.
  [[nodiscard]] std::vector<Entry> hash_match(std::string_view pattern) const;

 private:
  struct Slot {
    StringHandle value;
    std::int64_t serial;
  };
  [[nodiscard]] std::vector<Entry> listed(std::string_view pattern) const;

  TextMap<Slot> slots_;
  std::int64_t added_ = 0;
};

}  // namespace zor::ksl
