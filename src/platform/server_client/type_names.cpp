#include "platform/server_client/type_names.h"

#include <string>

#include "support/text.h"

namespace zor {

const ProductTypeNames& product_of(std::string_view text) {
  const std::string lowered = lower(text);
  for (const ProductTypeNames& product : product_type_names) {
    if (lowered.find(product.word) != std::string::npos) return product;
  }
  return product_type_names.front();
}

}  // namespace zor
