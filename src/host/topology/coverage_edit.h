// Makes a change to the files of a coverage all or nothing.
//
//   CoverageEdit edit(cover);
//   edit.will_change(FeatureClass::arc);
//   ...
//   edit.commit();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/rollback.h"

namespace zor::topology {

/// Keeps a copy of each file that is announced, and puts it back unless the edit is committed.
/// Whatever did not exist is removed again. Failing to make a copy is an ERROR.
class CoverageEdit {
 public:
  explicit CoverageEdit(std::string_view cover) : cover_(cover) {}

  void will_change(CoverageFile file);
  /// The attribute table of the class.
  void will_change(FeatureClass feature_class, std::string_view subclass = {});

  void commit();

 private:
  void save(const std::string& path);

  std::string cover_;
  std::vector<ScratchFile> copies_;
  std::vector<Rollback> undo_;
};

}  // namespace zor::topology
