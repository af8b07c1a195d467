// Converting a workspace in place between its two forms of file names: the older form, whose
// names carry no extension ("arc", "zor012dat") and whose list of tables is "dabl/zordr9", and
// the new form ("arc.adf", "zor0012.dat", "dabl/zor.dir"). Coverages, grids, TINs, map
// compositions, the world files of images and the tables of "dabl", "access" and "monitor" are
// renamed, and the tables are numbered afresh by their place among those in use.
//
//   if (WRKCNV(NamingConversion::to_new_names, "old_maps") != 0) ... the messages said why
//
// No rename ever replaces a file: a name that two old names would take is a failed rename. An
// interrupt during a conversion lets it finish and makes it fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// The ways of converting a workspace's file names.
enum class NamingConversion { to_old_names = 1, to_new_names = 2 };

/// Converts the workspace named by `given` to the other form. 0 when converted or when the
/// workspace is not eligible (the messages say which); -1 when the directory is missing, the
/// conversion failed or was interrupted. The messages call it `shown_as` when that is not blank:
/// a copy being made under a hidden name is named as the copy.
[[nodiscard]] int cnv_workspace(NamingConversion code, std::string_view given,
                                std::string_view shown_as = {});
/// The reference form.
[[nodiscard]] inline int WRKCNV(NamingConversion code, std::string_view workspace,
                                std::string_view shown_as = {}) {
  return cnv_workspace(code, workspace, shown_as);
}

/// The new-form name of a file of a coverage in the old form ("bussec" gives "bus.sec",
/// "q2x5y17x" "y005017x.adf"); nothing when the name stays.
[[nodiscard]] std::optional<std::string> cnv_name_to_new(std::string_view name);
/// The old-form name of a file of a coverage in the new form; nothing when the name stays.
[[nodiscard]] std::optional<std::string> cnv_name_to_pre70(std::string_view name);

}  // namespace zor
