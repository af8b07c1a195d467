/*
 * Builds a new coverage from a MOSS file. moszor opens the file, creates the coverage and starts
 * its construction; fill_coverage then runs the reader chosen for the feature class, ends the
 * construction and stores the boundary. The new coverage is held by a guard that is committed once
 * filling has succeeded.
 */
#include "app/mossbridge/import.h"

#include "app/mossbridge/readers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/construction.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "zorlib/files/formatted_files.h"

namespace zor::moss {
namespace {

struct Importer {
  FeatureClass feature_class;
  ImportStatus (*read)(MossReader& in, AttributeTable& table, Extent& extent,
                       std::string_view cover);
};

constexpr Importer importer_of(Features features) {
  switch (features) {
    case Features::polygons: return {FeatureClass::polygon, mospol};
    case Features::lines: return {FeatureClass::arc, moslin};
    // Any value besides polygons and lines is read as points.
    default: return {FeatureClass::point, mospnt};
  }
}

/// Fills the coverage under construction and ends the construction, on every path, and then
/// stores the boundary of what it holds.
Status fill_coverage(Unit file, std::string_view cover, Importer importer) {
  // Covers the early returns; the status is dropped because the import has failed by then.
  Rollback end_construction([] { static_cast<void>(COVCLS()); });
  auto table = AttributeTable::create(cover, importer.feature_class);
  MossReader in(file);
  Extent extent;
  // The table is tested before it is dereferenced, and closed only after a complete read.
  if (!table || importer.read(in, *table, extent, cover) != ImportStatus::ok ||
      table->close() != Status::ok) {
    return Status::failed;
  }
  // Disarms the guard, so that `COVCLS` runs once and its status counts here.
  end_construction.commit();
  if (COVCLS() != Status::ok) return Status::failed;
  return store_boundary(cover, extent.box());
}

}  // namespace

Status moszor(std::string_view file, std::string_view cover, Features features) {
  const auto unit = AOPEN(file);
  if (!unit) {
    NONFTL("Unable to open %1%.", file);
    return Status::failed;
  }
  auto created = create_coverage(cover);
  if (!created) {
    if (CEXIST(cover)) NONFTL("Coverage %1% already exists.", cover);
    NONFTL("Unable to create coverage %1%.", cover);
    return Status::failed;
  }
  if (COVCRE(cover) != Status::ok) {
    NONFTL("Error in creating files for %1%.", cover);
    created->commit();
    return Status::failed;
  }
  if (fill_coverage(*unit, cover, importer_of(features)) != Status::ok) {
    NONFTL("Coverage %1% not created!", cover);
    return Status::failed;
  }
  created->commit();
  return Status::ok;
}

}  // namespace zor::moss
