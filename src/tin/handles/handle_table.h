// TIN handles: small positive numbers for open TINs, and the current TIN on which the
// current-TIN routines and the loaded-TIN table act. Opening through this layer makes the TIN
// current; the layer owns each TIN until its handle ends. Handles are reused lowest first, and
// the table grows by 128 when every one is taken.
//
//   std::int32_t handle = 0;
//   if (OpenTin(name, handle, 1) == 0) { ... SetTin(handle); ... EndTin(handle); }
#pragma once

#include <cstdint>
#include <string_view>

#include "tin/records/environment.h"

namespace zor::tin {

/// 0, or -1 when nothing was opened (the engine has said why); the handle is written on success.
[[nodiscard]] std::int32_t OpenTin(std::string_view name, std::int32_t& handle,
                                   std::int32_t battery_size);
[[nodiscard]] std::int32_t OpenTinRW(std::string_view name, std::int32_t& handle,
                                     std::int32_t battery_size);
[[nodiscard]] std::int32_t NewTin(std::string_view name, std::int32_t& handle,
                                  std::int32_t battery_size);
[[nodiscard]] std::int32_t NewTinScratch(std::int32_t& handle, std::int32_t battery_size);
[[nodiscard]] inline std::int32_t NewTinNamed(std::string_view name, std::int32_t& handle,
                                              std::int32_t battery_size) {
  return NewTin(name, handle, battery_size);
}
[[nodiscard]] std::int32_t CreateTin(std::string_view name, std::int32_t& handle,
                                     std::int32_t battery_size);
[[nodiscard]] std::int32_t CreateTinNoHandle(std::string_view name);

/// These end the program on a handle outside the table ("Invalid Tin handle value") or one that
/// holds no TIN ("Tin is closed"); `EndTin(0)` ends every TIN.
void SetTin(std::int32_t handle);
void RenderTin(std::int32_t handle, std::int32_t value);
[[nodiscard]] std::int32_t SaveTin(std::int32_t handle, std::string_view name);
void EndTin(std::int32_t handle);
void CloseTin(std::int32_t handle);

[[nodiscard]] std::int32_t SaveCurTin(std::string_view name);
/// Rebuilds the point-location battery of the current TIN with `cells` cells and fills it.
void SetTinBattery(std::int32_t cells);
void DropTinMask();

/// The current TIN; with none, the program ends with "Tin is closed".
[[nodiscard]] TinEnvironment& current_tin();
[[nodiscard]] bool has_current_tin();
/// Whether the environment of that serial number is still open.
[[nodiscard]] bool tin_is_open(std::uint64_t serial);
/// The highest usable handle: 0 before the first open, then 128, 256, ...
[[nodiscard]] std::int32_t handle_capacity();

}  // namespace zor::tin
