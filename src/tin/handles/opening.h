// The life of an open TIN: `TIN_OpenTin` builds an environment from a TIN directory, or a new or
// scratch TIN, `TIN_SaveDir` writes one into any directory, `TIN_CloseEnv` writes it back and ends
// it. Every count of the header is checked against the sizes of the files at open, so that no
// record beyond a file's end is ever asked for, and its range of z and box must be finite and in
// order; the records themselves are read when first needed.
//
//   std::unique_ptr<TinEnvironment> tin = TIN_OpenTin(name, {{OptionCode::open_mode, 1}});
//   if (!tin) return;                                     // the open has said why
//   if (TIN_SaveDir(tin.get(), other, {}) < 0) ...
//   TIN_CloseEnv(std::move(tin));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/vkbase/record_files.h"
#include "tin/records/environment.h"

namespace zor::tin {

/// The open options by their traditional codes; those without effect are not listed.
enum class OptionCode : std::int32_t {
  open_mode = 0,
  access = 1,
  second_real = 2,
  z_factor = 3,
  z_name = 5,
  battery_cells = 6,
  third_tolerance = 8,
  version = 9,
  stored_tolerance = 10,
  working_tolerance = 11,
  hard_breaklines = 12,
  second_name = 14,
  extent = 16,
  write_transform = 17,
  read_transform = 18,
  triangle_changed = 19,
  node_changed = 20,
};

using OptionValue =
    std::variant<std::int32_t, float, std::string, std::array<double, 4>, Transform, ChangeHook>;

struct TinOption {
  OptionCode code;
  OptionValue value;
};
using TinOptions = std::span<const TinOption>;

/// A new environment, or nothing after a message.
[[nodiscard]] std::unique_ptr<TinEnvironment> TIN_OpenTin(std::string_view name,
                                                          TinOptions options);
inline std::unique_ptr<TinEnvironment> TIN_OpenTin(std::string_view name,
                                                   std::initializer_list<TinOption> options) {
  return TIN_OpenTin(name, TinOptions(options.begin(), options.size()));
}

void TIN_InitEnv(TinEnvironment& tin);
/// Applies the pairs in order; a later one overrides an earlier one.
void TIN_SetOptions(TinEnvironment& tin, TinOptions options);

/// The directory format, kept in `tin`, or nothing after a message.
[[nodiscard]] std::optional<DirectoryFormat> TIN_CheckDir(TinEnvironment& tin);

/// Writes `tin` into the directory `name`, made when missing; without a TIN only makes the
/// directory. 0, -2 when the directory cannot be made, or the first other negative status.
[[nodiscard]] std::int32_t TIN_SaveDir(TinEnvironment* tin, std::string_view name,
                                       TinOptions options);

/// The mask file of the TIN `name` in the name set of `format`, opened for update or made; empty
/// after "Cannot create Tin MSK file".
[[nodiscard]] Owned<VFile> TIN_CreateMSK(std::string_view name, DirectoryFormat format);

/// Writes the header record from the environment.
[[nodiscard]] ChannelStatus TIN_WriteHeader(TinEnvironment& tin);

/// Writes back what the open mode allows and ends the TIN. False when a write failed, after a
/// message.
bool TIN_CloseEnv(std::unique_ptr<TinEnvironment> tin);

/// Repairs of files older than the current version.
void TIN_FixNodeSigns(TinEnvironment& tin);
void TIN_FixEdgeCodes(TinEnvironment& tin);

/// Whether `name` holds a TIN header under either name set.
[[nodiscard]] bool TIN_Exists(std::string_view name);

/// The word at offset 12 of the header last read or written.
[[nodiscard]] std::int32_t last_header_reserved_word();

}  // namespace zor::tin
