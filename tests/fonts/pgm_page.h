// The 8-bit PGM page that the font drivers write for a person to look at.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace zor::fonts {

/// Writes `page`, `rows` rows of `width` grey bytes, to `path`; empty, or the system's reason for
/// failing, having removed what was written.
inline std::string write_pgm_page(const std::string& path, int width, int rows,
                                  std::span<const unsigned char> page) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return std::strerror(errno);
  errno = 0;
  const bool written = std::fprintf(out, "P5\n%d %d\n255\n", width, rows) > 0 &&
                       std::fwrite(page.data(), 1, page.size(), out) == page.size();
  const int write_error = errno;
  if (std::fclose(out) != 0 || !written) {
    const int error = written ? errno : write_error;
    std::remove(path.c_str());
    return error != 0 ? std::strerror(error) : "it could not be written whole";
  }
  return {};
}

}  // namespace zor::fonts
