// Reselection: a channel's selection of features changed by a logical expression over their
// attributes, as a new selection, a narrowing, an addition or a removal.
//
//   const auto chosen = BITCRE();
//   const auto outcome = FCTRES(FeatureClassCode::table, channel, SelectionMode::fresh,
//                               "PTS-ID > 100", *chosen);
//
// An expression "^..." is handed to the table, which selects by itself in one pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/channels/dispatch/feature_class.h"
#include "display/channels/manager/selection_modes.h"
#include "platform/vkbase/bitmaps.h"

namespace zor::channels {

struct Reselection {
  std::int32_t feature_count = 0;  ///< the feature numbers scanned, from 1
  std::int32_t selected = 0;       ///< how many of them are selected afterwards
  std::int32_t status = 0;  ///< 0; -2 for an expression that is not logical; else the failure's
};

/// Reselects the features of the channel. Every draw flag is off meanwhile and afterwards equals
/// the arcs' flag before the call.
[[nodiscard]] Reselection FCTRES(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                                 std::string_view expression, Bitmap selection);

/// The reselections of sections, routes, regions and groups: each live feature's attribute
/// record evaluated, a table-side selection counting for the live features alone; none selected
/// and status -100 without any attribute table. An evaluation that gives neither 0 nor 1 ends
/// the command with FATAL "EXPRESSION NOT OF TYPE LOGICAL (SCTRES)" and its kin. Groups take no
/// table-side selection; a number that is no group keeps its bit, the groups scanned are 1 to
/// the highest, and the count selected is that of the bitmap over them.
[[nodiscard]] Reselection SCTRES(std::int32_t channel, SelectionMode mode,
                                 std::string_view expression, std::int32_t count, Bitmap selection);
[[nodiscard]] Reselection RCTRES(std::int32_t channel, SelectionMode mode,
                                 std::string_view expression, std::int32_t count, Bitmap selection);
[[nodiscard]] Reselection RGTRES(std::int32_t channel, SelectionMode mode,
                                 std::string_view expression, std::int32_t count, Bitmap selection);
[[nodiscard]] Reselection GCTRES(std::int32_t channel, SelectionMode mode,
                                 std::string_view expression, std::int32_t count, Bitmap selection);

/// The reselection of the classes without one of their own, over the records that `FCTAGE`
/// reads. An evaluation that gives neither 0 nor 1 ends the command with FATAL.
[[nodiscard]] Reselection FCTRES2(FeatureClassCode code, std::int32_t channel, SelectionMode mode,
                                  std::string_view expression, std::int32_t feature_count,
                                  Bitmap selection);

}  // namespace zor::channels
