#include "app/slfbridge/export/feature_blocks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/slfbridge/export/source_table.h"
#include "app/slfbridge/format/dictionary.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/numbers.h"

namespace zor::slf {
namespace {

constexpr std::size_t attribute_groups = 7;

/// The digits of a number rounded to a whole one; none for a negative number, which does not
/// apply.
std::optional<std::string> whole_digits(double number) {
  if (number < 0) return std::nullopt;
  return CHRNUM(std::round(number), 0);
}

struct Attribute {
  std::string name;
  ItemDescriptor item;
  /// A numeric attribute's column mostly repeats from row to row, so what its bytes spelled in the
  /// last row read is kept with them and taken again while they stay the same.
  std::string last_bytes{};
  std::optional<std::string> last_digits{};

  /// Of the table's current row.
  const std::optional<std::string>& digits(const SourceTable& table) {
    const std::string_view bytes = table.bytes(item);
    if (bytes.empty() || bytes != last_bytes) {
      last_digits = whole_digits(table.number(item));
      last_bytes = bytes;
    }
    return last_digits;
  }
};

/// The SLF attributes among the items of a code table. The numeric ones come first, so that a text
/// overwrites a number whose columns it shares.
std::vector<Attribute> SLFINI(const SourceTable& table) {
  std::vector<Attribute> attributes;
  for (const ItemDefinition& item : items_of(table.handle())) {
    if (!item.redefined && ITLIST(item.name)) attributes.push_back({item.name, item.descriptor()});
  }
  std::ranges::stable_partition(attributes, [](const Attribute& a) { return !a.item.is_text(); });
  return attributes;
}

/// Columns of a row.
struct ByteRange {
  std::size_t first;
  std::size_t width;
};

/// The columns of the rows that hold the attributes, in order and merged where they meet: they
/// tell whether a row has the attributes of the row before. An item that lies outside the rows
/// has no columns.
std::vector<ByteRange> attribute_columns(std::span<const Attribute> attributes,
                                         std::size_t row_size) {
  std::vector<ByteRange> columns;
  for (const Attribute& attribute : attributes) {
    const ItemDescriptor& item = attribute.item;
    if (item.position < 1 || item.width < 1) continue;
    const ByteRange range{static_cast<std::size_t>(item.position) - 1,
                          static_cast<std::size_t>(item.width)};
    if (range.first + range.width <= row_size) columns.push_back(range);
  }
  std::ranges::sort(columns, {}, &ByteRange::first);
  std::vector<ByteRange> merged;
  for (const ByteRange& range : columns) {
    if (!merged.empty() && range.first <= merged.back().first + merged.back().width) {
      ByteRange& last = merged.back();
      last.width = std::max(last.width, range.first + range.width - last.first);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

/// Lays out the attribute text for the rows of one code table.
class AttributeText {
 public:
  AttributeText(const SourceTable& table, FeatureKind kind, std::string_view common_part)
      : table_(table),
        kind_(kind),
        common_part_(common_part),
        attributes_(SLFINI(table)),
        columns_(attribute_columns(attributes_, table.row().size())) {}

  /// Of the table's current row. Negative numbers and blank texts mean "does not apply".
  std::string_view of_row(Id feature, std::string_view code) {
    // Rows of one code often agree in every attribute, and then in their whole text, unless the
    // last one had to be warned of: its warning names its feature.
    if (!repeats_last_row(code)) lay_out(feature, code);
    return text_;
  }

 private:
  /// Whether the code and the bytes of every attribute are those of the row before, whose text
  /// then stands as it is. Keeps them for the next row when they are not.
  bool repeats_last_row(std::string_view code) {
    const std::string_view row = table_.row();
    const std::string_view last_row = last_row_;
    const bool repeats =
        has_last_row_ && !warned_ && code == last_code_ &&
        std::ranges::all_of(columns_, [&](const ByteRange& range) {
          return row.substr(range.first, range.width) == last_row.substr(range.first, range.width);
        });
    if (!repeats) {
      last_code_.assign(code);
      last_row_.assign(row);
    }
    has_last_row_ = true;
    return repeats;
  }

  void lay_out(Id feature, std::string_view code) {
    warned_ = false;
    text_ = common_part_;
    text_.resize(attribute_groups * width::attribute_group, ' ');
    feature_code_columns.put(text_, code);
    auto& places = places_of(code);
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
      Attribute& attribute = attributes_[i];
      // The columns of an attribute are only looked up for a value that applies.
      const auto columns = [&] {
        if (!places[i]) places[i] = SLFITM(code, attribute.name, kind_);
        if (!places[i]) throw ConversionFailed{};
        return *places[i];
      };
      if (attribute.item.is_text()) {
        const std::string_view text = table_.text(attribute.item);
        if (!is_blank(text)) columns().put(text_, text);
      } else if (const auto& digits = attribute.digits(table_)) {
        put_digits(columns(), *digits, feature, attribute.name);
      }
    }
  }

  std::vector<std::optional<Columns>>& places_of(std::string_view code) {
    auto found = places_.find(code);
    if (found == places_.end()) found = places_.emplace(code, attributes_.size()).first;
    return found->second;
  }

  /// Right-justified.
  void put_digits(Columns columns, std::string_view digits, Id feature, std::string_view name) {
    if (digits.size() > columns.width()) {
      warned_ = true;
      WARN("Feature %1%: %2% %3% is too wide for SLF and loses its leading digits.", feature, name,
           digits);
      digits.remove_prefix(digits.size() - columns.width());
    }
    field_.assign(columns.width() - digits.size(), ' ').append(digits);
    columns.put(text_, field_);
  }

  const SourceTable& table_;
  FeatureKind kind_;
  std::string_view common_part_;
  std::vector<Attribute> attributes_;
  /// By feature code, the columns of those attributes that a row has needed so far.
  std::map<std::string, std::vector<std::optional<Columns>>, std::less<>> places_;
  std::string text_;
  std::string field_;               ///< A number's columns.
  std::vector<ByteRange> columns_;  ///< Those of the attributes.
  // What the text of the last row laid out was made from, and whether it was warned of.
  std::string last_code_;
  std::string last_row_;
  bool has_last_row_ = false;
  bool warned_ = false;
};

}  // namespace

FeatureWriter::FeatureWriter(File& file, const Index& index, std::string_view common_part)
    : blocks_(file, feature_tag, {"Error writing output"}),
      index_(index),
      common_part_(common_part) {}

std::int64_t FeatureWriter::write(std::string_view cover, FeatureKind kind) {
  SourceTable table(DABZOR(cover).with_extension(tables_of(kind).codes), "");
  const auto id_item = table.require(feature_id_item, "FAT must have item %2%");
  const auto code_item = table.require(feature_code_item, "FAT must have item %2%");
  AttributeText attributes(table, kind, common_part_);
  // The index has read the features of the rows where it read the code table.
  const std::span<const Id> known = index_.row_features(cover, kind);
  std::int64_t written = 0;
  while (table.next()) {
    const auto row = static_cast<std::size_t>(table.row_number());
    const Id feature =
        row <= known.size() ? known[row - 1] : table.id_in_reach(id_item).value_or(0);
    const std::string_view code = table.feature_code(code_item);
    const auto uses = index_.F2SGET(feature);
    if (code.empty() || uses.empty()) continue;
    FEAADD(feature, kind, attributes.of_row(feature, code), uses);
    ++written;
  }
  return written;
}

void FeatureWriter::FEAADD(Id feature, FeatureKind kind, std::string_view attributes,
                           std::span<const FeatureSegment> uses) {
  RecordFields fields(blocks_, width::id + 1 + width::group_count + attributes.size() +
                                   width::segment_count + uses.size() * (1 + width::id));
  const auto append = [&](std::int64_t value, std::size_t width) {
    if (fields.integer(value, width)) return;
    fail("Feature %1%: the number %2% is too large for SLF.", feature, value);
  };
  append(feature, width::id);
  fields.character(static_cast<char>(kind));
  append(attribute_groups, width::group_count);
  fields.text(attributes);
  append(std::ssize(uses), width::segment_count);
  for (const auto& [direction, segment] : uses) {
    fields.character(static_cast<char>(direction));
    append(segment, width::id);
  }
  fields.finish();
}

}  // namespace zor::slf
