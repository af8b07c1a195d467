#include "app/sdtsbridge/import/item_definitions.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/stored_items.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/item.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// A logical number of -1 marks an item that redefines others.
constexpr std::int64_t redefined_mark = -1;

std::optional<StoredItem> stored_item(const iso8211::Record& record) {
  const auto text = [&](std::string_view label) {
    return std::string(trim(text_of(record, "ATTP", label)));
  };
  const auto number = [&](std::string_view label, std::int64_t otherwise = -1) {
    const std::int64_t value = integer_of(record, "ATTP", label).value_or(otherwise);
    return static_cast<int>(std::clamp<std::int64_t>(value, -1, max_record_length));
  };
  const std::int64_t type_code = integer_of(record, "ATTP", "ITM_TYPE").value_or(0);
  if (type_code < 1 || type_code > 6) return std::nullopt;

  ItemDefinition item{
      .name = text("ITM_NAME"),
      .type = static_cast<ItemType>(type_code),
      .width = number("WIDTH", 0),
      .output_width = number("OUT_WIDTH", 0),
      .decimals = number("DECIMAL_PL"),
      .redefined = integer_of(record, "ATTP", "LOGI_ITM_NAM") == redefined_mark,
      .position = number("POSITION", 0),
      .alternate_name = text("ALT_NAME"),
      .protect_level = number("PROTECT_LVL"),
      .read_only = number("RO_ACCESS"),
      .key_level = number("KEY_LEVEL"),
      .key_type = number("KEY_TYPE"),
      .index_number = number("INDEX_NUM"),
      .occurrence_count = number("OCCUR_CNT"),
      .indexed = text("ITM_INDEX") == "Y",
  };
  if (item.name.empty() || !item_width_ok(item.type, item.width) || item.output_width < 0 ||
      (item.redefined && item.position < 1)) {
    return std::nullopt;
  }
  return StoredItem{upper(text("DABL_NAME")), upper(text("MODN_NAME")), text("SUBFLD_NAME"),
                    std::move(item)};
}

}  // namespace

Status rd_aidf(ImportJob& job) {
  Transfer& transfer = job.transfer;
  if (!transfer.is_own()) return Status::ok;
  const LocatedModule located = find_catd_mod(transfer, "AIDF");
  if (located.entry == nullptr) return Status::ok;
  auto module = open_module(located, {"rd_aidf"});
  // Without the file the items take their usual definitions; a file that is there and cannot be
  // read is damage.
  if (!module) return status_of(!located);
  if (transfer.verbose) INFORM(" Reading module AIDF.");

  while (const iso8211::Record* record = module->next()) {
    std::optional<StoredItem> row = stored_item(*record);
    if (!row) {
      INFORM(" rd_aidf: item definition %1% is not usable; it is left out.",
             text_of(*record, "ATTP", "ITM_NAME"));
      continue;
    }
    transfer.stored_items.add(*std::move(row));
  }
  return status_of(!module->failed());
}

}  // namespace zor::sdts
