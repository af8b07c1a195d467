#include "app/mossbridge/actions.h"

#include "app/mossbridge/export.h"
#include "app/mossbridge/import.h"
#include "platform/vkbase/messages.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/attributes/attribute_channel.h"

namespace zor::moss {
namespace {

enum class Action { to_moss = 1, from_moss = 2 };

constexpr int planar_mode = 1;

void convert_to_moss() {
  ARGRRE();
  ExportRequest request;
  request.cover = ARGRCH();
  request.file = ARGRCH();
  request.form = ARGRIN() == planar_mode ? Form::planar : Form::geographic;
  request.item = ARGRCH();
  request.lookup_table = ARGRCH();
  request.features = static_cast<Features>(ARGRIN());
  ARGEND();
  if (zormos(request) != ExportStatus::ok) ERROR("%1% not converted.", request.cover);
}

void convert_from_moss() {
  const std::string file = ARGRCH();
  const std::string cover = ARGRCH();
  const auto features = static_cast<Features>(ARGRIN());
  ARGEND();
  if (moszor(file, cover, features) != Status::ok) ERROR("%1% not converted.", file);
}

}  // namespace

void MOSSBRIDGE() {
  GETINT();
  ARGRCV();
  switch (static_cast<Action>(ARGRIN())) {
    case Action::to_moss: return convert_to_moss();
    case Action::from_moss: return convert_from_moss();
  }
  ERROR("Invalid action code (MOSSBRIDGE)");
}

}  // namespace zor::moss
