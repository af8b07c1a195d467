/*
 * Keeps one trail per coverage in a store shared by the whole process, each found by the
 * coverage's full path. `ZETNEW`, `ZETUND` and `ZETRDO` move only the current transaction, while
 * `ZETMRK` makes it the last issued. `ZETNEW` counts on from the last issued, so without a
 * `ZETMRK` in between it hands out the same number again. `ZETPOL` records the state of the
 * polygons at the current transaction, and `ZETPOK` answers from that record.
 */
#include "display/channels/transactions/audit_trail.h"

#include <optional>
#include <string>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/polygons/polygon_channels.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::int32_t last_transaction = 32000;

struct Trail {
  std::string coverage;  ///< the full path; empty for a free slot
  std::int32_t current = 1;
  std::int32_t last_issued = 1;
  Owned<Bitmap> polygons_in_step;
  Owned<Bitmap> abandoned;
};

// An empty optional means not started, which differs from a started store without trails.
std::optional<std::vector<Trail>>& store() {
  static std::optional<std::vector<Trail>> trails;
  return trails;
}

// Starts the store when needed, so a call after `ZETEND` finds a new, empty one.
std::vector<Trail>& trails() {
  if (!store()) ZETINI();
  return *store();
}

std::string full_name(std::string_view cover) { return ANAME(cover, PathCode::file); }

// The pointer leads into the vector and may dangle once `slot_for_new` appends a trail, so don't
// hold it across a `ZETGET` of another coverage.
Trail* find(std::string_view cover) {
  if (is_blank(cover)) return nullptr;
  const auto name = full_name(cover);
  for (auto& trail : trails()) {
    if (!trail.coverage.empty() && trail.coverage == name) return &trail;
  }
  return nullptr;
}

Trail& slot_for_new() {
  auto& all = trails();
  for (auto& trail : all) {
    if (trail.coverage.empty()) return trail;
  }
  return all.emplace_back();
}

// Makes the bitmap when its first bit is written. If none can be made, the bit is dropped without
// a report.
void set_bit(Owned<Bitmap>& bitmap, std::int32_t bit, bool value) {
  if (!bitmap) bitmap = BITCRE();
  if (bitmap) static_cast<void>(BITSET(*bitmap, bit, value));
}

/// Applies the limits to a new current transaction: past the last it wraps to 1; near it the
/// user is told to save.
std::int32_t checked(std::int32_t transaction) {
  // 32000 itself is still accepted; 32001 becomes 1.
  if (transaction > last_transaction) {
    WARN("You have made over 32000 transactions, past audit trail lost.");
    return 1;
  }
  // The first two warnings come at exactly 31900 and 31950, the last at each transaction from
  // 31975 on; at 31990 it names 32000 - 31990 = 10 left.
  if (transaction == 31900) {
    WARN(
        "You have done %1% transactions without a save/&Please do so within the next 100 "
        "transactions.",
        transaction);
  } else if (transaction == 31950) {
    WARN(
        "You have done %1% transactions without a save/&Please do so within the next 50 "
        "transactions.",
        transaction);
  } else if (transaction >= 31975) {
    WARN(
        "You have done %1% transactions without a save/&Please do so within the next %2% "
        "transactions or past audit trail will be lost.",
        transaction, last_transaction - transaction);
  }
  return transaction;
}

}  // namespace

void ZETINI() {
  if (!store()) store().emplace();
}

void ZETEND() { store().reset(); }

std::int32_t ZETGET(std::string_view cover) {
  if (is_blank(cover)) return 1;
  // A trail that exists is answered as it stands, so repeated calls don't restart it.
  if (const auto* trail = find(cover)) return trail->current;
  auto& trail = slot_for_new();
  // Assigning a whole new trail clears whatever the slot still held.
  trail = Trail{.coverage = full_name(cover)};
  trail.polygons_in_step = BITCRE();
  if (trail.polygons_in_step && PALEXI(trail.coverage)) {
    static_cast<void>(BITSET(*trail.polygons_in_step, 1, true));
  }
  return 1;
}

void ZETREL(std::string_view cover) {
  // The empty coverage name is what marks the slot as free; the bitmaps go with the old value.
  if (auto* trail = find(cover)) *trail = Trail{};
}

// A blank name gives 1 but a coverage without a trail 0, so a caller can tell that none was
// started; `ZETLST` gives 1 for both.
std::int32_t ZETCUR(std::string_view cover) {
  if (is_blank(cover)) return 1;
  const auto* trail = find(cover);
  return trail != nullptr ? trail->current : 0;
}

std::int32_t ZETLST(std::string_view cover) {
  const auto* trail = find(cover);
  return trail != nullptr ? trail->last_issued : 1;
}

void ZETMRK(std::string_view cover) {
  if (auto* trail = find(cover)) trail->last_issued = trail->current;
}

// With 5 last issued and 3 current after two undos, 4 and 5 are marked abandoned and 6 becomes
// current, so undone numbers aren't handed out again. Without an undo the loop marks nothing.
std::int32_t ZETNEW(std::string_view cover) {
  auto* trail = find(cover);
  if (trail == nullptr) return 1;
  for (auto t = trail->current + 1; t <= trail->last_issued; ++t)
    set_bit(trail->abandoned, t, true);
  trail->current = checked(trail->last_issued + 1);
  return trail->current;
}

std::int32_t ZETRDO(std::string_view cover) {
  auto* trail = find(cover);
  if (trail == nullptr) return 1;
  trail->current = checked(trail->current + 1);
  return trail->current;
}

std::int32_t ZETUND(std::string_view cover) {
  auto* trail = find(cover);
  if (trail == nullptr) return 1;
  // At 1 the count drops to 0 and is put back to 1, so the current transaction stays at 1 or more.
  if (--trail->current < 1) {
    trail->current = 1;
    INFORM("Already at beginning of audit trail");
  }
  return trail->current;
}

std::int32_t ZETCLR(std::string_view cover) {
  if (auto* trail = find(cover)) {
    trail->current = 1;
    trail->last_issued = 1;
    // The slot and its name stay. Without the bitmaps `ZETPOK` answers 0 for every transaction
    // until a bit is set again.
    trail->polygons_in_step = Owned<Bitmap>();
    trail->abandoned = Owned<Bitmap>();
  }
  return 1;
}

void ZETPOL(std::string_view cover) {
  auto* trail = find(cover);
  if (trail == nullptr) return;
  const auto arcs = ACTFCH(cover);
  const auto labels = LCTFCH(cover);
  const auto polygons = PFTFCH(cover);
  const auto at = trail->current;
  // An arc stamp of -1 stands for no open polygon channel, so there are no polygon stamps to
  // compare.
  if (polygons.arc == -1) {
    if (PALEXI(trail->coverage)) {
      set_bit(trail->polygons_in_step, at, arcs == 1 && labels == 1);
    } else if (trail->polygons_in_step) {
      static_cast<void>(BITSET(*trail->polygons_in_step, at, false));
    }
    return;
  }
  PFTSTS(cover, PolygonStateMode::save, at);
  // The polygons are in step when their stamps have reached those of the arcs and of the labels.
  // With arcs at 4 and the polygons' arc stamp at 3 the bit is cleared.
  set_bit(trail->polygons_in_step, at, polygons.arc >= arcs && polygons.label >= labels);
}

std::int32_t ZETPOK(std::string_view cover, std::int32_t transaction) {
  const auto* trail = find(cover);
  if (trail == nullptr || transaction < 1 || !trail->polygons_in_step) return 0;
  return BITGET(*trail->polygons_in_step, transaction) ? 1 : 0;
}

Bitmap ZETABN(std::string_view cover) {
  const auto* trail = find(cover);
  return trail != nullptr && trail->abandoned ? *trail->abandoned : Bitmap{};
}

}  // namespace zor::channels
