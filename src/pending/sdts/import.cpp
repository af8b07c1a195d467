/*
 * Refuses an import without reading the request: it reports the message, then returns failed.
 */
#include "pending/sdts/import.h"

#include "platform/vkbase/messages.h"

namespace zor::sdts {

Status sdts_import(const ImportRequest& /*request*/) {
  NONFTL("The SDTS import is absent from this build.");
  return Status::failed;
}

}  // namespace zor::sdts
