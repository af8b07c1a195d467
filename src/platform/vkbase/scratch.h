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
  /// In `directory`, named as `GENNAM` names. Empty when the file cannot be made.
  [[nodiscard]] static std::optional<ScratchFile> create(std::string_view directory,
                                                         std::string_view prefix);

  /// Takes the file over; `other` will remove nothing.
  ScratchFile(ScratchFile&& other) noexcept;
  /// Removes the file held so far and holds that of `other`.
  ScratchFile& operator=(ScratchFile other) noexcept;
  ~ScratchFile();

  /// The absolute path of the file.
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  /// Takes charge of the file at `path`, which has just been made.
  explicit ScratchFile(std::string path);

  std::string path_;
};

}  // namespace zor
