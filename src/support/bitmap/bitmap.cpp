/*
 * Creates, frees, measures, pads, thickens and resamples one-bit bitmaps held in a `BitmapRecord`.
 * The operations that search for or spread ink first take a copy in which ink is set bits, so the
 * helpers know one polarity only. Operations that change the size build a fresh buffer from the
 * old pixels and then update `row_bytes` and `rows` and adopt it. Padding expects the margins that
 * `bitmap_margins` measured, and returns in their place what it added.
 */
#include "support/bitmap/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zor {
namespace {

// Turns an allocation that runs out of memory into an empty optional, which callers map to their
// own error code. `bitmap_pad` passes a fill of 0xFF, so the bytes are not zeros in every case.
std::optional<std::vector<std::uint8_t>> zeroed(std::size_t size, std::uint8_t fill = 0) {
  try {
    return std::vector<std::uint8_t>(size, fill);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::size_t size_of(const BitmapRecord& r) {
  return static_cast<std::size_t>(r.row_bytes) * static_cast<std::size_t>(r.rows);
}

/// The rows with set bits as ink.
std::vector<std::uint8_t> as_set_ink(const BitmapRecord& r, Ink ink) {
  std::vector<std::uint8_t> bytes(r.pixels.begin(), r.pixels.end());
  // Fill bits are complemented with the rest: zero fill bits count as ink when the ink is the
  // clear bits.
  if (ink == Ink::clear_bits) {
    for (std::uint8_t& b : bytes)
      b = static_cast<std::uint8_t>(~b);
  }
  return bytes;
}

/// Each row's ink spread one pixel left and right.
void spread_sideways(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
  const std::size_t n = row.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned here = row[i];
    const unsigned left = i > 0 ? row[i - 1] : 0U;
    const unsigned right = i + 1 < n ? row[i + 1] : 0U;
    // The high bit is the leftmost pixel, so a shift by 1 moves ink within the byte, and the
    // shifts by 7 bring in the pixel that touches it from the next byte. The row 01 00 (hex)
    // becomes 03 80. Bits pushed above the eighth are cut by the cast; the neighbouring byte picks
    // them up itself.
    out[i] = static_cast<std::uint8_t>(here | here << 1U | here >> 1U | left << 7U | right >> 7U);
  }
}

/// One pass: every pixel next to ink (eight directions) becomes ink.
void dilate(std::vector<std::uint8_t>& bytes, int row_bytes, int rows) {
  const auto width = static_cast<std::size_t>(row_bytes);
  std::vector<std::uint8_t> wide(bytes.size());
  for (int y = 0; y < rows; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    spread_sideways(std::span(bytes).subspan(at, width), std::span(wide).subspan(at, width));
  }
  // Reads only `wide`, so `bytes` can be overwritten in place without a new row feeding the one
  // below, which would spread ink further than one pixel.
  for (int y = 0; y < rows; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    for (std::size_t i = 0; i < width; ++i) {
      std::uint8_t value = wide[at + i];
      if (y > 0) value |= wide[at - width + i];
      if (y + 1 < rows) value |= wide[at + width + i];
      bytes[at + i] = value;
    }
  }
}

/// Advances of a resampling: from each new column (row) to the next, in old ones.
std::vector<int> advances(int old_size, int new_size) {
  const float step = static_cast<float>(old_size) / static_cast<float>(new_size);
  std::vector<int> out(static_cast<std::size_t>(new_size));
  // Carries the fraction from step to step, so the advances add up to the old size apart from
  // float rounding. From 3 to 2 the step is 1.5: the first advance is 1, the 0.5 left makes 2.0,
  // and the second is 2. New columns 0 and 1 thus come from old columns 0 and 1.
  float q = step;
  for (int& advance : out) {
    const float whole = static_cast<float>(static_cast<int>(q));
    advance = static_cast<int>(whole);
    q = (q - whole) + step;
  }
  return out;
}

bool row_has_ink(std::span<const std::uint8_t> row) {
  return std::ranges::any_of(row, [](std::uint8_t b) { return b != 0; });
}

// Blank pixels at the left end of a byte: 3 for 0x18, and 8 for 0, where the mask runs out.
int leading_zeros(std::uint8_t b) {
  int n = 0;
  for (unsigned mask = 0x80U; mask != 0 && (b & mask) == 0; mask >>= 1U)
    ++n;
  return n;
}

int trailing_zeros(std::uint8_t b) {
  int n = 0;
  for (unsigned mask = 1U; mask < 0x100U && (b & mask) == 0; mask <<= 1U)
    ++n;
  return n;
}

}  // namespace

// `pixels` is set after the move, so that it views the buffer the record now holds. Any earlier
// owned buffer is gone by then, so views into it must no longer be used.
void BitmapRecord::adopt(std::vector<std::uint8_t> bytes) {
  owned_ = std::move(bytes);
  pixels = owned_;
}

void BitmapRecord::borrow(std::span<std::uint8_t> bytes) {
  owned_.clear();
  pixels = bytes;
}

void BitmapRecord::clear() {
  owned_ = {};
  pixels = {};
  alignment = row_bytes = rows = 0;
}

// Rounds up to whole units of `alignment` bytes: at alignment 4, 12 pixels take 4 bytes and 33
// take 8.
int bitmap_row_bytes(int width, int alignment) {
  const int per_unit = 8 * alignment;
  return alignment * ((width + per_unit - 1) / per_unit);
}

int bitmap_init(BitmapRecord& record, int width, int height, int alignment,
                std::span<std::uint8_t> pixels) {
  if (width < 1 || height < 1) return 1;
  if (alignment != 1 && alignment != 2 && alignment != 4) return 2;
  record.alignment = alignment;
  record.row_bytes = bitmap_row_bytes(width, alignment);
  record.rows = height;
  if (!pixels.empty()) {
    // A lent span longer than the bitmap is cut to its size, so that whole-buffer operations such
    // as `bitmap_invert` leave the rest alone.
    record.borrow(pixels.first(std::min(pixels.size(), size_of(record))));
    return 0;
  }
  auto bytes = zeroed(size_of(record));
  if (!bytes) return 3;
  record.adopt(std::move(*bytes));
  return 0;
}

int bitmap_free(BitmapRecord& record) {
  const bool empty = record.pixels.empty();
  record.clear();
  return empty ? 1 : 0;
}

void bitmap_invert(BitmapRecord& record) {
  for (std::uint8_t& b : record.pixels)
    b = static_cast<std::uint8_t>(~b);
}

std::optional<Margins> bitmap_margins(const BitmapRecord& record, Ink ink) {
  const std::vector<std::uint8_t> bytes = as_set_ink(record, ink);
  const auto width = static_cast<std::size_t>(record.row_bytes);
  const auto row = [&](int y) {
    return std::span(bytes).subspan(static_cast<std::size_t>(y) * width, width);
  };
  int top = 0;
  while (top < record.rows && !row_has_ink(row(top)))
    ++top;
  // Leaving here for a blank bitmap also guarantees that the next loop meets an inked row and
  // ends.
  if (top == record.rows) return std::nullopt;
  int bottom = 0;
  while (!row_has_ink(row(record.rows - 1 - bottom)))
    ++bottom;
  int left = record.row_bytes * 8;
  int right = left;
  for (int y = top; y < record.rows - bottom; ++y) {
    const auto r = row(y);
    const auto first = std::ranges::find_if(r, [](std::uint8_t b) { return b != 0; });
    if (first == r.end()) continue;
    const auto last = std::find_if(r.rbegin(), r.rend(), [](std::uint8_t b) { return b != 0; });
    // In a two-byte row 00 18 the first ink is in byte 1, giving 8 + 3 = 11 blank pixels on the
    // left; no blank byte follows it, giving 0 + 3 = 3 on the right.
    left = std::min(left, static_cast<int>(first - r.begin()) * 8 + leading_zeros(*first));
    right = std::min(right, static_cast<int>(last - r.rbegin()) * 8 + trailing_zeros(*last));
  }
  return Margins{left, right, top, bottom};
}

int bitmap_pad(BitmapRecord& record, Ink ink, int n, Margins& margins) {
  const auto missing = [n](int margin) { return std::max(0, n - margin); };
  // Side padding is rounded to bytes and then to the alignment, so old rows can be copied bytewise
  // without shifting and the new row length stays a multiple of the alignment. With 7 pixels
  // missing at alignment 2, 2 bytes are added and reported as 16 pixels.
  const auto side_bytes = [&record](int pixels) {
    const int bytes = (pixels + 7) / 8;
    return (bytes + record.alignment - 1) / record.alignment * record.alignment;
  };
  const int left = side_bytes(missing(margins.left));
  const int right = side_bytes(missing(margins.right));
  const int top = missing(margins.top);
  const int bottom = missing(margins.bottom);
  if (left == 0 && right == 0 && top == 0 && bottom == 0) return -1;
  const int row_bytes = record.row_bytes + left + right;
  const int rows = record.rows + top + bottom;
  auto bytes = zeroed(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(rows),
                      ink == Ink::clear_bits ? 0xFF : 0);
  if (!bytes) return 1;
  for (int y = 0; y < record.rows; ++y) {
    const auto from = record.pixels.subspan(
        static_cast<std::size_t>(y) * static_cast<std::size_t>(record.row_bytes),
        static_cast<std::size_t>(record.row_bytes));
    std::ranges::copy(from,
                      bytes->begin() + static_cast<std::ptrdiff_t>(y + top) * row_bytes + left);
  }
  record.row_bytes = row_bytes;
  record.rows = rows;
  record.adopt(std::move(*bytes));
  margins = {left * 8, right * 8, top, bottom};
  return 0;
}

int bitmap_bold(BitmapRecord& record, Ink ink, int passes) {
  if (passes < 1) return 2;
  std::vector<std::uint8_t> bytes;
  try {
    // Works on a copy, so running out of memory in any pass leaves the record's pixels untouched.
    bytes = as_set_ink(record, ink);
    for (int pass = 0; pass < passes; ++pass)
      dilate(bytes, record.row_bytes, record.rows);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (ink == Ink::clear_bits) {
    for (std::uint8_t& b : bytes)
      b = static_cast<std::uint8_t>(~b);
  }
  if (record.owns()) {
    record.adopt(std::move(bytes));
  } else {
    // Borrowed pixels are overwritten where they lie, so the lender sees the result and the record
    // goes on borrowing.
    std::ranges::copy(bytes, record.pixels.begin());
  }
  return 0;
}

int bitmap_scale(BitmapRecord& record, int old_width, int new_width, int new_height) {
  if (new_width > most_scaled_side || new_height > most_scaled_side || new_width < 1 ||
      new_height < 1 || old_width < 1 || record.rows < 1) {
    return 1;
  }
  // The present size returns before any copy, so a borrowed record stays borrowed here.
  if (new_width == old_width && new_height == record.rows) return 0;
  const int row_bytes = bitmap_row_bytes(new_width, record.alignment);
  auto bytes = zeroed(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(new_height));
  if (!bytes) return 1;
  // Keeps reads inside the stored row when `old_width` claims more pixels than it has.
  const int old_columns = std::min(old_width, record.row_bytes * 8);
  const std::vector<int> column_steps = advances(old_width, new_width);
  const std::vector<int> row_steps = advances(record.rows, new_height);
  int old_row = 0;
  for (int y = 0; y < new_height; ++y) {
    const std::uint8_t* from =
        record.pixels.data() +
        static_cast<std::ptrdiff_t>(std::min(old_row, record.rows - 1)) * record.row_bytes;
    std::uint8_t* to = bytes->data() + static_cast<std::ptrdiff_t>(y) * row_bytes;
    int old_column = 0;
    for (int x = 0; x < new_width; ++x) {
      // Float rounding in the advances could carry the position past the last column; the clamp
      // holds it there, as the one above does for rows.
      const int c = std::min(old_column, old_columns - 1);
      // Old column 10 is bit 5 of byte 1, counted from the low end. Only ink is written, since the
      // new buffer starts as zeros.
      if ((from[c >> 3] >> (7 - (c & 7)) & 1U) != 0)
        to[x >> 3] |= static_cast<std::uint8_t>(0x80U >> (x & 7));
      old_column += column_steps[static_cast<std::size_t>(x)];
    }
    old_row += row_steps[static_cast<std::size_t>(y)];
  }
  // Changed only after the loop, which still steps through the old pixels by the old row length;
  // adopting earlier could free them.
  record.row_bytes = row_bytes;
  record.rows = new_height;
  record.adopt(std::move(*bytes));
  return 0;
}

}  // namespace zor
