// The global modules of a small transfer as another producer might write them.
#pragma once

#include <string>
#include <vector>

namespace zor::test {

struct ListedModule {
  std::string name;
  std::string description;
  int records = 1;
  std::string layer = "*";
  std::string comment = {};
  std::string file = {};  ///< By default "tr01" and the name, in lower case.
  bool external = false;  ///< Its CATD record says that it lies in a master data dictionary.
  std::string domain_comment = {};  ///< Of its CATS record.
  bool counted = true;              ///< STAT has a record for it.
};

/// Writes IDEN, IREF (scale 0.01, origin 500000 and 0), XREF (UTM 17) and SPDM into `directory`
/// under the prefix tr01, and the three catalogue modules, which list `others` too.
void write_global_modules(const std::string& directory, std::vector<ListedModule> others,
                          const std::string& structure = "DLG-3");

}  // namespace zor::test
