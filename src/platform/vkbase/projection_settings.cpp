/*
 * Holds the side, the first dataset and the comparison level in one set of variables for the whole
 * process. Setters overwrite and getters return the last value, without checks or locking.
 */
#include "platform/vkbase/projection_settings.h"

#include <utility>

namespace zor {
namespace {

struct {
  std::int32_t side = 1;
  FirstDataset first;
  ComparisonLevel level = ComparisonLevel::partial;
} settings;

}  // namespace

void PRJ_SET_CMD1(std::int32_t side) { settings.side = side; }
std::int32_t PRJ_GET_CMD1() { return settings.side; }

void PRJ_SET_CMP1(FirstDataset first) { settings.first = std::move(first); }
FirstDataset PRJ_GET_CMP1() { return settings.first; }

void PRJ_SET_CMPLVL(ComparisonLevel level) { settings.level = level; }
ComparisonLevel PRJ_GET_CMPLVL() { return settings.level; }

}  // namespace zor
