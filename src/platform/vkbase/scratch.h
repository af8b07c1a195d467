// Names and files for work that does not outlast a run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// An absolute path in `directory` (blank: the current one) that nothing has yet: `prefix` in lower
/// case, "xx" when blank, and eight characters that cannot be foreseen. Nothing is created.
[[nodiscard]] std::string GENNAM(std::string_view directory, std::string_view prefix);

/// A fresh name in the user's private directory.
[[nodiscard]] std::string SCRNAM();

/// Owns a new, empty file with a fresh name, and removes it.
class ScratchFile {
 public:
  /// In the user's private directory. Empty when the file cannot be made.
  [[nodiscard]] static std::optional<ScratchFile> create();
  [[nodiscard]] static std::optional<ScratchFile> create(std::string_view directory,
                                                         std::string_view prefix);

  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile other) noexcept;
  ~ScratchFile();

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  explicit ScratchFile(std::string path);

  std::string path_;
};

}  // namespace zor
