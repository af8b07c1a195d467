#include "display/layers/library_drawing/layer_selection.h"

#include <algorithm>

#include "display/selections/expression_selection.h"
#include "display/selections/layer_bindings.h"
#include "display/selections/layer_keys.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/record_files.h"
#include "support/text.h"
#include "zorlib/selection/selection.h"

namespace zor::layers {
namespace {

namespace selections = drawing::selections;
using selections::LSLCNT;
using selections::LSLEND;
using selections::LSLEQS;
using selections::LSLNXT;
using selections::LSLQSL;
using selections::LSLSTA;

/// The operator under which tiles that are not pre-selected are still selected, with nothing.
constexpr std::int32_t reselect = 2;
/// The last operator recorded by making a set current.
constexpr std::int32_t made_current = 6;
constexpr std::int32_t failure_offset = 5;
constexpr std::int32_t selection_file_code = -1;
constexpr std::int32_t records_per_set = 3;

/// Selects in one tile; its status.
std::int32_t select_tile(std::string_view tile, std::int32_t feature_class,
                         std::string_view subclass, std::int32_t op, std::string_view expression) {
  const auto how = static_cast<selections::SelectOperator>(op);
  if (LSLQSL() != 0) {
    return static_cast<std::int32_t>(
        selections::SELSEL(tile, feature_class, subclass, how, expression).status);
  }
  if (op == reselect) {
    return static_cast<std::int32_t>(
        selections::SELSEL(tile, feature_class, subclass, how, "").status);
  }
  static_cast<void>(selections::SELMEM(tile, feature_class, subclass));
  return 0;
}

}  // namespace

std::int32_t LEQSEL(std::string_view layer, std::int32_t feature_class, std::string_view subclass,
                    std::int32_t op, std::string_view expression) {
  auto status = LSLSTA(layer, feature_class, subclass);
  SelectionCounts counts;
  if (status == 0) {
    if (const auto chosen = LSLEQS(expression, feature_class, subclass, op); chosen != 0) {
      LSLEND();
      return chosen;
    }
    for (std::string tile; LSLNXT(tile) == 0;) {
      if (const auto selected = select_tile(tile, feature_class, subclass, op, expression);
          selected != 0) {
        NONFTL("Error selecting against coverage %1% - tile scan terminated.", tile);
        LSLEND();
        return selected;
      }
    }
    LSLEND();
    const auto counted = LSLCNT(layer, feature_class, subclass);
    counts = {counted.first, counted.second};
  }
  if (status == 0 && feature_class != 0) {
    if (const auto grouped = selections::GBYSEL(layer, feature_class, subclass, op);
        grouped.counts) {
      counts = *grouped.counts;
    }
  }
  if (status != 0) return status - failure_offset;
  selections::SELMSG(layer, feature_class, subclass, {counts.selected, counts.total});
  return 0;
}

void SELSET2(std::string_view name, std::int32_t kind, std::string_view set_name,
             std::int32_t feature, Bitmap bitmap) {
  auto& state = selcmn();
  const auto feature_class = static_cast<FeatureClass>(kind);
  const auto subclass = upper(trim(set_name));
  auto recorded = SELSEK(name, feature_class, subclass, state.set_number);
  // A set never recorded gets a slot of its own, so that recording it overwrites no other set.
  if (!recorded && selections::SELRD2(name, kind, subclass, -1) == selections::SelectStatus::ok) {
    recorded = SELSEK(name, feature_class, subclass, state.set_number);
  }
  state.current = {selection_key(name, feature_class), feature_class,
                   recorded.value_or(SelectionCounts{}), subclass, state.set_number};
  state.active = true;
  if (!state.bitmap) state.bitmap = BITCRE();
  auto& counts = state.current.counts;
  if (feature != 0) {
    counts.total = std::max(counts.total, feature);
    static_cast<void>(BITCLR(*state.bitmap));
    static_cast<void>(BITSET(*state.bitmap, feature, true));
    counts.selected = 1;
    state.scan_position = feature;
  } else {
    static_cast<void>(BITCPY(bitmap, *state.bitmap));
    // A set recorded just now knows no highest feature: the bitmap's own serves.
    for (auto bit = BITNXT(bitmap, 1); counts.total < 1 && bit != 0;
         bit = BITNXT(bitmap, bit + 1)) {
      if (BITNXT(bitmap, bit + 1) == 0) counts.total = bit;
    }
    counts.selected = BITCNT(*state.bitmap, counts.total);
    state.scan_position = 1;
  }
  selections::SELOPR(made_current);
}

void SELSET(std::string_view name, std::int32_t kind, std::string_view set_name,
            std::int32_t feature, Bitmap bitmap) {
  SELSET2(name, kind, set_name, feature, bitmap);
  selections::SELWRT();
}

SwappedSelections SELSWP(std::string_view file) {
  const auto name = trim(file);
  Owned<VFile> opened;
  if (!name.empty()) {
    opened = VOPEN(name, FileAccess::update);
    if (!opened) return {SwapStatus::not_opened};
    // The last set's third record is never written, so a file of ours may lack it.
    const auto records = VNREC(*opened);
    if (file_code(*opened) != selection_file_code || records % records_per_set == 1) {
      return {SwapStatus::wrong_form};
    }
  }
  auto& state = selcmn();
  SwappedSelections swapped;
  if (state.scratch) {
    swapped.previous = state.scratch_name;
    static_cast<void>(state.scratch.close());
  }
  state.scratch_name.clear();
  if (name.empty()) {
    selections::SELCLR();
    return swapped;
  }
  state.slot_count = (VNREC(*opened) + 1) / records_per_set;
  state.scratch = std::move(opened);
  state.scratch_name = name;
  state.current.key.clear();
  return swapped;
}

std::int32_t LLISTI(const drawing::annotation::ItemListing& listing) {
  BRKSET();
  bool paging = false;
  const auto listed = drawing::annotation::ANNILI(listing, paging);
  if (paging) P23END();
  BRKCLR();
  return static_cast<std::int32_t>(listed);
}

}  // namespace zor::layers
