// A feature may point at several attribute records. A join table has one row for each such link.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/text/name_list.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"

namespace zor::sdts {

/// XJOIN, AJOIN, PJOIN or NJOIN for points, arcs, polygons and nodes; other classes are reported.
[[nodiscard]] std::optional<std::string_view> f173_join_name(FeatureClass feature_class);

/// The coverage's join table for the class, if it has one.
[[nodiscard]] std::optional<TableName> join_tbl_path(std::string_view cover,
                                                     FeatureClass feature_class);

/// A join table being filled.
class JoinTable {
 public:
  /// Creates it with the items COVER-ID, MODN_NAME and MODN_ID. Nothing after a message.
  [[nodiscard]] static std::optional<JoinTable> dabl_join_tbl(std::string_view cover,
                                                              FeatureClass feature_class);

  /// Fails, with a message, also when a value does not fit its item.
  Status append(std::int64_t feature_id, std::string_view module, std::int64_t record);
  Status close() { return table_.close(); }

 private:
  explicit JoinTable(Table table);

  Table table_;
  Record row_;
  int count_ = 0;
};

struct JoinRow {
  std::int32_t feature_id = 0;
  std::string module;
  std::int32_t record = 0;

  friend bool operator==(const JoinRow&, const JoinRow&) = default;
};

/// The rows in order of feature id; none when there is no such table.
Result<std::vector<JoinRow>> rd_join_tbl(std::string_view cover, FeatureClass feature_class);

/// The modules that the table names, each once.
Result<NamLst> join_tbl_modules(std::string_view cover, FeatureClass feature_class);

/// The rows of one feature among those that `rd_join_tbl` gave.
[[nodiscard]] std::span<const JoinRow> find_fid_rec(std::int32_t feature_id,
                                                    std::span<const JoinRow> rows);

}  // namespace zor::sdts
