// Locks on map-library layers and on tables of the managed database, taken before they are
// changed, and the switch that keeps a sub-step's messages quiet.
//
//   const std::int32_t lock = lock_layerC("roads.streets", 2);
//   if (lock < 0) ...
//   unlock_layerC(lock);
//
// The managed database has no lock service in this system: every lock is granted and nothing is
// locked. A lock id is 1 when nothing was locked, n + 1 for lock n of the service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zorlib/selection/selection.h"

namespace zor {

struct LockResult {
  std::int32_t status = 0;  ///< 0; -1 not resolved; -2 the lock service cannot be reached
  std::int32_t lock = 1;
};

/// Locks a library layer for reading (access 1) or writing (2); FATAL for another access code.
/// A name that is no library layer gets lock id 1.
[[nodiscard]] LockResult LOCK_LAYER(std::string_view layer, std::int32_t access);
/// Releases a lock; FATAL for an id below 1.
void UNLOCK_LAYER(std::int32_t lock);
/// As `LOCK_LAYER`, for a table of the managed database named by its specification.
[[nodiscard]] LockResult LOCK_DABL(std::string_view specification, std::int32_t access);
void UNLOCK_DABL(std::int32_t lock);

/// 0 switches the messages off, saving how they were set; any other value restores them. Calls do
/// not nest: a second switch-off before a restore keeps the first saved state.
void MESSAG(std::int32_t flag);

// The lock service of a managed database, whose entries answer success and lock nothing.

struct LockService {
  std::int32_t status = 0;
  std::int32_t lock = 0;
};
[[nodiscard]] std::int32_t QLLCON(std::string_view database);
[[nodiscard]] std::int32_t QLLDIS(std::string_view database);
[[nodiscard]] LockService QLLACQ(std::string_view database, std::int32_t kind,
                                 std::string_view first, std::string_view second);
[[nodiscard]] std::int32_t QLLREL(std::int32_t lock);
struct LockDescription {
  std::int32_t status = 0;
  std::string database;
  std::int32_t kind = 0;
  std::string first;
  std::string second;
};
[[nodiscard]] LockDescription QLLDSC(std::int32_t lock);

// The same in the forms that the selection lists call.

inline void messagC(std::int32_t flag) { MESSAG(flag != 0 ? 1 : 0); }
[[nodiscard]] inline std::int32_t lock_layerC(std::string_view layer, std::int32_t access) {
  const LockResult locked = LOCK_LAYER(layer, access);
  return locked.status < 0 ? locked.status : locked.lock;
}
inline void unlock_layerC(std::int32_t lock) { UNLOCK_LAYER(lock); }
[[nodiscard]] inline std::int32_t lock_dablC(std::string_view specification, std::int32_t access) {
  const LockResult locked = LOCK_DABL(specification, access);
  return locked.status < 0 ? locked.status : locked.lock;
}
inline void unlock_dablC(std::int32_t lock) { UNLOCK_DABL(lock); }
inline constexpr auto& valselC = VALSEL;
inline constexpr auto& selstaC = SELSTA;
inline constexpr auto& selsekC = SELSEK;
inline constexpr auto& valsel2C = VALSEL2;
inline constexpr auto& seldscC = SELDSC;

}  // namespace zor
