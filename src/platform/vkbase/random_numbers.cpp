#include "platform/vkbase/random_numbers.h"

#include <random>

namespace zor {
namespace {

std::minstd_rand& sequence() {
  static std::minstd_rand numbers;
  return numbers;
}

}  // namespace

double ERAND(std::int32_t seed) {
  if (seed > 0) {
    sequence().seed(static_cast<std::minstd_rand::result_type>(seed));
    return 0;
  }
  // The generator gives 1 to 2^31 - 2, the same values in the same order everywhere.
  const auto value = sequence()();
  return static_cast<double>(value - std::minstd_rand::min()) /
         static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min() + 1);
}

}  // namespace zor
