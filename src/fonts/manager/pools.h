// The font manager's two memory budgets. Blocks come from the heap; a pool only counts what its
// blocks are charged, so the manager's memory stays bounded whatever is drawn. Pool 0 holds the
// character cache, pool 1 the open font files.
#pragma once

#include <cstddef>
#include <functional>

#include "fonts/raster/character.h"

namespace zor::fonts {

inline constexpr std::size_t cache_pool_limit = 70000;
inline constexpr std::size_t file_pool_limit = 120000;
inline constexpr std::size_t large_file_pool_limit = 300000;

/// What a block of `size` bytes is charged: the size and an 8-byte head, a multiple of 8, which
/// is (size + 15) rounded down to a multiple of 8.
[[nodiscard]] constexpr std::size_t fm_charge(std::size_t size) {
  return (size + 15) & ~std::size_t{7};
}

/// A budget of bytes. `take` refuses what does not fit.
class Pool final : public MemoryPool {
 public:
  void set_limit(std::size_t limit) { limit_ = limit; }
  [[nodiscard]] bool take(std::size_t bytes) override;
  void give_back(std::size_t bytes) override { used_ -= fm_charge(bytes); }
  [[nodiscard]] std::size_t used() const { return used_; }
  [[nodiscard]] std::size_t free_bytes() const { return limit_ - used_; }

 private:
  std::size_t limit_ = 0;
  std::size_t used_ = 0;
};

/// A pool that makes room when it is full: `before` runs ahead of every allocation, and while
/// `take` fails it asks `evict` to give something back, failing once `evict` has nothing left.
class EvictingPool final : public MemoryPool {
 public:
  EvictingPool(Pool& pool, std::function<bool()> evict, std::function<void()> before = {})
      : pool_(pool), evict_(std::move(evict)), before_(std::move(before)) {}
  [[nodiscard]] bool take(std::size_t bytes) override;
  void give_back(std::size_t bytes) override { pool_.give_back(bytes); }

 private:
  Pool& pool_;
  std::function<bool()> evict_;
  std::function<void()> before_;
};

/// Sets the limits of both pools: pool 1 is the larger one when `ceucchk` is 1 or more. Returns
/// the `ceucchk` value.
int fm_set_pools(Pool& cache, Pool& files);

}  // namespace zor::fonts
