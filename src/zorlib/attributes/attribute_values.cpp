#include <algorithm>
#include <optional>
#include <string>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/ordering.h"
#include "support/text.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/attributes/attribute_source.h"
#include "zorlib/display/display_services.h"
#include "zorlib/display/number_text.h"

namespace zor {
namespace {

/// What differs between reading numbers and reading texts.
struct Reader {
  std::string_view routine;
  std::string_view no_id_message;
  bool names_decode_faults;
};
constexpr Reader number_reader{"GETVAL", "NO ID FOR NON-RELATED ITEM (GETVAL)", true};
constexpr Reader text_reader{"GETSTR", "NO ID FOR NON-RELATED ITEM (GETSTR)", false};

AttributeSource* open_source(AttributeHandle channel, const Reader& reader) {
  AttributeSource* const source = find_attribute_source(channel);
  if (source == nullptr) {
    MESRTN(reader.routine);
    NONFTL("Channel not open");
  }
  return source;
}

AttributeStatus read_record(const AttributeSource& source, int number, const Reader& reader) {
  if (number == 0 && !source.items.front().item.is_related()) {
    FATAL(reader.no_id_message);
  }
  SharedTable& shared = *source.shared;
  if (number <= 0 || number == shared.record_number) return AttributeStatus::ok;
  shared.prepare();
  shared.record_number = 0;
  const ReadStatus read = DABGET(*shared.table, number, shared.record);
  if (read == ReadStatus::deleted) return AttributeStatus::deleted;
  if (read != ReadStatus::ok) return AttributeStatus::no_record;
  shared.record_number = number;
  return AttributeStatus::ok;
}

std::optional<ItemValue> decode(const Record& record, const ItemDescriptor& item,
                                const Reader& reader) {
  const ItemValue value = DABDEC(record, item);
  if (value) return value;
  if (reader.names_decode_faults && value.status == DecodeStatus::illegal_item) {
    NONFTL("Illegal item type.");
  } else if (reader.names_decode_faults && value.status == DecodeStatus::bad_number) {
    NONFTL("Bad numeric value.");
  } else if (value.status != DecodeStatus::no_value) {
    NONFTL("Cannot decode DABL item");
  }
  return std::nullopt;
}

std::optional<ItemValue> look_up(LookupTable& lookup, const ItemValue& key, const Reader& reader) {
  int number = DABBIN(*lookup.table, lookup.search_item, key).number;
  if (const int last = record_count(*lookup.table); number > last) {
    WARN(
        "Attribute value for record %1% exceeds lookup table/&Last record (# %2%) in lookup table "
        "will be used",
        number, last);
    number = last;
  }
  if (DABGET(*lookup.table, number, lookup.record) != ReadStatus::ok) {
    NONFTL("Error reading record #%1% from lookup table", number);
    return std::nullopt;
  }
  return decode(lookup.record, lookup.value_item, reader);
}

/// The item whose value the channel gives, if it is no stack.
const ItemDescriptor& value_item(const AttributeSource& source) {
  return source.lookup ? source.lookup->value_item : source.items.front().item;
}

std::optional<ItemValue> current_value(AttributeSource& source, const Reader& reader) {
  const auto value = decode(source.shared->record, source.items.front().item, reader);
  return value && source.lookup ? look_up(*source.lookup, *value, reader) : value;
}

std::string real_text(double number, const ItemDescriptor& item) {
  if (display().VALCTX(TextItem::number_precision) != own_precision) return CTXNUM(number);
  if (item.decimals >= 0) return CHRNUM(number, item.decimals);
  const bool is_single = item.type == ItemType::floating && item.width == sizeof(float);
  return is_single ? CHRREL(static_cast<float>(number)) : CHRDBL(number);
}

std::string text_of(const ItemValue& value, const ItemDescriptor& item) {
  switch (item.type) {
    case ItemType::character: return std::string(value.text);
    case ItemType::date:
      // Digits that are no day of the calendar are shown as they are stored.
      return DTECHR(parse_int(value.text).value_or(value.text.empty() ? 0 : -1), MESRDF(),
                    item.output_width)
          .value_or(std::string(value.text));
    case ItemType::integer:
      // The last of sixteen digits may be beyond a double.
      if (const auto whole = parse_int64(value.text); whole && item.decimals <= 0) {
        return CHRINT(*whole);
      }
      [[fallthrough]];
    case ItemType::binary: return CHRNUM(value.number, std::max(item.decimals, 0));
    default: return real_text(value.number, item);
  }
}

std::optional<std::string> stack_text(const AttributeSource& source) {
  std::string text;
  for (const auto& [item, after_backslash] : source.items) {
    const auto value = decode(source.shared->record, item, text_reader);
    if (!value) return std::nullopt;
    if (after_backslash) text += '\\';
    const std::string part = text_of(*value, item);
    text += part.empty() ? " " : part;
  }
  return text;
}

std::optional<std::string> current_text(AttributeSource& source) {
  if (source.items.size() > 1) return stack_text(source);
  const auto value = current_value(source, text_reader);
  return value ? std::optional(text_of(*value, value_item(source))) : std::nullopt;
}

}  // namespace

Result<double, AttributeStatus> GETVAL(AttributeHandle channel, int record_number) {
  AttributeSource* const source = open_source(channel, number_reader);
  if (source == nullptr) return AttributeStatus::no_channel;
  if (source->constant) return source->constant->number;
  if (value_item(*source).type <= ItemType::character) {
    NONFTL("The DABL item is not numeric.");
    return AttributeStatus::failed;
  }
  const AttributeStatus read = read_record(*source, record_number, number_reader);
  if (read != AttributeStatus::ok) return read;
  const auto value = current_value(*source, number_reader);
  if (!value) return AttributeStatus::failed;
  return value->number;
}

Result<std::string, AttributeStatus> GETSTR(AttributeHandle channel, int record_number,
                                            std::size_t max_length) {
  AttributeSource* const source = open_source(channel, text_reader);
  if (source == nullptr) return AttributeStatus::no_channel;
  if (source->constant) return source->constant->text.substr(0, max_length);
  const AttributeStatus read = read_record(*source, record_number, text_reader);
  if (read != AttributeStatus::ok) return read;
  auto text = current_text(*source);
  if (!text) return AttributeStatus::failed;
  if (text->size() > max_length) text->resize(max_length);
  return std::move(*text);
}

}  // namespace zor
