// The audit trail of coverages being edited: for each, the transaction it is at and the last one
// handed out, which transactions were undone and then superseded (abandoned), and at which the
// polygons were in step with the arcs and labels. Transactions run from 1 to 32000 and then wrap
// to 1, with warnings as the end comes near.
//
//   ZETGET(cover);                       // starts the coverage's trail at 1
//   const auto t = ZETNEW(cover);        // 2
//   ZETMRK(cover);                       // 2 is now the last handed out
//   ZETUND(cover);                       // back to 1; ZETRDO goes forward again
//
// The trail is kept from its first use to the end of the process (or `ZETEND`). A blank name
// stands for no coverage: it is always at transaction 1, as is a coverage without a trail, and
// neither changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkbase/bitmaps.h"

namespace zor::channels {

/// Starts the store of trails; they are also started on first use.
void ZETINI();
/// Forgets every trail.
void ZETEND();

/// The coverage's current transaction, starting a trail at 1 for a coverage without one (its
/// transaction 1 counts as in step when the coverage has polygon topology).
[[nodiscard]] std::int32_t ZETGET(std::string_view cover);
/// Ends the coverage's trail; its slot is taken by the next new one.
void ZETREL(std::string_view cover);
/// The current transaction; 0 for a coverage without a trail.
[[nodiscard]] std::int32_t ZETCUR(std::string_view cover);
/// The last transaction handed out.
[[nodiscard]] std::int32_t ZETLST(std::string_view cover);
/// Makes the current transaction the last handed out.
void ZETMRK(std::string_view cover);
/// Begins a transaction after the last handed out; those undone since are abandoned.
[[nodiscard]] std::int32_t ZETNEW(std::string_view cover);
/// One transaction forward.
[[nodiscard]] std::int32_t ZETRDO(std::string_view cover);
/// One transaction back; at 1, INFORM "Already at beginning of audit trail".
[[nodiscard]] std::int32_t ZETUND(std::string_view cover);
/// Starts the trail afresh at 1.
[[nodiscard]] std::int32_t ZETCLR(std::string_view cover);
/// Records whether the coverage's polygons are in step with its arcs and labels at the current
/// transaction: with polygon topology and no polygon channel open, when the arc and label
/// channels on it are both at their first edit stamp.
void ZETPOL(std::string_view cover);
/// Whether the polygons were in step at `transaction` (1), else 0.
[[nodiscard]] std::int32_t ZETPOK(std::string_view cover, std::int32_t transaction);
/// The abandoned transactions as bits; none while there are none or without a trail.
[[nodiscard]] Bitmap ZETABN(std::string_view cover);

}  // namespace zor::channels
