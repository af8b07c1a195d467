// Finding subfields from the position of a cursor. No search leaves the cursor's record, so its
// subfields can be asked for in any order; `end_cur_rec` then passes on to the next.
//
// Each answers with the step that read the subfield, which is false when the record lacks it.
#pragma once

#include <string_view>

#include "platform/iso8211/cursor.h"
#include "platform/iso8211/reader.h"

namespace zor::sdts {

struct SearchHit {
  explicit operator bool() const { return static_cast<bool>(step); }

  iso8211::Step step;
  bool wrapped = false;  ///< The subfield lies before the place where the search began.
};

/// Reads on to the next subfield of that tag and label (empty: any), going round to the record's
/// start at its end. The cursor stays behind the subfield, or at the record's start after its last.
[[nodiscard]] SearchHit f123_find_sfld(iso8211::Cursor& cursor, std::string_view tag,
                                       std::string_view label);

/// The same, but the cursor ends at the record's start.
[[nodiscard]] SearchHit f123_find_sfld_rec(iso8211::Cursor& cursor, std::string_view tag,
                                           std::string_view label);

/// Skips the rest of the record: `end_of_record`, `end_of_file` or, reported, `failed`.
[[nodiscard]] iso8211::ReadStatus end_cur_rec(iso8211::Cursor& cursor);

}  // namespace zor::sdts
