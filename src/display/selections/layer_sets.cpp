/*
 * Sends an operation on a layer's numbered selection sets down one of two paths, which `resolve`
 * picks from the name, class and subclass. Layers with selection lists are served from the shared
 * slots of `layer_lists()`, addressed by index; the others go through the SEL calls, tile by tile
 * inside a library scan where there are tiles. The current set is global state: operations that
 * need another one switch it with `SELSTA` and, apart from opening a cursor on a coverage, switch
 * it back. Key cursors run from `lslkeyopnC` through the walking and editing calls to
 * `lslkeyclsC`.
 */
#include "display/selections/layer_sets.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_lists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "display/selections/set_selection.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

// Answer of the operations that decline to run during an active layer scan; several others here
// end the scan with `lslendC` instead.
constexpr std::int32_t scan_refused = -12;

/// How an operation reaches a layer's selection.
enum class Reach {
  failed,    ///< The name did not resolve.
  coverage,  ///< A coverage or table: the recorded coverage selection of that name.
  tiles,     ///< A library layer without lists: the recorded selection of each tile.
  lists,     ///< A layer selection list under `name`.
  registered,
};

// Name, class and subclass together are the key under which a layer's list is looked up; the
// caller adds the set number.
struct Target {
  Reach reach = Reach::failed;
  // The trimmed input name, replaced by the full layer or table name when `reach` is `lists`,
  // because stored lists are compared with it exactly.
  std::string name;
  std::int32_t selection_class = 0;
  std::string subclass;
  // The parser's negative status when `reach` is `failed`, ready to be returned as the caller's
  // own failure; otherwise 0.
  std::int32_t status = 0;
  bool managed = false;  ///< A layer of a library of the managed database.
};

// A table is settled first and never reaches the library parser. For other classes the parser's
// status decides: negative fails, 1 is a coverage, 2 is registered, and 0 with a database may
// become a list layer.
Target resolve(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  Target target{.name = std::string(trim_right(name)),
                .selection_class = selection_class,
                .subclass = layer_key_text(subclass)};
  if (selection_class == table_class) {
    const auto managed = managed_table_name(name);
    // Both conditions must hold. A managed table whose object index is not found is handled as a
    // coverage, under the trimmed name.
    if (managed && object_index_probe(*managed)) {
      target.reach = Reach::lists;
      target.name = *managed;
    } else {
      target.reach = Reach::coverage;
    }
    return target;
  }
  const auto parsed = LIBPRS(name);
  if (parsed.status < 0) {
    target.status = parsed.status;
    return target;
  }
  if (parsed.status == 1) {
    target.reach = Reach::coverage;
    return target;
  }
  if (parsed.status == 0 && !parsed.database.empty()) {
    target.managed = true;
    // Database `Db`, library `Lib` and layer `Roads` give `db.lib.roads`, so spellings that differ
    // in case lead to the same list. Without the cross-tile flag the layer leaves this block with
    // `managed` set and is taken tile by tile; `lslkeyopnC` uses that mark to answer -4.
    const auto full = lower(fmt::format("{}.{}.{}", parsed.database, parsed.library, parsed.layer));
    if (cross_tile_flag(full, selection_class, subclass)) {
      target.reach = Reach::lists;
      target.name = full;
      return target;
    }
  }
  // `at_coverage_level` treats `registered` like `tiles`; only `lslmemC` tells the two apart, by
  // doing nothing for a registered layer.
  target.reach = parsed.status == 2 ? Reach::registered : Reach::tiles;
  return target;
}

// Must be read before a `SELSTA`, which replaces the value the caller has to restore.
std::int32_t current_set() { return VALSEL(SelectionItem::set_number); }

/// `visit` (tile) for each tile of a library layer: 0, or the library scan's failure (below 0).
std::int32_t for_each_tile(std::string_view name, auto visit) {
  const auto started = libstaC(name);
  // A non-zero start skips both the walk and `libendC`, and only a negative one is reported: 1
  // becomes 0, -3 stays -3.
  if (started != 0) return std::min(started, 0);
  // The same string receives one tile name after another, so `visit` must not keep the view it is
  // given beyond its call.
  for (std::string tile; libnxt2C(1, 0, tile) == 0;)
    visit(std::string_view(tile));
  libendC();
  return 0;
}

/// The coverage-level operation on the name, or on each of its tiles: 0, or the library scan's
/// failure.
std::int32_t at_coverage_level(const Target& target, auto operation) {
  // What `operation` returns is ignored, so a tile that fails does not stop the ones after it.
  // List layers fall through to 0 untouched; callers handle them separately.
  if (target.reach == Reach::coverage) {
    operation(std::string_view(target.name));
  } else if (target.reach == Reach::tiles || target.reach == Reach::registered) {
    return for_each_tile(target.name, operation);
  }
  return 0;
}

// Slots can be empty, hence the null test before `wanted`. Size and slot are read afresh at each
// step, so no reference to a list is held across a destroy.
void destroy_where(auto wanted) {
  auto& slots = layer_lists().slots;
  for (std::size_t at = 0; at < slots.size(); ++at) {
    if (slots[at] && wanted(*slots[at]))
      static_cast<void>(S_LSL_Destroy(static_cast<std::int32_t>(at)));
  }
}

// A set that has no list for this layer is no error; nothing happens.
void destroy_list(const Target& target, std::int32_t set_number) {
  const auto found = S_LSL_Find(target.name, target.selection_class, target.subclass, set_number);
  if (found >= 0) static_cast<void>(S_LSL_Destroy(found));
}

// Shared body of the four set operations. The current set is the left operand and `b` the right,
// which matters for the difference. A running layer scan is ended rather than refused.
std::int32_t combine_sets(std::string_view name, std::int32_t selection_class,
                          std::string_view subclass, std::int32_t b, std::int32_t c,
                          KeySetOperation lists, SetOperation coverages) {
  lslendC();
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach == Reach::failed) return target.status;
  const auto current = current_set();
  if (target.reach != Reach::lists) {
    // Messages are silenced during the joins, and the saved setting is put back instead of a fixed
    // one, so a caller that had already silenced them finds them still silent.
    const auto before = selcmn().messages_on;
    SELGAG(1);
    const auto scanned = at_coverage_level(target, [&](std::string_view each) {
      static_cast<void>(SELJOIN(each, selection_class, subclass, coverages, current, b, c));
    });
    selcmn().messages_on = before;
    return scanned;
  }
  // The lists are held as indexes, not references, while these calls may still add to the slots.
  const auto first = current_list(target.name, selection_class, target.subclass, current);
  const auto second = current_list(target.name, selection_class, target.subclass, b);
  const auto result = current_list(target.name, selection_class, target.subclass, c);
  // The smallest index is returned when one of them is negative: 4, -3 and 7 give -3.
  if (first < 0 || second < 0 || result < 0) return std::min({first, second, result});
  // The merge yields a separate key list, and the old keys of set `c` are destroyed only
  // afterwards. That order lets `c` be the same set as `b` or the current one, and leaves `c` as
  // it was when the merge fails.
  const int merged = S_KEYLIST_Merge(list_at(first, "lsluniC").key_list,
                                     list_at(second, "lsluniC").key_list, lists);
  if (merged < 0) return -12;
  auto& into = list_at(result, "lsluniC");
  static_cast<void>(KEYLIST_Destroy(into.key_list));
  into.key_list = merged;
  into.count = KEYLIST_Count(merged);
  return 0;
}

/// The counts of the recorded selection of a coverage, or the sums over the tiles; status -1
/// alone when the tiles cannot be scanned.
LayerCount coverage_count(const Target& target, bool exact) {
  // The status rises to 1 with the first tile that has a recorded selection; tiles without one add
  // to neither sum. Two tiles with 3 of 10 and 2 of 8 selected give (5, 18) when exact and (5, -1)
  // when not.
  LayerCount count{.status = 0};
  std::int32_t totals = 0;
  const auto scanned = at_coverage_level(target, [&](std::string_view each) {
    const auto found = SELDSC(each, FeatureClass{target.selection_class}, target.subclass);
    if (!found) return;
    count.status = 1;
    count.first += found->selected;
    totals += found->total;
  });
  if (scanned < 0) return {.status = -1};
  // A single coverage keeps its total in both modes. For tiles an inexact count replaces a
  // positive total with -1, the mark for a plain number of keys.
  count.second = target.reach == Reach::coverage || exact || totals <= 0 ? totals : -1;
  return count;
}

/// The list of a managed library layer in the current set, or why there is none (-2, -1).
std::int32_t snapshot_owner(std::string_view name, std::int32_t selection_class,
                            std::string_view subclass) {
  lslendC();
  if (selection_class == table_class) return -2;
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach != Reach::lists) return -2;
  // Only looks the list up, so asking about a snapshot does not create a list for the layer.
  const auto found = S_LSL_Find(target.name, selection_class, target.subclass, current_set());
  return found >= 0 ? found : -1;
}

/// The list of a cursor channel, or nothing for a channel that no open cursor holds.
LayerSelectionList* cursor_list(std::int32_t channel) {
  // A list channel is the slot index plus 2: slot 0 is channel 2, and channel 1 stays free for the
  // coverage selection.
  if (!list_exists(channel - 2)) return nullptr;
  auto& list = list_at(channel - 2, "lslkeynxtC");
  return list.cursor_open ? &list : nullptr;
}

// Lets through any number from 1 up; whether an open list stands behind it is left to
// `cursor_list`. The caller's name goes into the message.
void check_channel(std::int32_t channel, std::string_view routine) {
  if (channel >= 1) return;
  MESRTN(routine);
  FATAL("Invalid scan channel number: %1%.", channel);
}

/// Makes a universe or inverted list explicit, so that a cursor delivers its keys.
void make_explicit(std::int32_t index, LayerSelectionList& list) {
  // `count` is a code: 0 or more is the number of selected keys, -1 is the whole universe, and -(k
  // + 1) is everything but the k stored keys. A count of -4 therefore means three stored
  // exclusions, which the inverse set replaces with the keys they leave.
  if (list.count >= 0) return;
  const auto status =
      list.count == -1 ? S_LSL_GetUniverseSet(index, 0) : S_LSL_GetInverseSet(index, 0);
  // Without the layer's index the list stays as it stands, and delivers nothing.
  if (status != 0) return;
  // Once the count is no longer negative, later calls return at the first test, so the reopening
  // below does not rewind the walk at each step.
  list.count = KEYLIST_Count(list.key_list);
  static_cast<void>(KEYLIST_Close(list.key_list));
  static_cast<void>(KEYLIST_Open(list.key_list));
}

}  // namespace

std::int32_t lslcpyC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b) {
  if (layer_scan().active) return scan_refused;
  const auto current = current_set();
  // With `b` equal to the current set, the replacement below would destroy its own source. Such a
  // call returns 0 before the name is even resolved.
  if (b == current) return 0;
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach == Reach::failed) return target.status;
  if (target.reach != Reach::lists) {
    return at_coverage_level(target, [&](std::string_view each) {
      SELCPY(each, selection_class, subclass, current, b);
    });
  }
  const auto source = current_list(target.name, selection_class, target.subclass, current);
  if (source < 0) return -11;
  // The old list goes first, so that set `b` does not end up with two lists for one key. After a
  // failed clone set `b` has no list for the layer.
  destroy_list(target, b);
  return S_LSL_Clone(source, b) < 0 ? -11 : 0;
}

std::int32_t lslmemC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b) {
  if (layer_scan().active) return scan_refused;
  const auto target = resolve(name, selection_class, subclass);
  // A name that does not resolve is answered with 0 here, not with the parser's status.
  if (target.reach == Reach::failed || target.reach == Reach::registered) return 0;
  if (target.reach == Reach::lists) {
    return current_list(target.name, selection_class, target.subclass, b) < 0 ? -11 : 0;
  }
  const auto current = current_set();
  // `SELMEM` takes no set number and works on the current set, so `b` is made current for the walk
  // over the tiles.
  SELSTA(b);
  at_coverage_level(target, [&](std::string_view each) {
    static_cast<void>(SELMEM(each, selection_class, subclass));
  });
  SELSTA(current);
  return 0;
}

std::int32_t lslclrC(std::int32_t option, std::string_view name, std::int32_t selection_class,
                     std::string_view subclass, std::int32_t c) {
  const auto clear = ClearOption{option};
  // The whole-set and clear-everything cases come before `resolve` because they need no layer
  // name.
  if (clear == ClearOption::whole_set) {
    // Lists and recorded coverage selections are separate stores, so set `c` has to be cleared in
    // both.
    destroy_where([&](const LayerSelectionList& list) { return list.set_number == c; });
    SELCLS(c);
    return 0;
  }
  // The option is cast from a plain number, so any value outside 1 to 4, such as 0 or 7, ends here
  // and clears everything.
  if (clear != ClearOption::current_set && clear != ClearOption::in_set &&
      clear != ClearOption::every_set) {
    // The scan's channels hold lists and index channels: they go first.
    lslendC();
    destroy_all_lists();
    SELCLR();
    return 0;
  }
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach == Reach::failed) return 0;
  if (clear == ClearOption::every_set) {
    if (target.reach == Reach::lists) {
      // Matches by name alone: lists of other classes and subclasses of the layer go too, whatever
      // class was passed.
      destroy_where([&](const LayerSelectionList& list) { return list.name == target.name; });
    } else {
      if (selection_class == table_class) destroy_list(target, current_set());
      at_coverage_level(target, [](std::string_view each) { SELCLC(each); });
    }
    return 0;
  }
  const auto current = current_set();
  // `c` counts only for `in_set`; for `current_set` it is ignored, and the `SELSTA` calls below
  // then leave the set unchanged.
  const auto set_number = clear == ClearOption::in_set ? c : current;
  if (target.reach == Reach::lists) {
    destroy_list(target, set_number);
    return 0;
  }
  SELSTA(set_number);
  at_coverage_level(target, [&](std::string_view each) {
    static_cast<void>(SELCL1(each, selection_class, subclass));
  });
  SELSTA(current);
  return 0;
}

std::int32_t lsluniC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b, std::int32_t c) {
  return combine_sets(name, selection_class, subclass, b, c, KeySetOperation::union_of,
                      SetOperation::union_of);
}

std::int32_t lslintC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b, std::int32_t c) {
  return combine_sets(name, selection_class, subclass, b, c, KeySetOperation::intersection,
                      SetOperation::intersection);
}

std::int32_t lsldifC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b, std::int32_t c) {
  return combine_sets(name, selection_class, subclass, b, c, KeySetOperation::difference,
                      SetOperation::difference);
}

std::int32_t lslxorC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                     std::int32_t b, std::int32_t c) {
  return combine_sets(name, selection_class, subclass, b, c, KeySetOperation::symmetric,
                      SetOperation::symmetric_difference);
}

LayerCount lslcntC(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  lslendC();
  // A missing list counts as what a new one would hold: (0, -1), no keys, when new lists start
  // empty, otherwise (0, 0), everything.
  const LayerCount none{.status = 0, .first = 0, .second = layer_lists().new_lists_empty ? -1 : 0};
  const auto target = resolve(name, selection_class, subclass);
  const LayerCount failed{.status = -1, .first = none.first, .second = none.second};
  if (target.reach == Reach::failed) return failed;
  if (target.reach != Reach::lists) {
    const auto count = coverage_count(target, false);
    return count.status < 0 ? failed : count;
  }
  const auto found = S_LSL_Find(target.name, selection_class, target.subclass, current_set());
  if (found < 0) return none;
  const auto& list = list_at(found, "lslcntC");
  const auto count = list.cursor_open ? KEYLIST_Count(list.key_list) : list.count;
  // The universe is answered apart, because the shift below would turn -1 into 0, and (0, -1)
  // means no keys.
  if (count == -1) return {.status = 1, .first = 0, .second = 0};
  // An inverted count loses its offset of one: -4 becomes (-3, -1), all but three. A plain 5
  // becomes (5, -1).
  return {.status = 1, .first = count < -1 ? count + 1 : count, .second = -1};
}

LayerCount lslcnt2C(std::string_view name, std::int32_t selection_class,
                    std::string_view subclass) {
  lslendC();
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach == Reach::failed) return {.status = -1};
  if (target.reach != Reach::lists) return coverage_count(target, true);
  const auto found = S_LSL_Find(target.name, selection_class, target.subclass, current_set());
  if (found < 0) return {};
  const auto& list = list_at(found, "lslcnt2C");
  auto selected = KEYLIST_Count(list.key_list);
  const auto total = S_LSL_CountUniverseSet(found, 0);
  // Without the layer's index its keys cannot be counted.
  if (total < 0) return {.status = -1};
  // Resolves the negative code against the total: of 100 features, -4 gives -4 + 101 = 97
  // selected, and the universe's -1 gives 100.
  if (selected < 0) selected += total + 1;
  return {.status = 1, .first = selected, .second = total};
}

std::int32_t lslsnapC(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass) {
  const auto owner = snapshot_owner(name, selection_class, subclass);
  if (owner < 0) return owner;
  auto* list = &list_at(owner, "lslsnapC");
  // `std::exchange` resets the owner's index while handing over the old one, so if the clone below
  // fails the owner has no snapshot rather than the index of a destroyed list.
  if (list->snapshot >= 0) {
    static_cast<void>(S_LSL_Destroy(std::exchange(list->snapshot, -1)));
  }
  const auto copy = S_LSL_Clone(owner, snapshot_set);
  if (copy < 0) return -3;
  // The clone may have grown the table.
  list = &list_at(owner, "lslsnapC");
  list->snapshot = copy;
  return 0;
}

std::int32_t lslsnapdelC(std::string_view name, std::int32_t selection_class,
                         std::string_view subclass) {
  const auto owner = snapshot_owner(name, selection_class, subclass);
  if (owner < 0) return owner;
  auto& list = list_at(owner, "lslsnapdelC");
  if (list.snapshot < 0) return -3;
  static_cast<void>(S_LSL_Destroy(std::exchange(list.snapshot, -1)));
  return 0;
}

LayerCount lslsnapcntC(std::string_view name, std::int32_t selection_class,
                       std::string_view subclass) {
  const auto owner = snapshot_owner(name, selection_class, subclass);
  if (owner < 0) return {.status = owner};
  if (list_at(owner, "lslsnapcntC").snapshot < 0) return {.status = -3};
  const auto current = current_set();
  // A snapshot is a list stored under `snapshot_set`; making that set current lets `lslcnt2C` find
  // it by the same name, class and subclass. The former set is restored before the status is
  // examined, so failures restore it too.
  SELSTA(snapshot_set);
  auto count = lslcnt2C(name, selection_class, subclass);
  SELSTA(current);
  if (count.status < 0) return {.status = -4};
  // The snapshot calls report success as 0, so the count's 1 is replaced.
  count.status = 0;
  return count;
}

LayerTiles lslgettilesC(std::int32_t option, std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, std::int32_t b) {
  if (option < 0 || option > 2) {
    MESRTN("lslgettilesC");
    FATAL("Invalid opeartion code: %1%.", option);
  }
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach != Reach::lists || selection_class == table_class) return {.status = -1};
  const auto set_number = option == 2 ? b : current_set();
  LayerTiles result;
  const auto& slots = layer_lists().slots;
  for (std::size_t at = 0; at < slots.size(); ++at) {
    const auto* list = slots[at].get();
    if (list == nullptr || list->name != target.name || list->set_number != set_number) continue;
    // Option 0 skips this filter, and lists of other classes and subclasses of the layer
    // contribute as well.
    if (option != 0 && (list->selection_class != selection_class ||
                        !equal_ignoring_case(list->subclass, target.subclass))) {
      continue;
    }
    const auto tiles = S_LSL_GetTiles(static_cast<std::int32_t>(at), 0);
    if (tiles.status != 0) continue;
    // The bitmap is created with the first list that delivers tiles, so it stays empty when none
    // does. Later lists are added to it: tiles 1 and 4, then 4 and 7, give 1, 4 and 7.
    if (!result.tiles) result.tiles = BITCRE();
    static_cast<void>(BITOR(*tiles.tiles, *result.tiles));
  }
  return result;
}

void lslctlC(std::int32_t option, std::int32_t flag, std::string_view /*text*/) {
  if (option == 1) {
    // Shared by later calls, and it also changes what `lslcntC` answers for a layer without a
    // list.
    layer_lists().new_lists_empty = flag == 0;
  } else if (option == 2) {
    layer_scan().tile_selection = flag != 0;
  } else {
    MESRTN("lslctlC");
    FATAL("Invalid opcode: %1%", option);
  }
}

std::int32_t lslsetkeysC(std::string_view name, std::int32_t selection_class,
                         std::string_view subclass, std::int32_t set_number, int key_list,
                         std::int32_t count) {
  if (layer_scan().active) return scan_refused;
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach != Reach::lists) return -1;
  const auto index = current_list(target.name, selection_class, target.subclass, set_number);
  if (index < 0) return -11;
  // The caller keeps its own key list. Cloning before the old keys are destroyed leaves the
  // layer's list intact when the clone fails.
  const int copy = KEYLIST_Clone(key_list);
  if (copy < 0) return -11;
  auto& list = list_at(index, "lslsetkeysC");
  static_cast<void>(KEYLIST_Destroy(list.key_list));
  list.key_list = copy;
  // Stored as given, not recounted, so the caller must use the list's code: -1 for the universe,
  // -(k + 1) for k excluded keys.
  list.count = count;
  return 0;
}

std::int32_t lslkeyopnC(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, std::int32_t b) {
  const auto target = resolve(name, selection_class, subclass);
  if (target.reach == Reach::failed) return -1;
  if (target.reach == Reach::coverage) {
    // Channel 1 means the current selection, so set `b` has to stay current after the return;
    // `lslkeyclsC` does not switch it back.
    SELSTA(b);
    static_cast<void>(SELMEM(target.name, selection_class, subclass));
    return 1;
  }
  if (target.reach != Reach::lists) {
    // A managed library layer whose class has no cross-tile index keeps no keys to walk.
    if (target.managed) return -4;
    return selection_class == table_class ? 1 : -2;
  }
  const auto index = current_list(target.name, selection_class, target.subclass, b);
  if (index < 0) return -3;
  auto& list = list_at(index, "lslkeyopnC");
  if (!list.cross_tile && selection_class != table_class) return -4;
  // Opening a list whose cursor is already open returns the same channel and leaves its position
  // alone.
  if (!list.cursor_open) {
    if (KEYLIST_Open(list.key_list) != 0) return -3;
    list.cursor_open = true;
  }
  return index + 2;
}

std::int32_t lslkeyfirstC(std::int32_t channel, std::int32_t& key) {
  check_channel(channel, "lslkeyfirstC");
  if (channel == 1) return lslkeynxtC(channel, key);
  auto* list = cursor_list(channel);
  if (list == nullptr) return 1;
  // A universe or inverted list delivers the keys it stands for, as the next key does.
  make_explicit(channel - 2, *list);
  // Closing and reopening takes the walk back to its start. It follows `make_explicit`, so the
  // first key comes from the explicit keys.
  static_cast<void>(KEYLIST_Close(list->key_list));
  static_cast<void>(KEYLIST_Open(list->key_list));
  return KEYLIST_Next(list->key_list, key) == 0 && key > 0 ? 0 : 1;
}

std::int32_t lslkeynxtC(std::int32_t channel, std::int32_t& key) {
  check_channel(channel, "lslkeynxtC");
  if (channel == 1) {
    key = SELNXT();
    return key == 0 ? 1 : 0;
  }
  auto* list = cursor_list(channel);
  if (list == nullptr) return 1;
  make_explicit(channel - 2, *list);
  // A delivered key of 0 or less ends the walk just as the list's own end does.
  return KEYLIST_Next(list->key_list, key) == 0 && key > 0 ? 0 : 1;
}

std::int32_t lslkeyaddC(std::int32_t channel, std::int32_t key) {
  check_channel(channel, "lslkeyaddC");
  // On channel 1 a key is a bit of the current selection's bitmap; keys below 1 are refused before
  // the bitmap is touched.
  if (channel == 1) return key > 0 && BITSET(SELBIT(), key, true) == Status::ok ? 0 : -1;
  auto* list = cursor_list(channel);
  if (list == nullptr || KEYLIST_AddKey(list->key_list, key) != 0) return -1;
  // Recounted after the change, since `lslcntC`, `lslkeyexiC` and `make_explicit` judge the list
  // by this code.
  list->count = KEYLIST_Count(list->key_list);
  return 0;
}

std::int32_t lslkeydelC(std::int32_t channel, std::int32_t key) {
  check_channel(channel, "lslkeydelC");
  if (channel == 1) return key > 0 && BITSET(SELBIT(), key, false) == Status::ok ? 0 : -1;
  auto* list = cursor_list(channel);
  if (list == nullptr || KEYLIST_DeleteKey(list->key_list, key) != 0) return -1;
  list->count = KEYLIST_Count(list->key_list);
  return 0;
}

std::int32_t lslkeyexiC(std::int32_t channel, std::int32_t key) {
  check_channel(channel, "lslkeyexiC");
  if (channel == 1) return key > 0 && BITGET(SELBIT(), key) ? 1 : 0;
  const auto* list = cursor_list(channel);
  if (list == nullptr || key <= 0) return 0;
  // The universe and the empty list are answered from the count alone, without a search of the
  // stored keys.
  if (list->count == -1) return 1;
  if (list->count == 0) return 0;
  const bool stored = KEYLIST_ContainsKey(list->key_list, key) > 0;
  // In an inverted list the stored keys are the excluded ones, so the answer flips: with a count
  // of -4 a stored key gives 0 and any other gives 1.
  return stored != (list->count < -1) ? 1 : 0;
}

std::int32_t lslkeyclsC(std::int32_t channel) {
  check_channel(channel, "lslkeyclsC");
  if (channel == 1) return 0;
  auto* list = cursor_list(channel);
  // Closing a channel without an open cursor is no error, so a repeated close returns 0.
  if (list == nullptr) return 0;
  static_cast<void>(KEYLIST_Close(list->key_list));
  list->cursor_open = false;
  // The cursor is already marked closed here, so even the -2 answer leaves the channel closed; the
  // count is refreshed only after a successful sort.
  if (S_KEYLIST_EnsureSorted(list->key_list) != 0) return -2;
  list->count = KEYLIST_Count(list->key_list);
  return 0;
}

}  // namespace zor::drawing::selections
