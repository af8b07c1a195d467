/*
 * Loads the item definitions in the AIDF module of one of our own transfers into the transfer's
 * `stored_items`. rd_aidf opens the module and hands its records one at a time to stored_item,
 * which checks the names, reads the numbers and either builds a definition or reports why it
 * cannot. The first rejected record ends the reading with a failure; definitions added before it
 * stay in the list.
 */
#include "app/sdtsbridge/import/item_definitions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/names.h"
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

constexpr auto name_labels = std::to_array<std::string_view>(
    {"DABL_NAME", "MODN_NAME", "SUBFLD_NAME", "ITM_NAME", "ALT_NAME"});

/// The definition that a record of AIDF holds. Nothing, after a message naming the module and the
/// record, for one that no table can have: our export writes none such, so it is damage.
std::optional<StoredItem> stored_item(const InputModule& module, const iso8211::Record& record) {
  const std::int64_t place = module.records_read();
  const auto text = [&](std::string_view label) {
    return std::string(trim(text_of(record, "ATTP", label)));
  };
  for (const std::string_view label : name_labels) {
    if (is_name_text(text(label))) continue;
    NONFTL(" rd_aidf: record %1% of %2% holds bytes that no name has in %3%.", place, module.path(),
           label);
    return std::nullopt;
  }
  // Cleared by `number` while the item below is built, so it must not be tested before that. One
  // bad value is enough: later good ones do not set it again.
  bool in_range = true;
  const auto number = [&](std::string_view label, std::int64_t otherwise = -1) {
    const std::int64_t value = integer_of(record, "ATTP", label).value_or(otherwise);
    // Tested on the value before the clamp, which would hide the fault: a WIDTH of -5 becomes -1
    // in the item, but clears the flag and so rejects the record.
    in_range = in_range && value >= -1 && value <= max_record_length;
    return static_cast<int>(std::clamp<std::int64_t>(value, -1, max_record_length));
  };
  // An absent type becomes 0, which the check below refuses. The item gets the clamped code, so 9
  // is held as 6 until the unclamped `type_code` rejects it.
  const std::int64_t type_code = integer_of(record, "ATTP", "ITM_TYPE").value_or(0);
  ItemDefinition item{
      .name = text("ITM_NAME"),
      .type = static_cast<ItemType>(std::clamp<std::int64_t>(type_code, 1, 6)),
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
  // `number` lets -1 through, so a negative output width needs its own test. A redefined item
  // without POSITION has position 0 and is refused here.
  if (!in_range || type_code < 1 || type_code > 6 || item.name.empty() ||
      !item_width_ok(item.type, item.width) || item.output_width < 0 ||
      (item.redefined && item.position < 1)) {
    NONFTL(" rd_aidf: record %1% of %2% defines the item <%3%> as no table can hold it.", place,
           module.path(), item.name);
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
    std::optional<StoredItem> row = stored_item(*module, *record);
    if (!row) return Status::failed;
    transfer.stored_items.add(*std::move(row));
  }
  // The loop ends on a null record both at the end and on damage; `failed` tells the two apart.
  return status_of(!module->failed());
}

}  // namespace zor::sdts
