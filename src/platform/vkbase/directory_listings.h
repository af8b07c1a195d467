// The names in a directory, for looking a name up without regard to case.
//
// A folder of many files is read once and kept for as long as the kernel reports no change to its
// entries. The proof is a watch on the directory itself: every creation, removal and rename in it
// is reported before the call that made it returns, in any process on this machine. Timestamps
// prove nothing, as two changes within one tick of the file system's clock leave the same one.
// Where no such watch holds (file systems shared over a network, or no watch to be had), the
// directory is read for every look-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zor {

/// The entries of one directory, gathered by `spelling_key`.
struct DirectoryNames {
  std::unordered_map<std::string, std::vector<std::string>> by_key;
  std::size_t count = 0;
  /// Whether a name that is not among them is on no entry at all: a listing kept of a directory
  /// whose names keep their case.
  bool complete = false;

  /// Whether `name` is an entry, spelt just so.
  [[nodiscard]] bool holds(const std::string& name) const;

  /// The entries whose key is `key`; none when there are none.
  [[nodiscard]] const std::vector<std::string>& spelt_like(const std::string& key) const;
};

/// What two names that differ only in case, or in a final point, have in common: the name in
/// capitals without its final point ("edg." and "EDG" give "EDG").
[[nodiscard]] std::string spelling_key(std::string_view name);

/// The entries of `directory` ("" is the current one) as they are now; empty when it cannot be
/// read.
[[nodiscard]] std::shared_ptr<const DirectoryNames> directory_names(const std::string& directory);

}  // namespace zor
