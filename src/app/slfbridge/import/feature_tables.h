// The code table of one kind of feature, whose items depend on the theme, and its join table. Areas
// have no join table: their polygons carry the feature's id.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/slfbridge/format/header_record.h"
#include "app/slfbridge/import/feature.h"
#include "app/slfbridge/import/table_writer.h"

namespace zor::slf {

class FeatureTables {
 public:
  FeatureTables(std::string_view cover, FeatureKind kind, Theme theme);

  void add(const Feature& feature);

  /// Leaves the join table in the order of the segment ids.
  void close();

 private:
  using Places = std::vector<std::optional<Columns>>;

  /// Where features of this code have each of `attributes_`.
  const Places& places_for(std::string_view code);
  /// Makes the row in hand the code table's row for the feature's attributes and code, before its
  /// id is set; false when the code does not fit its item.
  [[nodiscard]] bool start_row_for(const Feature& feature, std::string_view code);

  FeatureKind kind_;
  std::vector<ItemDefinition> attributes_;
  std::string segment_item_;
  TableWriter codes_;
  /// A row of codes whose attributes are all not applicable.
  Record unset_codes_;
  std::optional<TableWriter> joins_;
  std::map<std::string, Places, std::less<>> places_;
  /// The last code asked for, which the next feature mostly shares.
  const std::pair<const std::string, Places>* last_code_ = nullptr;
  /// The attributes of the last feature, which the next mostly shares as well, and the row that
  /// `start_row_for` made of them; none when that row took a warning, which each feature gives.
  std::string last_attributes_;
  std::optional<Record> last_row_;
};

}  // namespace zor::slf
