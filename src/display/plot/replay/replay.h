// Graphics-file replay: a graphics file records the kernel's calls, one record a call with the
// routine's number as its code; `REPLAY` calls each routine again with the record's values, placed
// on the page by the caller's scale and offsets and the transformation in the file's header. A
// record 160 names a graphics file that is replayed in its place, up to seven deep. The graphics
// state as it was before the call is restored on every way out.
//
//   REPLAY("roads", 2, 0.5F, 0.25F, ReplayListing::off);
//   if (IERRNM(1) != 0) ...   // 16025 a damaged record, 16027 a file that did not open
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::plot {

/// Listing mode writes a line to the device as text for every file opened and closed and for
/// every error word the records leave, with how often it occurred.
enum class ReplayListing { off = 0, on = 1 };

/// Draws the graphics file `name` again. Failures are left in the kernel's error word: 16025 a
/// record that does not hold what its routine reads (the replay ends), 16026 a nested file beyond
/// the seventh level or without a free channel (skipped), 16027 a file that cannot be opened,
/// 16048 a record of a routine that no replay may call, r × 100 + 48 or 49 for a record of a
/// refused or unknown routine r (the replay ends). FATAL "EMPTY STACK" for a restore from an empty
/// state stack.
void REPLAY(std::string_view name, float scale, float x_offset, float y_offset,
            ReplayListing listing = ReplayListing::off);

}  // namespace zor::drawing::plot
