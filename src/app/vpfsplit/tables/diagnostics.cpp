#include "app/vpfsplit/tables/diagnostics.h"

#include <cstdio>

namespace zor::vpf {

void vpf_diagnostic(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace zor::vpf
