/*
 * Keeps one process-wide table of bitmaps and copies patterns in and out of it. `pat_table_alloc`
 * must succeed before `pat_define` or `pat_get` does anything but return 1, and a slot must be
 * defined before it can be read. Reading goes through `copy_rows`, either straight from the slot
 * or from a scaled second record.
 */
#include "display/symbols/patterns.h"

#include <algorithm>
#include <new>
#include <vector>

#include "support/bitmap/bitmap.h"

namespace zor::symbols {
namespace {

// The width is kept beside the bitmap because padding hides it: 8 and 12 pixels both take rows of
// 4 bytes.
struct PatternSlot {
  bool in_use = false;
  int width = 0;
  BitmapRecord bitmap;
};

// `allocated` tells a table of no slots from no table, which give the codes 2 and 1.
struct PatternTable {
  bool allocated = false;
  std::vector<PatternSlot> slots;
};

PatternTable& table() {
  static PatternTable state;
  return state;
}

// The pointer holds until the table is next allocated or freed.
PatternSlot* slot_of(int n) {
  PatternTable& t = table();
  if (n < 1 || static_cast<std::size_t>(n) > t.slots.size()) return nullptr;
  return &t.slots[static_cast<std::size_t>(n - 1)];
}

/// Copies the rows into `bytes`, packed or as stored and bit-reversed when asked; false when they
/// do not fit.
bool copy_rows(const BitmapRecord& bitmap, int width, unsigned flags,
               std::span<std::uint8_t> bytes) {
  // At width 12 a packed row takes 2 bytes of the 4 stored, so reading and writing advance by
  // different steps below.
  const int row = (flags & packed_rows) != 0 ? (width + 7) / 8 : bitmap.row_bytes;
  const auto size = static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.rows);
  // Tested before any write, so a failed call leaves `bytes` as it was.
  if (size > bytes.size()) return false;
  for (int y = 0; y < bitmap.rows; ++y) {
    const auto from = bitmap.pixels.subspan(
        static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.row_bytes),
        static_cast<std::size_t>(row));
    std::ranges::copy(from, bytes.begin() + static_cast<std::ptrdiff_t>(y) * row);
  }
  if ((flags & low_bit_first) != 0) {
    for (std::uint8_t& b : bytes.first(size))
      b = bit_reverse(b);
  }
  return true;
}

}  // namespace

void pat_table_alloc(int count) {
  pat_table_free();
  PatternTable& t = table();
  try {
    // A negative count would turn into a huge size, and the vector would throw `length_error`,
    // which is not caught here.
    t.slots = std::vector<PatternSlot>(static_cast<std::size_t>(std::max(count, 0)));
    // Set only once the slots exist; after a failed allocation calls report that there is no
    // table.
    t.allocated = true;
  } catch (const std::bad_alloc&) {
    t.slots.clear();
  }
}

void pat_table_free() {
  PatternTable& t = table();
  t.slots.clear();
  t.allocated = false;
}

int pat_define(int n, int width, int height, std::span<const std::uint8_t> bits) {
  if (!table().allocated) return 1;
  PatternSlot* slot = slot_of(n);
  if (slot == nullptr) return 2;
  // Built aside and moved in at the end, so a failure leaves the slot's earlier pattern in place.
  BitmapRecord bitmap;
  if (bitmap_init(bitmap, width, height, 4) != 0) return 2;
  const std::size_t size = bitmap.pixels.size();
  if (bits.size() < size) return 2;
  std::copy_n(bits.begin(), size, bitmap.pixels.begin());
  slot->bitmap = std::move(bitmap);
  slot->width = width;
  slot->in_use = true;
  return 0;
}

int pat_get(int n, unsigned flags, int& width, int& height, std::span<std::uint8_t> bytes) {
  if (!table().allocated) return 1;
  PatternSlot* slot = slot_of(n);
  if (slot == nullptr || !slot->in_use) return 2;
  if ((width == 0) != (height == 0)) return 3;
  if (width == 0) {
    // The sizes are written back only after the copy succeeds.
    if (!copy_rows(slot->bitmap, slot->width, flags, bytes)) return 4;
    width = slot->width;
    height = slot->bitmap.rows;
    return 0;
  }
  if (width < 1 || height < 1) return 4;
  BitmapRecord view;
  view.alignment = slot->bitmap.alignment;
  view.row_bytes = slot->bitmap.row_bytes;
  view.rows = slot->bitmap.rows;
  // Scaling works on a second record that borrows the slot's pixels, so the slot keeps its own row
  // size and count.
  view.borrow(slot->bitmap.pixels);
  if (bitmap_scale(view, slot->width, width, height) != 0) return 4;
  // Rows now follow the requested width: 16 pixels pack to 2 bytes.
  return copy_rows(view, width, flags, bytes) ? 0 : 4;
}

}  // namespace zor::symbols
