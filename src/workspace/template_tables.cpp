#include "workspace/template_tables.h"

#include <array>

#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/rollback.h"

namespace zor {
namespace {

constexpr std::array tic_and_boundary{FeatureClass::tic, FeatureClass::boundary};

}  // namespace

Status BLDEXS(TemplateKind kind, std::string_view from, std::string_view to) {
  if (kind != TemplateKind::tic_and_boundary ||
      ANAME(from, PathCode::directory) != ANAME(to, PathCode::directory)) {
    return Status::failed;
  }
  std::array<Rollback, tic_and_boundary.size()> made;
  for (std::size_t i = 0; i < tic_and_boundary.size(); ++i) {
    const FeatureClass feature_class = tic_and_boundary[i];
    Table table = DABCAT(to, feature_class);
    if (!table || table.close() != Status::ok) return Status::failed;
    made[i] = Rollback(
        [to, feature_class] { static_cast<void>(DABERS(DABCOV(DABZOR(to), feature_class))); });
  }
  for (Rollback& step : made)
    step.commit();
  return Status::ok;
}

}  // namespace zor
