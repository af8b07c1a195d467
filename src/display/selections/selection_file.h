// Selection files: recorded sets saved out of the scratch selection file and read back into it,
// replacing the recorded sets or merged with them. A file holds the sets in groups of three
// records (a header of 40 big-endian words, the bitmap, an empty record), a deleted record, and
// the group-by block. docs/storage.md gives the layout.
//
//   SELWTF("roads.sel");
//   SELRDF("roads.sel", MergeMode::replace);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

/// What a read does with a set of the file that is recorded already.
enum class MergeMode : std::int32_t {
  replace = 0,  ///< The file's sets replace every recorded one.
  keep_file = 1,
  keep_recorded = 2,
  both = 3,  ///< The features selected in both.
  either = 4,
  one_of_them = 5,
};

/// Writes every recorded set, then the group rules. A recorded set whose header cannot be read
/// is reported and ends the sets written, in each writer here.
void SELWTF(std::string_view file);
/// Writes the recorded sets of the current set number, then the group rules.
void SELWTS(std::string_view file);

/// What `SELWT3` appends.
enum class AppendMode : std::int32_t {
  all = 0,
  named_in_current_set = 1,
  named_in_set = 2,
  all_of_set = 3,
};

/// Appends sets to an open selection file; all and all of a set end with the group rules. The
/// number of sets written.
[[nodiscard]] std::int32_t SELWT3(VFile file, AppendMode mode, std::string_view name,
                                  std::int32_t selection_class, std::string_view subclass,
                                  std::int32_t set_number);
/// Writes the set of a name under `set_number` at `position` (of a map-library layer, the set of
/// each tile, three records apart), which then names the record after the last; it stays when
/// there is no such set.
void SELWT4(VFile file, std::int32_t& position, std::string_view name, std::int32_t selection_class,
            std::string_view subclass, std::int32_t set_number);

/// Reads every set of the file that still fits its coverage or table.
void SELRDF(std::string_view file, MergeMode mode);
/// Reads only the sets of set number `from`, recording them under `to`.
void SELRDFMRG(std::string_view file, MergeMode mode, std::int32_t from, std::int32_t to);

/// The readers' work on an open file from record `first`; the number of sets read.
[[nodiscard]] std::int32_t SELRCH(VFile file, MergeMode mode, std::int32_t first);
[[nodiscard]] std::int32_t SELRCM(VFile file, MergeMode mode, std::int32_t from, std::int32_t to,
                                  std::int32_t first);

/// Records a caller's bitmap as the selection of a class, then writes every recorded set to
/// `file` without the count message.
void SELUBF(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            std::string_view file, Bitmap chosen, SelectionCounts counts);

}  // namespace zor::drawing::selections
