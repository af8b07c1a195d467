/*
 * Tests for spatial-index files and deletes them, driven by one constant table that ties each kind
 * to its class, file and message. `BINDEL` walks the table, `delete_all` goes through the
 * subclasses of classes that have them, and `delete_one` asks `BINEX2` before it deletes.
 */
#include "zorlib/topology/spatial_indexes.h"

#include <algorithm>
#include <array>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"

namespace zor {
namespace {

struct Index {
  IndexKind kind;
  FeatureClass feature_class;
  PathCode file;
  std::string_view cannot_delete;  ///< takes the subclass, if the class has any, and the coverage
};

// The order is also the order of deletion, so a failure at the arc index leaves the polygon,
// annotation and region indexes in place. A new kind needs a row here.
constexpr std::array<Index, 5> indexes{{
    {IndexKind::point, FeatureClass::point, PathCode::point_index,
     "Unable to delete point index for %1%."},
    {IndexKind::arc, FeatureClass::arc, PathCode::arc_index, "Unable to delete arc index for %1%."},
    {IndexKind::polygon, FeatureClass::polygon, PathCode::polygon_index,
     "Unable to delete polygon index for %1%."},
    {IndexKind::annotation, FeatureClass::annotation, PathCode::annotation_index,
     "Unable to delete annotation.%1% index for %2%."},
    {IndexKind::region, FeatureClass::region, PathCode::region_index,
     "Unable to delete region.%1% index for %2%."},
}};

IndexStatus delete_one(std::string_view cover, std::string_view subclass, const Index& index) {
  // Two answers in one: the outer result says whether the coverage could be examined, the inner
  // bool whether the index is there. An absent index counts as deleted.
  const auto exists = BINEX2(cover, subclass, index.kind);
  if (!exists) {
    NONFTL("Unable to read %1%'s BND.", cover);
    return IndexStatus::no_coverage;
  }
  if (!*exists || VDELET(FNAME(cover, subclass, index.file)) == Status::ok) return IndexStatus::ok;
  if (has_subclasses(index.feature_class)) {
    NONFTL(index.cannot_delete, subclass, cover);
  } else {
    NONFTL(index.cannot_delete, cover);
  }
  return IndexStatus::failed;
}

IndexStatus delete_all(std::string_view cover, const Index& index) {
  if (!has_subclasses(index.feature_class)) return delete_one(cover, "", index);
  // A class with no entries passes the loop untouched and gives ok.
  const auto entries = COPEN(cover, index.feature_class);
  if (!entries) {
    NONFTL("Unable to open %1%.", cover);
    return IndexStatus::no_subclasses;
  }
  for (const CoverageEntry& entry : *entries) {
    const IndexStatus status = delete_one(cover, entry.subclass, index);
    if (status != IndexStatus::ok) return status;
  }
  return IndexStatus::ok;
}

}  // namespace

Result<bool, IndexStatus> BINEX2(std::string_view cover, std::string_view subclass,
                                 IndexKind kind) {
  // The box itself is not used; reading it is the test that the coverage exists.
  if (!BOXGET(cover)) {
    NONFTL("Coverage %1% does not exist.", cover);
    return IndexStatus::no_coverage;
  }
  const auto* index = std::ranges::find(indexes, kind, &Index::kind);
  // IndexKind::all has no row, so asking for it ends here.
  if (index == indexes.end()) return IndexStatus::failed;
  // An index counts as existing when its file opens for reading.
  return open_file(FNAME(cover, subclass, index->file), File::Mode::read).has_value();
}

IndexStatus BINDEL(std::string_view cover, IndexKind kind) {
  for (const Index& index : indexes) {
    if (kind != IndexKind::all && kind != index.kind) continue;
    if (const IndexStatus status = delete_all(cover, index); status != IndexStatus::ok)
      return status;
  }
  return IndexStatus::ok;
}

}  // namespace zor
