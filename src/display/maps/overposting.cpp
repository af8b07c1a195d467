/*
 * Holds the overposting state and sends three bit operations either to registered replacements or
 * to the base library. Each wrapper looks up its slot on every call, so a registration takes
 * effect at once. The slots sit apart from the overposting state, so `OVPINI` leaves them in
 * place.
 */
#include "display/maps/overposting.h"

#include <algorithm>

#include "display/maps/label_calls.h"

namespace zor::drawing::maps {
namespace {

struct BitHooks {
  BitTest test = nullptr;
  BitSet set = nullptr;
  BitInvert invert = nullptr;
};

BitHooks& bit_hooks() {
  static BitHooks hooks;
  return hooks;
}

/// Stores `routine` in `slot` when it is null or of the slot's own kind.
template <class Routine>
void store(Routine& slot, const BitRoutine& routine) {
  if (std::holds_alternative<std::nullptr_t>(routine)) {
    // Null clears whichever slot `kind` chose, since it carries no kind of its own. A routine of
    // another signature fails the type match below and leaves the slot as it was.
    slot = nullptr;
  } else if (const auto* given = std::get_if<Routine>(&routine)) {
    slot = *given;
  }
}

}  // namespace

OverpostState& ovpcmn() {
  static OverpostState state;
  return state;
}

void OVPINI() {
  ovpcmn() = OverpostState{};
  // Runs after the reset, so the start routine finds a fresh state.
  if (const auto& start = label_calls().templates_start) start();
}

bool QOVPST() {
  const auto& active = ovpcmn().active;
  // An empty list gives false, so no template counts as active after `OVPINI`.
  return std::any_of(active.begin(), active.end(), [](std::int32_t on) { return on != 0; });
}

void bit_hook_register(int kind, BitRoutine routine) {
  BitHooks& hooks = bit_hooks();
  switch (kind) {
    case static_cast<int>(BitHook::test): store(hooks.test, routine); break;
    case static_cast<int>(BitHook::set): store(hooks.set, routine); break;
    case static_cast<int>(BitHook::invert): store(hooks.invert, routine); break;
    default: break;
  }
}

bool bit_get_hooked(std::int32_t bit, Bitmap bitmap) {
  // Replacements take the bare bitmap number and answer with an integer, where any non-zero value
  // counts as set.
  if (const BitTest test = bit_hooks().test) return test(bit, bitmap.number) != 0;
  return BITGET(bitmap, bit);
}

void bit_set_hooked(std::int32_t bit, bool value, Bitmap bitmap) {
  if (const BitSet set = bit_hooks().set) {
    set(bit, value ? 1 : 0, bitmap.number);
    return;
  }
  (void)BITSET(bitmap, bit, value);
}

void bit_not_hooked(Bitmap bitmap) {
  if (const BitInvert invert = bit_hooks().invert) {
    invert(bitmap.number);
    return;
  }
  (void)BITNOT(bitmap);
}

}  // namespace zor::drawing::maps
