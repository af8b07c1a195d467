/*
 * Reports that template tables cannot be made and returns failed, ignoring both coverages.
 */
#include "pending/workspaces.h"

#include "platform/vkbase/messages.h"

namespace zor {

Status BLDEXS(TemplateKind, std::string_view, std::string_view) {
  NONFTL("Making template tables is not available.");
  return Status::failed;
}

}  // namespace zor
