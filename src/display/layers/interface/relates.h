// Columns of related tables, written relate + "//" + item: the item of the record that the relate
// finds for the value of the layer's key column. Cursors open, test, read and close them here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/layers/interface/driver.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"

namespace zor::layers {

struct OpenedRelate {
  std::int32_t status = 0;  ///< 0; the relate's or the open's failure
  std::string key_column;   ///< the layer's column the relate joins on
  std::int32_t table = 0;   ///< the related table, while the status is 0
};

/// Opens the related table of the relate, read-only when it cannot be written. Reports a failed
/// open; a relate that is not defined gives a non-zero status silently. With the layer's
/// `columns`, a relate column of another kind (text or numbers) than the key fails, -5.
[[nodiscard]] OpenedRelate LAYERRELATE(std::string_view relate_name, std::int32_t access,
                                       std::span<const LayerColumn> columns = {});

/// The item of the related table; nothing when it has none.
[[nodiscard]] std::optional<ItemDescriptor> LAYRELEXI(std::int32_t table, std::string_view item);

/// The item in the related record whose key is `number` or `text`; its status is that of the
/// last step taken.
struct RelatedValue {
  std::int32_t status = 0;
  double number = 0.0;
  std::string text;
};
[[nodiscard]] RelatedValue LAYRELGET(std::int32_t table, double number, std::string_view text,
                                     const ItemDescriptor& item);

void LAYRELCLS(std::int32_t table);

}  // namespace zor::layers
