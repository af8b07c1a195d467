// The selection calls of the value-form modules: the selection routines themselves, apart from
// the little these four add. An expression selection answers only success or failure and names
// the kind of failure; any non-zero flag silences the messages; a count line comes back without
// trailing blanks and at most 255 characters long; a recorded set's bitmap copy comes back only
// when it was made.
//
//   if (selselC("pts", 1, "", SelectOperator::add, "PTS-ID GT 280").status != 0) return;
//   const auto line = selmtxC("pts", 1, "", counts);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/selections/expression_selection.h"
#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

struct BoundSelection {
  std::int32_t status = 0;  ///< 0, or -1 for any failure of the selection.
  SelectionCounts counts;
};

/// `SELSEL`; a failed evaluation or a bad expression is reported as "SELSEL: Error in dabexp".
[[nodiscard]] BoundSelection selselC(std::string_view name, std::int32_t selection_class,
                                     std::string_view subclass, SelectOperator op,
                                     std::string_view expression);

/// `SELGAG` with 1 for any non-zero flag.
void selgagC(std::int32_t flag);

/// `SELMTX` in a 255-character field, trailing blanks removed.
[[nodiscard]] std::string selmtxC(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, SelectionCounts counts);

/// `RBMLM0`'s bitmap when it made one; none when it failed or refused the class.
[[nodiscard]] Owned<Bitmap> rbmlm0C(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass);

}  // namespace zor::drawing::selections
