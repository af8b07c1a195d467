/*
 * Selects features of a layer by matching an item against key values held elsewhere, and widens a
 * selection to whole groups by matching a layer against itself. SELKYL does the matching: it has
 * LSLKEY collect the keys of a library layer into a scratch table, opens the key source, then
 * scans the target layer tile by tile and counts the result. GBYSEL calls SELKYL with one layer on
 * both sides, once or twice. The scan calls LSLSTA, LSLNXT and LSLEND pass no scan handle, so
 * LSLKEY has to finish its scans before SELKYL starts its own.
 */
#include "display/selections/layer_keys.h"

#include <algorithm>
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "display/selections/expression_selection.h"
#include "display/selections/group_rules.h"
#include "display/selections/key_selection.h"
#include "display/selections/layer_bindings.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/libraries/locks/locks.h"

namespace zor::drawing::selections {
namespace {

/// What `libkindC` answers for a managed-database table.
constexpr std::int32_t managed_table_kind = 4;
// SELKYL matches on this name instead of the caller's key item once the keys come from a scratch
// table.
constexpr std::string_view key_item_name = "KEY";
constexpr std::int32_t polygon_class = 3;

/// One key value: a number, or for a character item its text.
using KeyValue = std::variant<double, std::string>;

/// Switches the selection of every tile of a library layer, as a key file of the unselected
/// features needs: 0, or the failing selection's status.
std::int32_t switch_tiles(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass) {
  // A scan that did not start has nothing to end, so this return goes round LSLEND.
  if (const auto started = LSLSTA(name, selection_class, subclass); started != 0) return started;
  static_cast<void>(LSLEQS("", selection_class, subclass, 3));
  std::int32_t status = 0;
  for (std::string tile; status == 0 && LSLNXT(tile) == 0;) {
    if (LSLQSL() == 0) continue;
    // A switch swaps selected and unselected, which is why LSLKEY can undo one run over the tiles
    // with a second one.
    const auto switched = SELSEL(tile, selection_class, subclass, SelectOperator::switch_over, "");
    if (switched.status != ExpressionStatus::ok) {
      MESRTN("LSLKEY");
      NONFTL("Error selecting against coverage %1% - VADEV tile scan terminated.", tile);
      status = static_cast<std::int32_t>(switched.status);
    }
  }
  LSLEND();
  return status;
}

/// The key values of the features of one tile that the take flag picks.
void gather_tile(std::string_view tile, std::int32_t selection_class, std::string_view subclass,
                 std::string_view item, bool take_unselected, std::vector<KeyValue>& values) {
  // A tile whose table does not open, or that lacks the item, is left out with a message and does
  // not end the gathering, so the values may come from only some of the tiles.
  const auto table = DABOAT(tile, FeatureClass{selection_class}, subclass);
  if (!table) {
    WARN("Unable to open FAT in coverage %1%, skipping...", tile);
    return;
  }
  const auto found = DABEXI(*table, item);
  if (!found) {
    NONFTL("Item %1% not found for coverage %2%, skipping...", item, tile);
    return;
  }
  // QSELCT is given a record number but no tile, so the selection of this tile has to be set up
  // before the loop asks about its records.
  static_cast<void>(SELMEM(tile, selection_class, subclass));
  auto row = DABIBF(*table);
  const auto records = record_count(*table);
  // Polygon 1 is the outside world, no feature of the layer; a tile of a layer selected
  // everywhere has no selection active, in which every record would count as selected.
  const int first = selection_class == polygon_class ? 2 : 1;
  for (int record = first; record <= records; ++record) {
    // Equal flags mean the record is on the side not wanted: with `take_unselected` false, a
    // record for which QSELCT answers false is skipped and a selected one is taken.
    if (QSELCT(record) == take_unselected) continue;
    if (DABGET(*table, record, row) != ReadStatus::ok) continue;
    if (found->is_text()) {
      values.emplace_back(std::string(row.text(*found)));
    } else {
      values.emplace_back(row.number(*found));
    }
  }
}

/// Key values in a total order: texts by their characters, numbers by value with -0 as 0, and a
/// value of a damaged field that is no number by its sign, beyond every number, so that sorting
/// and merging stay sound whatever the tables hold.
std::weak_ordering order_of(const KeyValue& a, const KeyValue& b) {
  // Alternative 0 is the number and 1 the text, so 5.0 sorts before "5". Past this line both sides
  // hold the same alternative, which the std::get calls on `b` depend on.
  if (a.index() != b.index()) return a.index() <=> b.index();
  if (const auto* number = std::get_if<double>(&a))
    return std::weak_order(*number, std::get<double>(b));
  return std::get<std::string>(a) <=> std::get<std::string>(b);
}

/// A scratch key table of the sorted distinct values, with the source item's definition.
std::optional<TableName> write_key_table(const ItemDescriptor& source,
                                         std::vector<KeyValue>& values) {
  // std::unique drops only equal neighbours, so the sort must come first and use the same order:
  // 7, 3, 7 becomes 3, 7, 7 and then 3, 7. The caller's vector is changed by this.
  std::ranges::sort(
      values, [](const KeyValue& a, const KeyValue& b) { return std::is_lt(order_of(a, b)); });
  const auto [first, last] = std::ranges::unique(
      values, [](const KeyValue& a, const KeyValue& b) { return std::is_eq(order_of(a, b)); });
  values.erase(first, last);
  const auto name = DABTMP(DABPTH("LSLKEY"));
  // Type, widths and decimals are those of the source item, so that a value read from a tile is
  // encoded here in the form it had there.
  const ItemDefinition key{.name = std::string(key_item_name),
                           .type = source.type,
                           .width = source.width,
                           .output_width = source.output_width,
                           .decimals = source.decimals};
  const auto table = DABDEF(name, std::span(&key, 1));
  if (!table) return std::nullopt;
  const auto item = DABEXI(*table, key_item_name);
  if (!item) return std::nullopt;
  auto row = DABIBF(*table);
  // Records are numbered from 1, and the number only moves on when the value could be encoded,
  // because `||` stops before DABPUT otherwise. With no values the loop does nothing and the empty
  // table still counts as made.
  int number = 0;
  for (const auto& value : values) {
    const auto encoded = std::visit([&](const auto& each) { return row.set(*item, each); }, value);
    if (encoded != EncodeStatus::ok || DABPUT(*table, ++number, row) != Status::ok) {
      return std::nullopt;
    }
  }
  return name;
}

/// The key source's table and bitmap, and what must be undone when they are let go.
struct KeySource {
  Table table;
  Owned<Bitmap> chosen;
  // Above 0 while a managed key table is locked; 0 means there is nothing to unlock.
  std::int32_t lock = 0;
  // Set only when LSLKEY made the key table. It then takes the place of the key name when the
  // table is opened, and the destructor erases it.
  std::optional<TableName> scratch;

  KeySource() = default;
  KeySource(const KeySource&) = delete;
  KeySource& operator=(const KeySource&) = delete;
  KeySource(KeySource&&) = default;
  KeySource& operator=(KeySource&&) = default;
  ~KeySource() {
    // The table and bitmap are let go before the lock is given back and the scratch table erased,
    // so that neither happens while the table is still in use here.
    table = {};
    chosen = {};
    if (lock > 0) unlock_dablC(lock);
    if (scratch) static_cast<void>(DABERS(*scratch));
  }
};

/// Opens the key source: false, with the message, when its table does not open.
bool open_keys(KeySource& source, std::string_view key_name, std::int32_t key_class,
               std::string_view key_subclass) {
  // A class other than 0 means the keys are a coverage's features, so the attribute table and the
  // selection of that class are opened, with neither scan nor lock.
  if (key_class != 0) {
    source.table = DABOAT(key_name, FeatureClass{key_class}, key_subclass);
    if (!source.table) {
      NONFTL("Unable to open key file.");
      return false;
    }
    source.chosen = RBMLM0(key_name, key_class, key_subclass).bitmap;
    return true;
  }
  // The kind of `key_name` does not matter when there is a scratch table, since that table is
  // opened in its place.
  const bool managed = !source.scratch && libkindC(key_name) == managed_table_kind;
  if (managed && LSLSTA(key_name, 0, "") == 0) {
    // One step carries the table's current selection into its records.
    std::string step;
    static_cast<void>(LSLNXT(step));
  }
  source.table = DABOPN(source.scratch ? *source.scratch : DABPTH(key_name));
  if (!source.table) {
    NONFTL("Unable to open key file.");
    if (managed) LSLEND();
    return false;
  }
  source.chosen = RBMLM0(key_name, 0, "").bitmap;
  if (managed) {
    // The lock is taken before the scan ends and is kept in `source`, so it lasts as long as the
    // table is used and is released by the destructor.
    source.lock = lock_dablC(key_name, 1);
    LSLEND();
  }
  return true;
}

}  // namespace

KeyFile LSLKEY(std::string_view name, std::int32_t selection_class, std::string_view subclass,
               std::string_view item, bool unselected) {
  const auto kind = libkindC(name);
  if (kind < 0) return {.status = kind};
  // Status 1 is no failure to SELKYL: it goes on with the layer itself as the key source.
  if (kind == 0 || kind == managed_table_kind) return {.status = 1};
  if (unselected) {
    if (const auto switched = switch_tiles(name, selection_class, subclass); switched != 0) {
      return {.status = switched};
    }
  }
  // The work sits in a lambda so that each early return in it still reaches the switch back below.
  // A direct return from LSLKEY would leave the layer's selection inverted.
  KeyFile made = [&]() -> KeyFile {
    const auto template_coverage = LIBTPL(name);
    const auto first = template_coverage.status == 0
                           ? DABOAT(template_coverage.path, FeatureClass{selection_class}, subclass)
                           : Table{};
    if (!first) {
      NONFTL("Unable to open %1% format coverage!", name);
      return {.status = -4};
    }
    // The item's definition comes from the library's template coverage, so the key table can be
    // defined even when no tile yields a value.
    const auto source = DABEXI(*first, item);
    if (!source) {
      NONFTL("Item %1% not found.", item);
      return {.status = -5};
    }
    if (const auto started = LSLSTA(name, selection_class, subclass); started != 0) {
      return {.status = started};
    }
    std::vector<KeyValue> values;
    for (std::string tile; LSLNXT(tile) == 0;)
      gather_tile(tile, selection_class, subclass, item, false, values);
    LSLEND();
    const auto table = write_key_table(*source, values);
    if (!table) {
      NONFTL("Unable to create scratch layer key file.");
      NONFTL("Are you sure you have write access to %1%?", DABPTH("LSLKEY").directory);
      return {.status = -6};
    }
    return {.status = 0, .table = DABFUL(*table)};
  }();
  // The unselected features were taken as the selected ones of the switched tiles.
  if (unselected) {
    // A failed switch back replaces the status even if the key table was made, because the layer's
    // selection is then not the one the caller had.
    if (const auto back = switch_tiles(name, selection_class, subclass); back != 0) {
      made.status = back;
    }
  }
  return made;
}

LayerKeySelection SELKYL(std::string_view name, std::int32_t selection_class,
                         std::string_view subclass, std::int32_t op, std::string_view key_name,
                         std::int32_t key_class, std::string_view key_subclass,
                         std::string_view item, std::string_view key_item) {
  // The operator is 0 while LSLKEY runs scans and selections of its own; the one for this
  // selection is set only after that.
  SELOPR(0);
  // Declared before the first return, so that scratch table and lock are released on the failing
  // paths as well.
  KeySource source;
  std::string effective_item(key_item);
  auto effective_op = op;
  if (key_class != 0) {
    const auto keys = LSLKEY(key_name, key_class, key_subclass, key_item, op == 5);
    if (keys.status < 0) return {.status = keys.status};
    if (keys.status == 0) {
      source.scratch = DABPTH(keys.table);
      key_class = 0;
      effective_item = key_item_name;
      // Operator 5 works with the unselected key features. LSLKEY has already put just their
      // values into the scratch table, so what remains is operator 4 with the table's records: if
      // only key 3 belongs to unselected features, the table holds 3 and 4 is run with it.
      if (effective_op == 5) effective_op = 4;
    }
  }
  SELOPR(effective_op);
  if (!open_keys(source, key_name, key_class, key_subclass)) return {.status = -1};
  if (const auto started = LSLSTA(name, selection_class, subclass); started != 0) {
    return {.status = started};
  }
  // A status other than 0 here skips the tile loop but not LSLEND, since the scan has been started
  // by now.
  std::int32_t status = LSLKYS(selection_class, subclass, item, (*source.table).number,
                               effective_item, *source.chosen, op);
  for (std::string step; status == 0 && LSLNXT(step) == 0;) {
    if (LSLQSL() != 0) {
      status = static_cast<std::int32_t>(SELKEY(step, selection_class, subclass, item,
                                                KeyOperator{effective_op}, *source.table,
                                                effective_item, *source.chosen)
                                             .status);
    } else if (effective_op == 2) {
      // A tile for which LSLQSL answers 0 is not matched against the keys, yet it is not passed
      // over either: operator 2 still runs a reselect on it, and the other operators hand it to
      // SELDSC.
      status = static_cast<std::int32_t>(
          SELSEL(step, selection_class, subclass, SelectOperator::reselect, "").status);
    } else {
      static_cast<void>(SELDSC(step, FeatureClass{selection_class}, subclass));
    }
  }
  LSLEND();
  if (status != 0) return {.status = status};
  const auto count = LSLCNT(name, selection_class, subclass);
  return {.status = 0, .counts = {count.first, count.second}};
}

GroupSelection GBYSEL(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass, std::int32_t op, std::int32_t selected) {
  // These cases return status 0 without counts, which tells the caller that nothing was extended.
  // The default `selected` of -1 does not stop the extension.
  if (op == 3 || selection_class == 0 || selected == 0) return {};
  const auto item = GBYGET(name, selection_class, subclass);
  if (!item) return {};
  const bool registered = libkindC(name) == 2;
  // After an unselect the keys are the values of unselected members, hence 5; otherwise those of
  // selected members, hence 1. If a parcel of owner 10 is selected, 1 selects each parcel of owner
  // 10.
  const auto key_op = op == 4 ? 5 : 1;
  auto keyed = SELKYL(name, selection_class, subclass, key_op, name, selection_class, subclass,
                      *item, *item);
  // For a layer of kind 2 a second pass takes in the features that share an OBJECT__ID with those
  // of the first, and its counts replace the earlier ones. A rule on OBJECT__ID itself has done
  // this already.
  if (keyed.status == 0 && registered && !equal_ignoring_case(*item, "OBJECT__ID")) {
    keyed = SELKYL(name, selection_class, subclass, key_op, name, selection_class, subclass,
                   "OBJECT__ID", "OBJECT__ID");
  }
  if (keyed.status != 0) return {.status = keyed.status};
  return {.status = 0, .counts = keyed.counts};
}

}  // namespace zor::drawing::selections
