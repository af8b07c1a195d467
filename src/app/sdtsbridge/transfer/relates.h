// The relates between a coverage's tables. An import makes them and keeps a list of them in the
// table COVER.RELX; an export reads that list and turns it into cross-references between modules.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/transfer/cross_references.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// One end of a relate.
struct RelateSide {
  std::string table;        ///< "!ROADS.AJOIN"
  std::string module = {};  ///< What the table became in the export; empty until then.
  std::string type = {};
};

struct RecordedRelate {
  std::string name;
  RelateSide from;
  RelateSide to;
  std::string item = {};
};

/// An item of the table COVER.EXTENSION.
struct TableKey {
  std::string_view cover;
  std::string_view extension;
  std::string_view item = "MODN_ID";
};

/// An attribute module that a join table points into.
struct JoinedModule {
  std::string name;
  bool related_already = false;  ///< Its relate is recorded, but not made anew.
};

class RelateList {
 public:
  [[nodiscard]] std::span<const RecordedRelate> rows() const { return rows_; }
  [[nodiscard]] bool empty() const { return rows_.empty(); }
  void relx_clear() { rows_.clear(); }

  [[nodiscard]] const RecordedRelate* relx_find(std::string_view name, std::string_view from_table,
                                                std::string_view to_table) const;
  /// Records a relate, unless it is recorded already or lacks a name or a table. True when it did.
  bool f173_relxput(RecordedRelate relate);

  // ---- Importing: each makes its relates and records them ----

  /// The relate is named after the extension of `to`.
  void relx_put_pair(const TableKey& from, const TableKey& to);
  /// Between two tables of one coverage, on MODN_ID.
  void relx_modn(std::string_view cover, std::string_view from, std::string_view to) {
    relx_put_pair({cover, from}, {cover, to});
  }
  /// From the attribute table of the class to its join table on "COVER-ID" or, given the name of
  /// the source coverage, on "SOURCE_ID"; and from there to the table of each module.
  void relx_fid_dabl(std::string_view cover, FeatureClass feature_class,
                     std::span<const JoinedModule> modules,
                     std::optional<std::string_view> source_cover = std::nullopt);

  /// Saves the list, unless it is empty, as the new table COVER.RELX, and empties it.
  Status f173_relxsav(std::string_view cover);

  // ---- Exporting ----

  /// Appends the relates of COVER.RELX, if there is such a table, and gives their number. Fails
  /// when the coverage's relate file cannot be loaded.
  Result<int> f173_relxrd(std::string_view cover);
  /// Notes that the table, given by name or path, has been written as that module.
  void relx_set_module(std::string_view table, std::string_view module, std::string_view type);
  /// Adds a row for each relate whose tables have both been written.
  void relx_to_catx(CrossReferences& cross_references) const;

  /// For checking: prints to standard output.
  void relx_print() const;

 private:
  std::vector<RecordedRelate> rows_;
};

/// The file in which a coverage's relates are saved: "roads.rel" beside "roads".
[[nodiscard]] std::string relate_file_of(std::string_view cover);

/// The attribute module that the features of a coverage refer to by their user ids: the extension
/// of the table to which the saved relate of their join table's name leads on RCID. Empty when
/// there is no such relate. Fails, with a message, when that extension is no module name.
Result<std::string> exp_ne01_rcid(std::string_view cover, FeatureClass feature_class);

}  // namespace zor::sdts
