#include "zorlib/attributes/attribute_channel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/text.h"
#include "zorlib/attributes/attribute_source.h"
#include "zorlib/display/number_text.h"

namespace zor {
namespace {

constexpr int max_channels = 20;
constexpr std::size_t max_tables = 5;
constexpr int max_stacked_items = 20;
constexpr int first_invalid_class = 100;
constexpr std::string_view stack_separators = "\\|";

HandleTable<AttributeHandle, AttributeSource> sources;

AttributeStatus report_no_free_channel() {
  MESRTN("GETOPN");
  NONFTL("No free channels");
  return AttributeStatus::no_channel;
}

/// The coverage and class whose attribute table a channel reads.
struct AttributesOf {
  std::string_view cover;
  FeatureClass feature_class;
  std::string_view subclass;
};

/// Opens the table, naming first the file that keeps it from being read when it is damaged.
Table open_table(const TableName& name, std::string_view shown_name,
                 const std::optional<AttributesOf>& of = std::nullopt) {
  Table table = DABOPN(name);
  if (!table) {
    static_cast<void>(of ? is_damaged_attribute_table(of->cover, of->feature_class, of->subclass)
                         : is_damaged_table(name));
    NONFTL("Cannot open DABL file %1%", shown_name);
  }
  return table;
}

std::optional<ItemDescriptor> find_item(TableHandle table, std::string_view item,
                                        std::string_view shown_table) {
  if (const ItemLookup found = DABEX2(table, item)) return found.item;
  NONFTL("%1% does not exist within %2%", item, shown_table);
  return std::nullopt;
}

AttributeSource constant_source(double number, std::string_view text) {
  const bool is_real = text.find('.') != std::string_view::npos ||
                       std::abs(number) >= std::numeric_limits<std::int32_t>::max();
  const ItemDescriptor item{.type = is_real ? ItemType::floating : ItemType::binary, .decimals = 0};
  return {.constant = ConstantValue{is_real ? number : std::round(number), std::string(text)},
          .items = {{item}}};
}

Result<std::shared_ptr<SharedTable>, AttributeStatus> share_table(
    const TableName& name, const std::optional<AttributesOf>& of) {
  std::set<const SharedTable*> in_use;
  for (const AttributeHandle channel : sources.handles()) {
    const auto& shared = sources.find(channel)->shared;
    if (!shared) continue;
    if (shared->name == name) return shared;
    in_use.insert(shared.get());
  }
  if (in_use.size() == max_tables) return report_no_free_channel();
  Table table = open_table(name, name.name, of);
  if (!table) return AttributeStatus::failed;
  return std::make_shared<SharedTable>(SharedTable{name, std::move(table)});
}

std::optional<std::vector<StackedItem>> find_stack(const SharedTable& shared,
                                                   std::string_view text) {
  const auto is_separator = [](char c) { return stack_separators.find(c) != std::string::npos; };
  if (std::ranges::count_if(text, is_separator) >= max_stacked_items) {
    NONFTL("Maximum number of stacked items exceeds limit of %1%", max_stacked_items);
    return std::nullopt;
  }
  std::vector<StackedItem> items;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(stack_separators, start), text.size());
    const auto item =
        find_item(*shared.table, trim(text.substr(start, end - start)), shared.name.name);
    if (!item) return std::nullopt;
    items.push_back({*item, start > 0 && text[start - 1] == '\\'});
    start = end + 1;
  }
  return items;
}

struct LookupNames {
  std::string_view item;
  std::string_view table;
  std::string_view value_item;
};

Status find_lookup_items(LookupTable& lookup, const ItemDescriptor& item,
                         const LookupNames& names) {
  const std::size_t relate_end = names.item.rfind("//");
  const auto search_item = find_item(
      *lookup.table, names.item.substr(relate_end == std::string_view::npos ? 0 : relate_end + 2),
      names.table);
  if (!search_item) return Status::failed;
  if (search_item->is_text() != item.is_text()) {
    NONFTL("%1% is character in one file and numeric in the other", names.item);
    return Status::failed;
  }
  const auto value_item = find_item(*lookup.table, names.value_item, names.table);
  if (!value_item) return Status::failed;
  lookup.search_item = *search_item;
  lookup.value_item = *value_item;
  return Status::ok;
}

Result<AttributeSource, AttributeStatus> table_source(const TableName& table,
                                                      const std::optional<AttributesOf>& of,
                                                      const LookupNames& names) {
  auto shared = share_table(table, of);
  if (!shared) return shared.error();
  AttributeSource source{.shared = std::move(*shared)};
  const bool is_stack = names.item.find_first_of(stack_separators) != std::string_view::npos;
  if (!is_stack && !names.table.empty()) {
    source.lookup = LookupTable{open_table(DABPTH(names.table), names.table)};
    if (!source.lookup->table) return AttributeStatus::failed;
  }
  auto items = find_stack(*source.shared, names.item);
  if (!items) return AttributeStatus::failed;
  source.items = std::move(*items);
  if (source.lookup &&
      find_lookup_items(*source.lookup, source.items.front().item, names) != Status::ok) {
    return AttributeStatus::failed;
  }
  source.shared->prepared = false;
  return source;
}

TableName table_of(std::string_view dataset, FeatureClass feature_class,
                   std::string_view subclass) {
  if (feature_class == FeatureClass::table) return DABPTH(dataset);
  return DABCOV(DABZOR(dataset), feature_class, subclass);
}

}  // namespace

void SharedTable::prepare() {
  if (!std::exchange(prepared, true)) DABOPT(*table, TableOption::read_ahead);
}

AttributeSource* find_attribute_source(AttributeHandle channel) { return sources.find(channel); }

void GETINT() {
  sources.clear();
  CTXPRE(own_precision);
}

Result<AttributeChannel, AttributeStatus> GETOPE(std::string_view dataset,
                                                 FeatureClass feature_class,
                                                 std::string_view subclass, std::string_view item,
                                                 std::string_view lookup_table,
                                                 std::string_view lookup_item) {
  if (std::ssize(sources.handles()) == max_channels) return report_no_free_channel();
  if (static_cast<int>(feature_class) >= first_invalid_class) {
    NONFTL("Invalid coverage type (GETOPE) ");
    return AttributeStatus::no_channel;
  }
  item = trim_right(item);
  if (const auto number = DECSTR(item)) {
    return AttributeChannel(sources.emplace(constant_source(*number, item)));
  }
  const auto of = feature_class == FeatureClass::table
                      ? std::nullopt
                      : std::optional(AttributesOf{dataset, feature_class, subclass});
  auto source = table_source(table_of(dataset, feature_class, subclass), of,
                             {item, trim(lookup_table), trim(lookup_item)});
  if (!source) return source.error();
  return AttributeChannel(sources.emplace(std::move(*source)));
}

void GETCLS(AttributeHandle channel) { sources.remove(channel); }

void GETOPT(AttributeHandle channel) {
  const AttributeSource* const source = sources.find(channel);
  if (source && source->shared) source->shared->prepare();
}

int GETINF(AttributeHandle channel, AttributeFact fact) {
  if (!channel || channel.number > max_channels) {
    MESRTN("GETINF");
    NONFTL("Illegal GETSYS channel number");
    return 0;
  }
  const AttributeSource* const source = sources.find(channel);
  if (!source) return 0;
  const ItemDescriptor& item = source->items.front().item;
  const TableHandle table = source->shared ? *source->shared->table : TableHandle{};
  const auto& lookup = source->lookup;
  switch (fact) {
    case AttributeFact::reserved:
    case AttributeFact::also_reserved: return 0;
    case AttributeFact::record_length: return record_length(table);
    case AttributeFact::type: return static_cast<int>(item.type);
    case AttributeFact::decimals: return item.decimals;
    case AttributeFact::width: return item.width;
    case AttributeFact::search_type: return lookup ? static_cast<int>(lookup->search_item.type) : 0;
    case AttributeFact::lookup_type: return lookup ? static_cast<int>(lookup->value_item.type) : 0;
    case AttributeFact::lookup_record_count: return lookup ? record_count(*lookup->table) : 0;
    case AttributeFact::lookup_record_length: return lookup ? record_length(*lookup->table) : 0;
    case AttributeFact::table: return source->constant ? constant_table : table.number;
    default: return record_count(table);
  }
}

}  // namespace zor
