/*
 * Connects the selection sets and the display lists by assigning callbacks to the shared hook
 * objects of both sides; running it again assigns the same ones.
 */
#include "display/selections/installation.h"

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/listing.h"
#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

void install_selections() {
  display_lists::selection_source() = {.counts = SELMEM, .next = SELNXT};
  selection_hooks() = {.display_lists_active = [] { return display_lists::dlist_active() != 0; },
                       .sync_display_lists = display_lists::SyncCoverageSelections};
}

}  // namespace zor::drawing::selections
