// A pool for the font test drivers that grants every block and counts what is held.
#pragma once

#include <cstddef>

#include "fonts/raster/character.h"

namespace zor::fonts {

class CountingPool final : public MemoryPool {
 public:
  bool take(std::size_t bytes) override {
    used += bytes;
    return true;
  }
  void give_back(std::size_t bytes) override { used -= bytes; }
  std::size_t used = 0;
};

}  // namespace zor::fonts
