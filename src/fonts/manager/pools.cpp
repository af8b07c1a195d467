/*
 * Byte budgets by counting alone: a refused request changes nothing, so the evicting form can
 * simply retry after each eviction.
 */
#include "fonts/manager/pools.h"

#include "platform/vkbase/strings.h"

namespace zor::fonts {

bool Pool::take(std::size_t bytes) {
  // A 20-byte block is charged 32: 35 rounded down to a multiple of 8.
  const std::size_t charge = fm_charge(bytes);
  if (charge > limit_ - used_) return false;
  used_ += charge;
  return true;
}

bool EvictingPool::take(std::size_t bytes) {
  if (before_) before_();
  while (!pool_.take(bytes)) {
    if (!evict_()) return false;
  }
  return true;
}

int fm_set_pools(Pool& cache, Pool& files) {
  const int locale = ceucchk();
  cache.set_limit(cache_pool_limit);
  files.set_limit(locale < 1 ? file_pool_limit : large_file_pool_limit);
  return locale;
}

}  // namespace zor::fonts
