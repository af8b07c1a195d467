// Call slots: how a library calls back into the program that carries it. A slot is declared beside
// the routine that calls through it, and filled during start-up by a higher layer.
//
//   inline BaseSlot<65, void(ExitCode)> exit_slot;
//   CALL_SetCall(exit_slot, AEXIT);
//   if (const auto routine = CALL_GetCall(exit_slot)) routine(code);
#pragma once

#include <type_traits>

namespace zor {

/// The libraries whose slots are numbered apart: the same number names different slots in each.
enum class SlotFamily { base, feat, project };

/// One routine of the signature, or none.
template <SlotFamily family, int number, class Signature>
struct CallSlot {
  Signature* routine = nullptr;
};

template <int number, class Signature>
using BaseSlot = CallSlot<SlotFamily::base, number, Signature>;
template <int number, class Signature>
using FeatSlot = CallSlot<SlotFamily::feat, number, Signature>;
template <int number, class Signature>
using ProjectSlot = CallSlot<SlotFamily::project, number, Signature>;

/// Fills the slot, replacing what it held; null empties it.
template <SlotFamily family, int number, class Signature>
void CALL_SetCall(CallSlot<family, number, Signature>& slot,
                  std::type_identity_t<Signature*> routine) {
  slot.routine = routine;
}

/// Null while nothing is registered.
template <SlotFamily family, int number, class Signature>
[[nodiscard]] Signature* CALL_GetCall(const CallSlot<family, number, Signature>& slot) {
  return slot.routine;
}

}  // namespace zor
