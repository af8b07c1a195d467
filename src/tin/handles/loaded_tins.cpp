/*
 * Keeps the open TINs in a table of numbered slots and moves the current TIN among them. An open
 * goes through QLDCHK, which either finds the name and makes its slot current or reserves a new
 * top slot; LDTOPN then fills that slot or gives it back. LDTEND closes the current TIN and falls
 * back to the top slot, but leaves a TIN in slot 1 open. The table is one object shared by all
 * callers.
 */
#include "tin/handles/loaded_tins.h"

#include <array>
#include <cmath>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "tin/handles/handle_table.h"
#include "tin/records/records.h"
#include "workspace/dataset_kinds.h"

namespace zor::tin {
namespace {

constexpr std::int32_t slot_count = 20;

struct Table {
  std::array<std::int32_t, slot_count + 1> handle{};  ///< From 1; 0 = no open TIN.
  std::int32_t current = 0;
  std::int32_t last = 0;
  std::int32_t saved = 0;
  std::array<std::string, slot_count + 1> name{};  ///< Lower case; empty = empty slot.
  float no_data = 0;
};

Table table;
bool table_cleared = false;

void empty_slot(std::int32_t slot) {
  table.name[slot].clear();
  table.handle[slot] = 0;
}

void empty_table() {
  for (std::int32_t slot = 1; slot <= slot_count; ++slot)
    empty_slot(slot);
  table.current = table.last = table.saved = 0;
}

/// Moves slots after `slot` down over it.
void remove_slot(std::int32_t slot) {
  // With last = 4 and slot = 2, slots 3 and 4 move to 2 and 3 and slot 4 is emptied; when `slot`
  // is the last one, nothing moves.
  for (std::int32_t i = slot; i < table.last; ++i) {
    table.name[i] = std::move(table.name[i + 1]);
    table.handle[i] = table.handle[i + 1];
  }
  empty_slot(table.last);
  --table.last;
}

void make_current(std::int32_t slot) {
  table.current = slot;
  // A slot can be current without an open TIN, so the handle layer is told only of a real handle.
  if (slot > 0 && table.handle[slot] > 0) SetTin(table.handle[slot]);
}

/// A load that failed gives its reserved slot back and leaves the previous slot current.
std::int32_t give_back(std::int32_t previous) {
  empty_slot(table.last);
  --table.last;
  make_current(previous <= table.last ? previous : table.last);
  return -1;
}

}  // namespace

void LDTINI() {
  table.no_data = gridio::FLTNDT();
  // The table is emptied on the first call alone; later calls refresh no_data and leave open TINs
  // in place.
  if (table_cleared) return;
  table_cleared = true;
  gridio::LATNDF();
  empty_table();
}

void LDTRES() { LDTINI(); }

bool QLDCHK(std::string_view name) {
  const std::string wanted = CHRLOW(name);
  for (std::int32_t slot = 1; slot <= table.last; ++slot) {
    if (table.name[slot] == wanted) {
      table.current = slot;
      SetTin(table.handle[slot]);
      return true;
    }
  }
  if (++table.last > slot_count) FATAL("Workspace of %1% exhausted (QLDCHK).", slot_count);
  table.current = table.last;
  return false;
}

std::int32_t LDTOPN(std::string_view name, std::int32_t) {
  const std::int32_t previous = table.current;
  if (QLDCHK(name)) {
    TINZFC(1.0F);
    return 0;
  }
  if (!TINEXI(name)) {
    WARN("TIN %1% does not exist.", name);
    return give_back(previous);
  }
  std::int32_t handle = 0;
  if (OpenTin(name, handle, 1) != 0) return give_back(previous);
  // In an empty table QLDCHK has reserved slot 1, so the TIN goes to slot 2 and `last` counts the
  // vacant slot 1 too.
  if (table.current == 1) {
    // Slot 1 stays free for a pinned TIN.
    table.last = table.current = 2;
  }
  table.name[table.current] = CHRLOW(name);
  table.handle[table.current] = handle;
  TINZFC(1.0F);
  return 0;
}

std::string LDTNAM() {
  if (table.current == 0) FATAL("No active TINs (LDTNAM).");
  return table.name[table.current];
}

std::int32_t LDTEND() {
  if (table.last == 0 || table.current == 0) return -1;
  if (table.last == 1 || table.current == 1) return 0;
  EndTin(table.handle[table.current]);
  remove_slot(table.current);
  table.current = table.last;
  if (table.last > 0) {
    if (table.handle[table.current] > 0) {
      SetTin(table.handle[table.current]);
    } else {
      // Reached when the vacant slot 1 is left: closing a lone TIN in slot 2 gives last = 1 with
      // handle 0, and both numbers drop to 0.
      table.current = --table.last;
    }
  }
  return 0;
}

std::int32_t LDTPIN(std::string_view name) {
  const std::int32_t status = LDTOPN(name);
  if (status != 0 || table.current == 1) return status;
  // The TIN pinned before is closed first, since overwriting its slot would lose the handle.
  if (table.handle[1] > 0) EndTin(table.handle[1]);
  table.name[1] = table.name[table.current];
  table.handle[1] = table.handle[table.current];
  remove_slot(table.current);
  table.current = 1;
  return 0;
}

void LDTSV1() {
  // One slot number is kept, so a second call before LDTRST replaces the first.
  table.saved = table.current;
  if (table.handle[1] > 0) {
    table.current = 1;
    SetTin(table.handle[1]);
  } else {
    table.current = 0;
  }
}

void LDTRST() {
  table.current = table.saved;
  if (table.saved > 0 && table.handle[table.saved] > 0) SetTin(table.handle[table.saved]);
}

void LDTCLR() {
  EndTin(table.handle[1]);
  if (table.handle[1] == 0) return empty_table();
  empty_slot(1);
  if (table.last == 1) table.last = table.current = 0;
}

void TINZFC(float factor) {
  if (!has_current_tin()) return;
  TinEnvironment& tin = current_tin();
  const auto now = std::get<double>(TIN_GetProperty(tin, Property::z_factor));
  // A factor of zero asks for no change, and an equal one is skipped without a message.
  if (factor == 0 || static_cast<double>(factor) == now) return;
  if (!std::isfinite(factor)) {
    // Heights scaled by it would be no heights, and a TIN saved with them would not open again.
    MESRL(factor, 4);
    WARN("A z_factor of %1% is not finite; the heights are left as they are");
    return;
  }
  MESRL(factor, 4);
  INFORM("Applying z_factor of %1%...");
  TIN_SetProperty(tin, Property::z_factor, factor);
}

std::int32_t loaded_tin_count() { return table.last; }

}  // namespace zor::tin
