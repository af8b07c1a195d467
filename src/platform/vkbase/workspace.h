// The current workspace, which is the process's current directory.
//
//   const DirectoryVisit visit(tables);
//   if (!visit) return Status::failed;
//   ...  // Relative names lie in `tables` until `visit` ends.
#pragma once

#include <string>
#include <string_view>

#include "support/status.h"

namespace zor {

/// The current directory.
[[nodiscard]] std::string DGET();
/// As `DGET`.
[[nodiscard]] inline std::string ECWD() { return DGET(); }

/// Makes `directory` the current one.
[[nodiscard]] Status DSET(std::string_view directory);

/// Enters `directory`, remembering the current one; on failure nothing is remembered.
[[nodiscard]] Status DPUSH(std::string_view directory);

/// Returns to the directory that the last `DPUSH` left.
Status DPOP();

/// A `DPUSH` whose `DPOP` cannot be forgotten.
class DirectoryVisit {
 public:
  /// Enters `directory`; whether that worked is the conversion to `bool`.
  explicit DirectoryVisit(std::string_view directory) : entered_(DPUSH(directory) == Status::ok) {}
  DirectoryVisit(const DirectoryVisit&) = delete;
  DirectoryVisit& operator=(const DirectoryVisit&) = delete;
  ~DirectoryVisit() {
    if (entered_) static_cast<void>(DPOP());
  }
  /// Whether the directory was entered, and will be left again.
  explicit operator bool() const { return entered_; }

 private:
  bool entered_;
};

}  // namespace zor
