#include "pending/menus.h"

#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

Status absent(std::string_view directive) {
  NONFTL("%1% is not available.", directive);
  return Status::failed;
}

}  // namespace

Status ADTERM(std::string_view) { return absent("&TERMINAL"); }
Status ADDALI(std::string_view) { return absent("&DALINES"); }
Status ADFULL(std::string_view) { return absent("&FULLSCREEN"); }
Status ADPOPU(std::string_view) { return absent("&POPUP"); }

Status ADMNOP(std::string_view) { return absent("&MENU with window options"); }

Status PDENABLE(int, std::string_view, bool) { return Status::failed; }
Status FMENABLE(int, std::string_view, bool) { return Status::failed; }

}  // namespace zor::ksl
