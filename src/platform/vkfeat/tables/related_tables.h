// Tables that a relate leads to, opened by the relate's fields and read by key: the layer
// interface reads the items of related tables through them.
//
//   const RelatedOpen opened = RDBOPN(relate.database, relate.table, relate.relate_item,
//                                     relate.type, RelatedAccess::read);
//   if (opened.status == 0 && RDBGET(opened.table, 7, "") == 0) use(RDBDEC(opened.table, item));
//
// Only DABL tables are served. The first lookup indexes the keys, so each later one costs a hash
// lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"

namespace zor {

enum class RelatedAccess { read = 1, update = 2 };

struct RelatedOpen {
  /// 0; -1 the database is not one this library serves; -2 no such table; -3 it cannot be opened
  /// so; -4 it has no such relate column; -5 the relate column holds text where the key holds
  /// numbers or the other way round; -6 the relate type is not one of the database's.
  std::int32_t status = 0;
  std::int32_t table = 0;  ///< a handle from 1 while open
};

/// Whether the key that the relate starts from holds text; unknown when not given.
enum class RelatedKey { unknown, text, number };

[[nodiscard]] RelatedOpen RDBOPN(std::string_view database, std::string_view table,
                                 std::string_view relate_column, std::string_view type,
                                 RelatedAccess access, RelatedKey key = RelatedKey::unknown);

/// The item of the related table; nothing when it has none of that name.
[[nodiscard]] std::optional<ItemDescriptor> RDBEXI(std::int32_t table, std::string_view item);

/// Makes the first record whose relate column equals the key current: `number` for a numeric
/// column, `text` (trailing blanks aside) for a character one. 0; -1 no such record; -3 a bad
/// handle or an unreadable table.
[[nodiscard]] std::int32_t RDBGET(std::int32_t table, double number, std::string_view text);

/// The item in the current record, valid until the next `RDBGET` or `RDBCLS`.
[[nodiscard]] ItemValue RDBDEC(std::int32_t table, const ItemDescriptor& item);

void RDBCLS(std::int32_t table);

}  // namespace zor
