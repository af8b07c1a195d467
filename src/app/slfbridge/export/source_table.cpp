#include "app/slfbridge/export/source_table.h"

#include <cmath>
#include <limits>

#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"

namespace zor::slf {

SourceTable::SourceTable(TableName name, std::string_view routine)
    : name_(std::move(name)), routine_(routine), table_(DABOPN(name_)) {
  if (!table_) {
    fail_in(routine_,
            table_exists(name_) ? "Unable to open DABL file %1%." : "DABL file %1% does not exist.",
            name_.name);
  }
  row_ = DABIBF(*table_);
  count_ = record_count(*table_);
}

ItemDescriptor SourceTable::require(std::string_view item, std::string_view complaint) const {
  const auto found = DABEXI(*table_, item);
  if (!found) fail_in(routine_, complaint, name_.name, item);
  return *found;
}

bool SourceTable::next() {
  while (number_ < count_) {
    const ReadStatus status = DABGET(*table_, ++number_, row_);
    if (status == ReadStatus::ok) return true;
    if (status != ReadStatus::deleted) fail_to_read();
  }
  return false;
}

double SourceTable::number(const ItemDescriptor& item) const {
  const ItemValue value = DABDEC(row_, item);
  const auto number =
      item.is_text() && !value.text.empty() ? parse_double(value.text) : value.number;
  if (!value || !number || !std::isfinite(*number)) fail_to_read();
  return *number;
}

std::string_view SourceTable::bytes(const ItemDescriptor& item) const {
  const std::string_view row = row_.bytes();
  if (item.position < 1 || item.width < 1) return {};
  const auto first = static_cast<std::size_t>(item.position) - 1;
  const auto width = static_cast<std::size_t>(item.width);
  return first + width <= row.size() ? row.substr(first, width) : std::string_view();
}

Id SourceTable::id(const ItemDescriptor& item) const {
  const double value = number(item);
  if (std::abs(value) > std::numeric_limits<std::uint32_t>::max()) fail_to_read();
  if (const auto whole = exact_whole(value)) return *whole;
  return std::llround(value);
}

void SourceTable::fail_to_read() const {
  fail_in(routine_, "Unable to read DABL file %1%.", name_.name);
}

}  // namespace zor::slf
