// Selection over map-library layer scans and the layer selection files, which are absent: no
// group is extended and no layer set is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

struct GroupSelection {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

/// Extends the current selection of a class to whole groups after an operator; none while absent.
[[nodiscard]] std::optional<GroupSelection> GBYSEL(std::string_view name,
                                                   std::int32_t selection_class,
                                                   std::string_view subclass, std::int32_t op);

/// Reads the layer sets and then the coverage sets of a layer selection file; -1 while absent.
[[nodiscard]] std::int32_t LSLRDF(std::string_view file, std::int32_t mode);
/// The same for the sets of one set number, recorded under another; -1 while absent.
[[nodiscard]] std::int32_t LSLRDFMRG(std::string_view file, std::int32_t mode, std::int32_t from,
                                     std::int32_t to);

/// Lists the map-library layer sets of a selection file of code 70001; -1 while absent.
[[nodiscard]] std::int32_t LSLLST(std::string_view file);

/// Starts a read-only scan of a layer's coverages; -1 while absent, so no scan starts.
[[nodiscard]] std::int32_t lslsta_readC(std::string_view name, std::int32_t selection_class,
                                        std::string_view subclass);
/// The next coverage of the scan; 1, the end, while absent.
[[nodiscard]] std::int32_t lslnxtC(std::string& name);
/// Ends the scan.
void lslendC();

}  // namespace zor
