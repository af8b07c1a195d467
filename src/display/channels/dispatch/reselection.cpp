/*
 * Each reselection describes its class to the shared `reselect` engine and turns the outcome into
 * a `Reselection`. The description holds the tables, the texts and two callbacks: `chosen` reads a
 * table-side selection for one feature, and `record` fetches one feature's attribute record.
 * FCTRES is the entry for a class code and picks the class's own reselection, or FCTRES2 for a
 * class without one. The caller's bitmap is changed in place, and its bits are the feature numbers
 * from 1. The `record` callbacks return views into one buffer per call, so a record must be used
 * before the next is fetched.
 */
#include "display/channels/dispatch/reselection.h"

#include <algorithm>
#include <optional>
#include <string>

#include "display/channels/annotation/annotation_channels.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/group_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/polygons/polygon_channels.h"
#include "platform/vkfeat/expressions/expression.h"

namespace zor::channels {
namespace {

using enum FeatureClassCode;

/// What the attribute buffer holds when the class has no table to say.
constexpr std::int32_t attribute_buffer_length = 4096;

/// Sections, routes and regions: each live feature's attribute record is evaluated, a
/// table-side selection counting for the live features alone. Without any attribute table, none
/// is selected and the status is -100.
[[nodiscard]] Reselection reselect_records(FeatureClassCode code, std::int32_t channel,
                                           SelectionMode mode, std::string_view expression,
                                           std::int32_t count, Bitmap selection,
                                           std::string_view not_logical) {
  // This test comes before the bitmap is cleared, so a channel without a table leaves the
  // selection as it was, although the answer says 0 selected.
  const TableHandle table{VALFCT(code, channel, 6)};
  if (!table) return {count, 0, channel_status::no_channel};
  if (mode == SelectionMode::fresh) static_cast<void>(BITCLR(selection));
  // The buffer and the view handed on differ in size: with a record length of 120 the row has 4096
  // characters and the expression sees the first 120; with 6000 both are 6000.
  const auto length = std::max(VALFCT(code, channel, 8), 1);
  std::string row(static_cast<std::size_t>(std::max(length, attribute_buffer_length)), ' ');
  // A feature without a history counts as not live here, whereas FCTRES2 takes such a feature as
  // active.
  const auto live = [&](std::int32_t n) {
    const auto history = FCTHIS(code, channel, n);
    return history && history->status == 0 && history->removed_in == 0;
  };
  const ReselectionClass features{
      .table = table,
      .table_records = count,
      .not_logical = not_logical,
      .main_table = TableHandle{VALFCT(code, channel, -6)},
      .main_records = VALFCT(code, channel, 2),
      .chosen = [&](std::int32_t n, Bitmap chosen) { return BITGET(chosen, n) && live(n); },
      .record = [&](std::int32_t n) -> std::optional<std::string_view> {
        // Any status but 0 gives no record, even when the call filled the row, so no stale
        // characters of the previous feature are evaluated.
        if (FCTAGE(code, channel, n, row).status != 0) return std::nullopt;
        return std::string_view(row).substr(0, static_cast<std::size_t>(length));
      },
  };
  const auto outcome = reselect(features, mode, expression, count, selection);
  return {count, outcome.selected, outcome.status};
}

}  // namespace

Reselection SCTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                   std::int32_t count, Bitmap selection) {
  return reselect_records(section, channel, mode, expression, count, selection,
                          "EXPRESSION NOT OF TYPE LOGICAL (SCTRES)");
}

Reselection RCTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                   std::int32_t count, Bitmap selection) {
  return reselect_records(route, channel, mode, expression, count, selection,
                          "EXPRESSION NOT OF TYPE LOGICAL (RCTRES)");
}

Reselection RGTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                   std::int32_t count, Bitmap selection) {
  return reselect_records(region, channel, mode, expression, count, selection,
                          "EXPRESSION NOT OF TYPE LOGICAL (RGTRES)");
}

Reselection GCTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                   std::int32_t count, Bitmap selection) {
  const TableHandle table{VALGCT(channel, 6)};
  if (!table) return {count, 0, channel_status::no_channel};
  if (mode == SelectionMode::fresh) static_cast<void>(BITCLR(selection));
  std::string row(static_cast<std::size_t>(std::max(VALGCT(channel, 8), 1)), ' ');
  // Groups have no history test in `chosen`, since a group exists only through its members;
  // `record` finds that out, and `stays` keeps the bit of a number without members.
  const ReselectionClass groups{
      .table = table,
      .table_records = count,
      .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (GCTRES)",
      .table_side = false,
      .unreadable = UnreadableFeature::stays,
      .chosen = [](std::int32_t n, Bitmap chosen) { return BITGET(chosen, n); },
      .record = [&](std::int32_t n) -> std::optional<std::string_view> {
        // GCTGTR answers state -1 and status 1 for a number without members, and either one is
        // enough to give no record.
        const auto read = GCTGTR(channel, n, row);
        if (read.state < 0 || read.status != 0) return std::nullopt;
        return std::string_view(row).substr(0, static_cast<std::size_t>(read.length));
      },
  };
  const auto outcome = reselect(groups, mode, expression, count, selection);
  // A group that could not be read kept its bit, so the count is taken from the bitmap.
  const auto scanned = VALGCT(channel, 3);
  // For example, when bits 3 and 5 are set, group 5 has no members and a narrowing drops group 3,
  // bit 5 remains and the count is 1. After a failure the count is 0, whatever the bitmap holds.
  return {scanned, outcome.status == 0 ? BITCNT(selection, scanned) : 0, outcome.status};
}

Reselection FCTRES(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                   std::string_view expression, Bitmap selection) {
  // The attribute records can outnumber the features or the other way round: 90 labels with 100
  // attribute records give a count of 100, so the scan reaches both.
  const auto count = std::max(VALFCT(code, channel, 9), VALFCT(code, channel, 3));
  // The flag must be read before FCTGRF(0) clears it. No branch below returns early, so the
  // restoring call at the end is reached whichever class is reselected.
  const auto arcs_flag = draw_flag(DrawClass::arcs);
  FCTGRF(0);
  Reselection outcome;
  if (code == arc) {
    const auto arcs = ACTRES(channel, mode, expression, count, selection);
    outcome = {count, arcs.selected, arcs.status};
  } else if (code == node) {
    const auto nodes = ACTNRS(channel, mode, expression, count, selection);
    outcome = {count, nodes.selected, nodes.status};
  } else if (code == point) {
    const auto labels = LCTRES(channel, mode, expression, count, selection);
    outcome = {count, labels.selected, labels.status};
  } else if (code == polygon) {
    const auto polygons = PFTRES(channel, mode, expression, count, selection);
    outcome = {count, polygons.selected, polygons.status};
  } else if (code == section) {
    outcome = SCTRES(channel, mode, expression, count, selection);
  } else if (code == route) {
    outcome = RCTRES(channel, mode, expression, count, selection);
  } else if (code == region) {
    outcome = RGTRES(channel, mode, expression, count, selection);
  } else if (code == group) {
    // The group answer is passed on whole because its feature count is the highest group number,
    // not `count`.
    outcome = GCTRES(channel, mode, expression, count, selection);
  } else if (code == annotation) {
    const auto notes = XCTRES(channel, mode, expression, count, selection);
    outcome = {count, notes.selected, notes.status};
  } else {
    outcome = FCTRES2(code, channel, mode, expression, count, selection);
  }
  FCTGRF(arcs_flag);
  return outcome;
}

Reselection FCTRES2(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                    std::string_view expression, std::int32_t feature_count, Bitmap selection) {
  const TableHandle table{VALFCT(code, channel, 6)};
  // A missing table is no failure here: the records still come from FCTAGE, and the expression
  // then sees the full 4096 characters.
  const auto length = table ? VALFCT(code, channel, 8) : attribute_buffer_length;
  std::string record(static_cast<std::size_t>(std::max(length, attribute_buffer_length)), ' ');
  const TableHandle own{VALFCT(code, channel, -6)};
  // A deleted record is never chosen, also not by the table.
  const auto active = [&](std::int32_t n) {
    const auto history = FCTHIS(code, channel, n);
    return !history || (history->status == 0 && history->removed_in == 0);
  };
  const ReselectionClass features{
      .table = table,
      .table_records = feature_count,
      .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (FCTRES2)",
      .bell = false,
      .main_table = own,
      .main_records = VALFCT(code, channel, 2),
      .chosen = [&](std::int32_t n, Bitmap chosen) { return active(n) && BITGET(chosen, n); },
      .record = [&](std::int32_t n) -> std::optional<std::string_view> {
        if (FCTAGE(code, channel, n, record).status != 0) return std::nullopt;
        return std::string_view(record).substr(0, static_cast<std::size_t>(length));
      },
  };
  const auto outcome = reselect(features, mode, expression, feature_count, selection);
  return {feature_count, outcome.selected, outcome.status};
}

}  // namespace zor::channels
