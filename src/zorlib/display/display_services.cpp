/*
 * Keeps a non-owning pointer to the installed services and answers with a constant default object
 * while it is null.
 */
#include "zorlib/display/display_services.h"

namespace zor {
namespace {

const DisplayServices no_display{};
const DisplayServices* installed = nullptr;

}  // namespace

const DisplayServices& display() { return installed != nullptr ? *installed : no_display; }

void install_display(const DisplayServices* services) { installed = services; }

}  // namespace zor
