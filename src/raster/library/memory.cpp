/*
 * Every block here is a vector of zeroed chars from imgCalloc; the word rounding and the padded
 * copy work out a size and inherit its overflow check and its message.
 */
#include "raster/library/memory.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#include "raster/library/messages.h"

namespace zor::raster {

namespace {

void report_exhausted() { imgInform("Unable to allocate memory"); }

}  // namespace

std::optional<std::vector<char>> imgCalloc(std::size_t count, std::size_t size) {
  // The test divides, since count * size could wrap before being compared; a size of 0 skips the
  // division.
  if (size != 0 && count > std::numeric_limits<std::ptrdiff_t>::max() / size) {
    report_exhausted();
    return std::nullopt;
  }
  try {
    return std::vector<char>(count * size);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  report_exhausted();
  return std::nullopt;
}

std::optional<std::vector<char>> imgAllocWords(std::size_t bytes) {
  // Rounding after the division cannot wrap: 5 bytes give 1 + 1 words, so 8 bytes.
  return imgCalloc(bytes / 4 + (bytes % 4 == 0 ? 0 : 1), 4);
}

std::optional<std::string> imgStrndup(std::string_view text, std::size_t count) {
  auto block = imgCalloc(count, 1);
  if (!block) return std::nullopt;
  // A NUL inside the text ends it early, and "ab" with count 4 becomes "ab" and two NULs.
  const auto kept = text.substr(0, std::min(count, text.find('\0')));
  std::copy(kept.begin(), kept.end(), block->begin());
  return std::string(block->begin(), block->end());
}

Status imgCopyBytes(std::span<char> to, std::span<const char> from) {
  if (to.size() < from.size()) return Status::failed;
  std::copy(from.begin(), from.end(), to.begin());
  return Status::ok;
}

bool imgExists(std::string_view path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

}  // namespace zor::raster
