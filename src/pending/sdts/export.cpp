/*
 * Refuses an export without reading the request: it reports the message, then returns failed.
 */
#include "pending/sdts/export.h"

#include "platform/vkbase/messages.h"

namespace zor::sdts {

Status sdts_export(const ExportRequest& /*request*/) {
  NONFTL("The SDTS export is absent from this build.");
  return Status::failed;
}

}  // namespace zor::sdts
