#include "zorlib/display/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/vkbase/numbers.h"

namespace zor {
namespace {

int number_precision = own_precision;

}  // namespace

void CTXPRE(int precision) { number_precision = precision; }

int text_number_precision() { return number_precision; }

std::string CTXNUM(double value) {
  if (number_precision == own_precision) return CHRDBL(value);
  if (number_precision >= 0) return CHRNUM(value, number_precision);
  std::string text = CHRNUM(value, 0);
  // Only digits are hidden: the word for a value that is not finite stays whole.
  if (!std::isfinite(value)) return text;
  const std::int64_t shown = std::int64_t{text.starts_with('-')} - number_precision;
  std::fill(text.begin() + std::min(shown, std::ssize(text)), text.end(), 'x');
  return text + '.';
}

}  // namespace zor
