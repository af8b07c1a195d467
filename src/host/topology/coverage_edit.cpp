#include "host/topology/coverage_edit.h"

#include <cstdio>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::topology {

void CoverageEdit::will_change(CoverageFile file) { save(coverage_file(cover_, file)); }

void CoverageEdit::will_change(FeatureClass feature_class, std::string_view subclass) {
  const TableName table = DABCOV(DABZOR(cover_), feature_class, subclass);
  // Taking back a table that damage hides would erase what it still holds.
  if (is_damaged_attribute_table(cover_, feature_class, subclass)) {
    ERROR("Unable to write %1%.", table.name);
  }
  if (const auto rows = table_exists(table) ? DABLOC(table) : std::nullopt) return save(*rows);
  // The boundary's table shows a file that is there without it, and is announced on its own.
  const auto data =
      feature_class == FeatureClass::boundary ? ExternalData::keep : ExternalData::erase;
  undo_.emplace_back([table, data] { static_cast<void>(DABERS(table, data)); });
}

void CoverageEdit::commit() {
  for (Rollback& step : undo_)
    step.commit();
}

void CoverageEdit::save(const std::string& path) {
  if (!aexistC(path)) {
    undo_.emplace_back([path] { static_cast<void>(ADELET(path)); });
    return;
  }
  auto copy = ScratchFile::create(EDIR(path), "old");
  if (!copy || ACOPY(path, copy->path()) != Status::ok)
    ERROR("Unable to save a copy of %1%.", path);
  undo_.emplace_back([path, saved = copy->path()] {
    static_cast<void>(std::rename(saved.c_str(), path.c_str()));
  });
  copies_.push_back(std::move(*copy));
}

}  // namespace zor::topology
