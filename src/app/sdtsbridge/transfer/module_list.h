// The modules of a transfer as its catalogue modules CATD, CATS and STAT know them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor::sdts {

/// The `record_count` of a catalogue module, which has as many records as the list has entries.
inline constexpr std::int64_t not_counted = -1;

struct ModuleEntry {
  /// The place of its type in the catalogue modules; nothing for a type that has none.
  [[nodiscard]] std::optional<std::size_t> catalog_rank() const;
  /// Whether the aggregate object is `layer`, ignoring case, or a pattern "PREFIX*" that fits it.
  /// An empty aggregate object lies in every layer, and so does every module when `layer` is empty
  /// or begins with "*".
  [[nodiscard]] bool in_layer(std::string_view layer) const;

  std::string name = {};         ///< "LE01"
  std::string type = {};         ///< "LINE"
  std::string description = {};  ///< "Line"

  // CATD
  std::string file =
      {};  ///< From a stranger's catalogue: only `catd_file_path` makes a path of it.
  std::int64_t record = 1;
  bool external = false;     ///< It lies in the master data dictionary.
  int version = 0;           ///< Written as a hundredth of this; read as the whole part of MVER.
  std::string comment = {};  ///< In our transfers, the table that an attribute module came from.

  // CATS
  std::string map = {};
  std::string theme = {};
  std::optional<std::string> aggregate = {};  ///< The layer; absent without a CATS record.
  std::string aggregate_type = "GT";
  std::string domain_comment = {};

  // STAT. From a stranger, these are hints and no more.
  std::int64_t record_count = 0;
  std::int64_t address_count = 0;
};

/// Entries stay in the order of addition and never move.
class ModuleList {
 public:
  ModuleList() = default;
  ModuleList(const ModuleList&) = delete;
  ModuleList& operator=(const ModuleList&) = delete;

  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

  /// Lists a module that has been written, describing its type and upper-casing its comment. One of
  /// that name which is listed already is reported and stays as it is.
  const ModuleEntry& add_mod_entry(ModuleEntry entry);
  /// Appends an entry that has only its name, for the catalogue readers to fill.
  ModuleEntry& new_mod_entry(std::string name);
  void clear();

  /// The entry of exactly that name. Here and below, null when there is none.
  [[nodiscard]] ModuleEntry* named(std::string_view name);
  [[nodiscard]] const ModuleEntry* named(std::string_view name) const;
  /// The entry of that name, else the first whose name begins with it.
  [[nodiscard]] const ModuleEntry* find_mod_entry(std::string_view start) const;
  /// The first entry of `layer` whose name begins with `start`.
  [[nodiscard]] const ModuleEntry* mod_type_match(std::string_view start,
                                                  std::string_view layer) const;
  /// The first entry whose CATD comment is `comment`.
  [[nodiscard]] const ModuleEntry* find_mod_comment(std::string_view comment) const;
  /// That entry's name; empty when there is none.
  [[nodiscard]] std::string_view find_comt_rec(std::string_view comment) const;

  /// All entries whose names begin with `start`.
  [[nodiscard]] std::vector<const ModuleEntry*> with_prefix(std::string_view start) const;

  /// The entries in the order of the catalogue modules. One of a type that has no place in that
  /// order is reported and left out.
  [[nodiscard]] std::vector<const ModuleEntry*> order_mod_list() const;

 private:
  std::deque<ModuleEntry> entries_;
  std::map<std::string, ModuleEntry*, std::less<>> by_name_;
};

/// For checking: print to standard output.
void print_mod_entry(const ModuleEntry& entry);
void print_mod_list(std::span<const ModuleEntry* const> entries);

}  // namespace zor::sdts
