/*
 * Writes one row of a code table for each feature and, except for areas, one row of a join table
 * for each segment it uses. The columns of an attribute depend on the feature's code, so they are
 * looked up once for each code and kept. A finished row is kept too, for a next feature with the
 * same attributes. Closing sorts the join table by segment.
 */
#include "app/slfbridge/import/feature_tables.h"

#include <array>

#include "app/slfbridge/format/dictionary.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkfeat/tables/ordering.h"

namespace zor::slf {
namespace {

constexpr double not_applicable = -99;
constexpr std::string_view no_code = "-99";
constexpr std::size_t code_item = 1;
// The feature's id is item 0 and its code item 1, so attribute `i` is item `i + 2`.
constexpr std::size_t leading_items = 2;

/// What the code table holds of a feature's code.
std::string_view stored_code(std::string_view code) { return is_blank(code) ? no_code : code; }

/// In the order of the themes.
constexpr std::array<std::string_view, theme_letters.size()> theme_attributes = {
    "OVC GSC",
    "OVC GR1 MCC VEG HGT UGD DMT SDS TSD BDC",
    "OVC SRQ GR1 GR2 GR3 GR4 GR5 STC SDC SWC MCC",
    "OVC MCC LOC ACC LEN RRC WVA WDA SBV BGR BGL BHR BHL GWD HYC EXS HGT WID",
    "OVC RRC LTC EXS RRA LEN ACC WTC TWC SGC WDD RSC RST TUC BCC NOS UBD OHD LC1 LC2 LC3 LC4 BRN "
    "LND DLA WID MCC",
    "OVC LOC MCC HLC",
};

// Three is the narrowest width, and -99 takes three characters.
int digits_of(std::string_view item) {
  if (item == "LEN" || item == "GWD" || item == "LND") return 5;
  return item == "BHR" || item == "BHL" || item == "BRN" ? 4 : 3;
}

std::vector<ItemDefinition> attributes_of(Theme theme) {
  std::vector<ItemDefinition> items;
  // Themes count from 1: theme 2 takes entry 1, whose ten items run from OVC to BDC.
  for (const auto name : split(theme_attributes[static_cast<std::size_t>(theme) - 1], ' ')) {
    items.push_back(digits_item(name, digits_of(name)));
  }
  return items;
}

TableWriter create_code_table(std::string_view cover, FeatureKind kind,
                              std::vector<ItemDefinition> items) {
  items.insert(items.begin(),
               {feature_id_definition(), text_item(feature_code_item, width::feature_code)});
  return create_dabl_file(DABZOR(cover).with_extension(tables_of(kind).codes), items);
}

}  // namespace

// `codes_` is made from `attributes_`, so the class must declare `attributes_` first.
FeatureTables::FeatureTables(std::string_view cover, FeatureKind kind, Theme theme)
    : kind_(kind),
      attributes_(attributes_of(theme)),
      segment_item_(FATITM(DABZOR(cover).name, IdentifierItem::user_id)),
      codes_(create_code_table(cover, kind, attributes_)) {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    static_cast<void>(codes_.set(leading_items + i, not_applicable));
  // The row with -99 in its attributes is kept as the start of each newly parsed row; without it,
  // values of the feature before would remain.
  unset_codes_ = codes_.row();
  // For areas `joins_` stays empty, which `add` and `close` test.
  if (kind == FeatureKind::area) return;
  joins_ = create_dabl_file(DABZOR(cover).with_extension(tables_of(kind).joins),
                            {feature_id_definition(), binary_item(segment_item_)});
}

// The places stand in the order of `attributes_`, with an empty one where the code has no columns
// for the item. `last_code_` points into `places_`, whose elements must therefore stay put when
// others are added.
const FeatureTables::Places& FeatureTables::places_for(std::string_view code) {
  if (last_code_ != nullptr && last_code_->first == code) return last_code_->second;
  auto known = places_.find(code);
  if (known == places_.end()) {
    Places places;
    for (const ItemDefinition& item : attributes_) {
      places.push_back(imported_columns(code, item.name, kind_));
    }
    known = places_.emplace(code, std::move(places)).first;
  }
  last_code_ = &*known;
  return known->second;
}

// False means that the code did not fit its item; attributes that do not fit only cause a warning.
bool FeatureTables::start_row_for(const Feature& feature, std::string_view code) {
  // The code lies among the attributes, so a feature with the same attributes has the same code.
  if (last_row_ && feature.attributes == last_attributes_) {
    codes_.start_row(*last_row_);
    return true;
  }
  const Places& places = places_for(code);
  // An attribute that the feature lacks, or that does not fit, keeps the row's first value.
  codes_.start_row(unset_codes_);
  bool is_whole = true;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::string_view text = places[i] ? places[i]->of(feature.attributes) : "";
    if (is_blank(text)) continue;
    const std::optional<double> value = finite_real(text);
    if (value && codes_.set(leading_items + i, *value)) continue;
    if (value) {
      WARN("Feature %1%: %2% %3% is too wide for its item and is left out.", feature.id,
           attributes_[i].name, trim(text));
    } else {
      WARN("Feature %1%: %2% %3% is not a finite number and is left out.", feature.id,
           attributes_[i].name, trim(text));
    }
    // A row with something left out is not kept for reuse, so the next feature with the same
    // attributes is parsed again and gets its own warnings.
    is_whole = false;
  }
  last_row_.reset();
  if (!codes_.set(code_item, stored_code(code))) return false;
  if (!is_whole) return true;
  last_attributes_ = feature.attributes;
  last_row_ = codes_.row();
  return true;
}

void FeatureTables::add(const Feature& feature) {
  check_feature_id(feature.id);
  const std::string_view code = feature_code_columns.of(feature.attributes);
  if (start_row_for(feature, code)) {
    // The row already holds the code, so only the id is new.
    codes_.append(feature.id, unchanged);
  } else {
    codes_.append(feature.id, stored_code(code));  // fails as the code does
  }
  if (!joins_) return;
  for (const SegmentUse& use : feature.segments) {
    // A segment that the feature lists twice gets two rows.
    joins_->append(feature.id, static_cast<double>(use.segment));
  }
}

void FeatureTables::close() {
  codes_.close();
  if (!joins_) return;
  // The sort works on the table by name, so the rows must be written out first.
  joins_->close();
  if (dabsrtC(joins_->name(), std::array{SortKey{segment_item_}}) != Status::ok) {
    fail("Unable to sort DABL file %1% on item %2%.", joins_->name().name, segment_item_);
  }
}

}  // namespace zor::slf
