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

/// A bitmap open in this process.
using Bitmap = Handle<struct BitmapTag>;

/// The highest bit of a bitmap: one below the largest integer, so that the bit after any bit
/// found can always be named.
inline constexpr std::int32_t bitmap_highest_bit = INT32_MAX - 1;

/// A new bitmap, with no bit set.
Owned<Bitmap> BITCRE();
/// Frees the bitmap. Fails for one that is not open.
Status BITCLS(Bitmap bitmap);
/// What `Owned<Bitmap>` calls.
inline Status close_channel(Bitmap bitmap) { return BITCLS(bitmap); }

/// Sets or clears one bit, from 1. Fails for a bit below 1 or above `bitmap_highest_bit` and for a
/// bad handle.
Status BITSET(Bitmap bitmap, std::int32_t bit, bool value);
/// Whether one bit is set; false below 1 and above `bitmap_highest_bit`.
[[nodiscard]] bool BITGET(Bitmap bitmap, std::int32_t bit);

/// The lowest set bit at or above `start`; 0 when there is none.
[[nodiscard]] std::int32_t BITNXT(Bitmap bitmap, std::int32_t start);
/// The lowest clear bit; 0 when there is none.
[[nodiscard]] std::int32_t BITLOW(Bitmap bitmap);

/// How many of the bits 1 to `last` are set.
[[nodiscard]] std::int32_t BITCNT(Bitmap bitmap, std::int32_t last);

/// Clears every bit.
Status BITCLR(Bitmap bitmap);
/// Turns every bit over, up to infinity.
Status BITNOT(Bitmap bitmap);
/// Makes `to` the same set as `from`.
Status BITCPY(Bitmap from, Bitmap to);
/// Adds the bits of `from` to `to`.
Status BITOR(Bitmap from, Bitmap to);
/// Keeps in `to` only the bits that `from` has too.
/// The last four fail, changing nothing, when either handle is bad.
Status BITAND(Bitmap from, Bitmap to);

/// A bitmap as one record of a V file.
Status BITWTR(VFile file, std::int32_t record, Bitmap bitmap);
/// As it was written there; the bitmap is left as it was after a failure.
RecordStatus BITRDR(VFile file, std::int32_t record, Bitmap bitmap);

}  // namespace zor
