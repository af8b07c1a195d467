// Bitmaps: sets of numbers from 1 up. A bitmap has no length, so the complement of a new one holds
// every number. A bad handle reads as an empty set and cannot be changed.
//
//   const auto chosen = BITCRE();
//   for (auto n = BITNXT(*chosen, 1); n != 0 && n <= count; n = BITNXT(*chosen, n + 1)) ...
#pragma once

#include <cstdint>

#include "platform/vkbase/record_files.h"
#include "support/handle.h"
#include "support/status.h"

namespace zor {

using Bitmap = Handle<struct BitmapTag>;

Owned<Bitmap> BITCRE();
Status BITCLS(Bitmap bitmap);
inline Status close_channel(Bitmap bitmap) { return BITCLS(bitmap); }

Status BITSET(Bitmap bitmap, std::int32_t bit, bool value);
[[nodiscard]] bool BITGET(Bitmap bitmap, std::int32_t bit);

/// The lowest set bit at or above `start`, and the lowest clear bit; 0 when there is none.
[[nodiscard]] std::int32_t BITNXT(Bitmap bitmap, std::int32_t start);
[[nodiscard]] std::int32_t BITLOW(Bitmap bitmap);

/// How many of the bits 1 to `last` are set.
[[nodiscard]] std::int32_t BITCNT(Bitmap bitmap, std::int32_t last);

Status BITCLR(Bitmap bitmap);
Status BITNOT(Bitmap bitmap);
Status BITCPY(Bitmap from, Bitmap to);
Status BITOR(Bitmap from, Bitmap to);
Status BITAND(Bitmap from, Bitmap to);

/// A bitmap as one record of a V file.
Status BITWTR(VFile file, std::int32_t record, Bitmap bitmap);
RecordStatus BITRDR(VFile file, std::int32_t record, Bitmap bitmap);

}  // namespace zor
