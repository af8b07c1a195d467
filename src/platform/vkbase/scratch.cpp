#include "platform/vkbase/scratch.h"

#include <unistd.h>

#include <random>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/process.h"
#include "support/text.h"

namespace zor {

std::string GENNAM(std::string_view directory, std::string_view prefix) {
  const auto stem =
      EJOIN(ANAME(directory, PathCode::directory), is_blank(prefix) ? "xx" : lower(trim(prefix)));
  std::random_device random;
  std::string path;
  do {
    path = fmt::format("{}{:08x}", stem, random());
  } while (mexistC(path));
  return path;
}

std::string SCRNAM() { return GENNAM(private_directory(), ""); }

std::optional<ScratchFile> ScratchFile::create() { return create(private_directory(), ""); }

std::optional<ScratchFile> ScratchFile::create(std::string_view directory,
                                               std::string_view prefix) {
  auto path = GENNAM(directory, prefix);
  if (!File::open(path, File::Mode::create)) return std::nullopt;
  return ScratchFile(std::move(path));
}

ScratchFile::ScratchFile(std::string path) : path_(std::move(path)) {}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ScratchFile& ScratchFile::operator=(ScratchFile other) noexcept {
  path_.swap(other.path_);
  return *this;
}

ScratchFile::~ScratchFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace zor
