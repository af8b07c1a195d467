// What readers and writers of ISO 8211 files share: a name, a title, and a place on the process's
// list of open files.
#pragma once

#include <string>
#include <vector>

#include "support/status.h"

namespace zor::iso8211 {

class ModuleFile {
 public:
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;
  virtual ~ModuleFile();

  /// The name under which the file was opened.
  [[nodiscard]] const std::string& file_name() const { return file_name_; }
  /// The name in the DDR's file control field; empty before the DDR is read or written.
  [[nodiscard]] virtual const std::string& title() const = 0;
  /// The interchange level, 1 to 3; 0 once the file is closed.
  [[nodiscard]] int get123level() const { return level_; }

  /// Writes what is pending, closes the file and takes it off the list. Does nothing a second time.
  [[nodiscard]] Status end123file();

 protected:
  ModuleFile(std::string file_name, int level);

 private:
  [[nodiscard]] virtual Status close() = 0;

  std::string file_name_;
  int level_;
};

/// The files now open, the most recently opened first.
[[nodiscard]] std::vector<ModuleFile*> open_modules();

}  // namespace zor::iso8211
