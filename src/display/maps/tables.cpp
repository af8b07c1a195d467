/*
 * Keeps one Tables block; a reset overwrites it in place, so references stay valid.
 */
#include "display/maps/tables.h"

namespace zor::drawing::maps {
namespace {

Tables& the_tables() {
  static Tables block;
  return block;
}

}  // namespace

Tables& tables() { return the_tables(); }

void reset_tables() { the_tables() = Tables{}; }

}  // namespace zor::drawing::maps
