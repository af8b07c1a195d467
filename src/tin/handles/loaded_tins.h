// The loaded-TIN table: TINs named by path, up to twenty open at once, one of them current. Slot 1
// is pinned and filled only by `LDTPIN`; the others form a stack, the latest on top. Every change
// of the current slot makes its TIN the current TIN of the handle layer.
//
//   LDTRES();
//   if (LDTOPN(name, 5) == 0) { ... read the current TIN ...; static_cast<void>(LDTEND()); }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::tin {

void LDTINI();
void LDTRES();
/// 0 with the TIN current, or -1 after a message; a failed load leaves the table as it was.
[[nodiscard]] std::int32_t LDTOPN(std::string_view name, std::int32_t unused = 0);
/// Whether the name is loaded (its slot now current); otherwise a new slot is reserved and current.
[[nodiscard]] bool QLDCHK(std::string_view name);
[[nodiscard]] std::string LDTNAM();
[[nodiscard]] std::int32_t LDTEND();
[[nodiscard]] std::int32_t LDTPIN(std::string_view name);
void LDTSV1();
void LDTRST();
void LDTCLR();
void TINZFC(float factor);

/// Slots in use, for the tests of the table.
[[nodiscard]] std::int32_t loaded_tin_count();

}  // namespace zor::tin
