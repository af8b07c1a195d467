/*
 * Texts past the limit never reach PRMSTR; exactly 511 characters still pass.
 */
#include "raster/library/messages.h"

#include "platform/vkbase/terminal.h"

namespace zor::raster {

Status show_prompt_text(std::string_view text) {
  if (text.size() > printf_limit) return Status::failed;
  PRMSTR(text);
  return Status::ok;
}

}  // namespace zor::raster
