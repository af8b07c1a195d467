// A relate joins tables: from a record, the value of `item` leads to the first record of `table`
// whose `relate_item` equals it. "RELATE//ITEM" then names an item of that record, wherever
// `DABEX2` looks items up; relates can be chained ("AJOIN//ACODE//NAME").
//
// The relates are process-wide, and travel between programs as an environment block.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor {

struct Relate {
  std::string name = {};            ///< Up to 32 characters; kept in upper case.
  std::string table = {};           ///< A table specification (`DABPTH`).
  std::string database = "DABL";    ///< Up to 8 characters.
  std::string item = {};            ///< The key, in the table that the relate starts from.
  std::string relate_item = {};     ///< The key in `table`; up to 32 characters.
  std::string type = "ORDERED";     ///< Up to 8 characters. No type requires `table` to be sorted.
  std::string access = "RO";        ///< "RO" or "RW".
  std::array<int, 2> options = {};  ///< Kept for the database that holds `table`.
  std::string condition = {};       ///< Likewise; up to 320 characters.

  friend bool operator==(const Relate&, const Relate&) = default;
};

/// Forgets all relates.
void reliniC();

/// Defines a relate, in place of any of that name. Fails when the name, the table or an item is
/// blank or a text is too long. The table need not exist yet.
Status relputC(Relate relate);

[[nodiscard]] std::optional<Relate> relgetC(std::string_view name);

/// All relates in the order of definition; valid until they change.
[[nodiscard]] std::span<const Relate> all_relates();

/// Saves all relates as the file `path`, replacing it.
Status relsavC(std::string_view path);

/// Defines the relates saved in the file `path`; none of them if it is damaged.
Status relsetC(std::string_view path);

/// Writes all relates into the open argument file.
void RELSND();

/// Replaces all relates by those that come next in the open argument file. FATAL when that fails.
void RELRCV();

enum class ItemKind {
  missing = 0,
  ordinary = 1,
  redefined = 2,
  related = 3,
  unknown_relate = 4,
  broken_relate = 5,  ///< Its table cannot be opened, or its keys are missing or differ in kind.
};

struct ItemLookup {
  ItemKind kind = ItemKind::missing;
  bool indexed = false;
  ItemDescriptor item = {};

  /// Whether the item was found.
  explicit operator bool() const {
    return kind == ItemKind::ordinary || kind == ItemKind::redefined || kind == ItemKind::related;
  }
  /// The traditional answer: the kind, plus 100 when indexed.
  [[nodiscard]] int code() const { return static_cast<int>(kind) + (indexed ? 100 : 0); }
};

/// Finds an item of the table or, written "RELATE//ITEM", of a related one. `DABDEC` decodes a
/// related item from a record of `table` like any other, for as long as `table` stays open.
[[nodiscard]] ItemLookup DABEX2(TableHandle table, std::string_view item);

/// Switches the "RELATE//ITEM" notation of `DABEX2` off or on. It is on at the start.
void DABXTD(bool follow_relates);

[[nodiscard]] inline ItemLookup dabex2C(TableHandle table, std::string_view item) {
  return DABEX2(table, item);
}

}  // namespace zor
