// Layer selection files: saved sets of layers whose selection is a key list, in a selection file
// of code 70001. Pair k of such a file is record 2k - 1, a header of 160 bytes (name, class,
// count, set number, sub-name), and record 2k, the list's keys; a deleted record ends the pairs,
// and the coverage sets follow as coverage selection files hold them. docs/storage.md gives the
// layout. A file of another code is read by the coverage readers alone.
//
//   lslwtsC("saved.sel", 0, "", 0, "", 0);       // every set
//   lslrdfC("saved.sel", 0);                     // in another session: replaces every set
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkbase/record_files.h"

namespace zor::drawing::selections {

/// The code of a selection file whose layer sets come first.
inline constexpr std::int32_t layer_sets_file = 70001;

/// What `lslwtsC` writes.
enum class WriteOption : std::int32_t {
  everything = 0,
  layer_in_current_set = 1,
  layer_in_set = 2,
  whole_set = 3,
};
/// Writes a selection file: 0, or -1 when it cannot be made or a write fails (the file is
/// deleted).
[[nodiscard]] std::int32_t lslwtsC(std::string_view path, std::int32_t option,
                                   std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, std::int32_t c);

/// Reads a selection file: option 0 replaces every set, 1 replaces the sets the file holds, 2
/// adds only those missing, 3 to 6 combine (intersection, union, symmetric difference,
/// difference), 10 replaces set 0. The coverage reader's result, or -1 when nothing was read.
/// A damaged file changes nothing.
[[nodiscard]] std::int32_t lslrdfC(std::string_view path, std::int32_t option);
/// The same for the file's sets of set `from` only, recorded under set `to`.
[[nodiscard]] std::int32_t lslrdfmrgC(std::string_view path, std::int32_t option, std::int32_t from,
                                      std::int32_t to);

/// The incremental writer: a file made, sets written one by one, and completed.
[[nodiscard]] std::int32_t lslwtl_openC(std::string_view path);
[[nodiscard]] std::int32_t lslwtl_writeC(std::string_view name, std::int32_t selection_class,
                                         std::string_view subclass, std::int32_t set_number);
[[nodiscard]] std::int32_t lslwtl_closeC();

/// Lists the sets of the current set number in a file, or in memory for an empty path: 0 or -1.
[[nodiscard]] std::int32_t lsllstC(std::string_view path);

/// Writes list `index` as the pair at records `record` and `record` + 1: 0, or -1.
[[nodiscard]] std::int32_t S_LSL_WriteR(VFile file, std::int32_t record, std::int32_t index);
/// Reads the pair at `record`: the list's index; -1 no header (the end of the pairs), -10 a
/// pair of another set while mapping, -2 a damaged pair or a failure.
[[nodiscard]] std::int32_t S_LSL_ReadR(VFile file, std::int32_t record, std::int32_t option,
                                       bool mapping, std::int32_t from, std::int32_t to);

}  // namespace zor::drawing::selections
