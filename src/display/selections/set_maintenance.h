// The recorded selections as a whole: dropping all of them, one, those of a coverage or of a set
// number; copying a set between set numbers; installing a caller's bitmap as a selection; and a
// copy of a recorded set's bitmap that leaves the current set alone. A dropped slot stays a hole
// in the scratch file, which every scan passes over.
//
//   SELUBM("roads", 2, "", chosen, {count, total});
//   const auto copy = RBMLM0("roads", 2, "");   // the caller's own bitmap
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

enum class DropStatus : std::int32_t {
  ok = 0,  ///< Dropped, or there is no scratch file.
  not_recorded = -1,
};

/// Drops every recorded set; the next set made current starts a new scratch file.
void SELCLR();
/// Drops the set of a class under the current set number. A class of 100 or more is refused.
DropStatus SELCL1(std::string_view name, std::int32_t selection_class, std::string_view subclass);
/// Drops every set of a coverage, of every class and set number.
void SELCLC(std::string_view name);
/// Drops every set of a set number.
void SELCLS(std::int32_t set_number);
/// Makes the set under `to` the same as that under `from`; with none under `from`, drops it.
void SELCPY(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            std::int32_t from, std::int32_t to);
/// Records a copy of `chosen` as the selection of a class, current from now on.
void SELUBM(std::string_view name, std::int32_t selection_class, std::string_view subclass,
            Bitmap chosen, SelectionCounts counts);

struct SetBitmap {
  Owned<Bitmap> bitmap;
  SelectStatus status = SelectStatus::failed;
};

/// A new bitmap of the recorded selection of a class, all set when there is none.
[[nodiscard]] SetBitmap RBMLM0(std::string_view name, std::int32_t selection_class,
                               std::string_view subclass);

}  // namespace zor::drawing::selections
