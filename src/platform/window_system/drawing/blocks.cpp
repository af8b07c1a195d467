// Block transfers: a rectangle of the destination combined with the brush and a source rectangle,
// a row at a time. The source row is first brought into the destination's kind of pixel by the
// colour rules of one-bit pictures; the common operations then run as plain copies and masks.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/context_access.h"

namespace zor::window_system {
namespace {

[[nodiscard]] int modulo(long long value, int divisor) {
  const long long rest = value % divisor;
  return static_cast<int>(rest < 0 ? rest + divisor : rest);
}

/// The result of a truth table for three values, bit by bit within 24 bits.
[[nodiscard]] Pixel combined(std::uint8_t table, Pixel p, Pixel s, Pixel d) {
  Pixel result = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if ((table >> k & 1U) == 0) continue;
    result |= ((k & 4U) != 0 ? p : ~p) & ((k & 2U) != 0 ? s : ~s) & ((k & 1U) != 0 ? d : ~d);
  }
  return result & 0xFFFFFFU;
}

/// The brush's colour at each pixel of the destination: its one colour, or its pattern's.
class BrushAt {
 public:
  BrushAt(const Paint& paint, bool mono) : paint_(paint), mono_(mono) {
    paint_.colour = shown(paint_.colour);
    paint_.clear_colour = shown(paint_.clear_colour);
    paint_.set_colour = shown(paint_.set_colour);
  }

  [[nodiscard]] Pixel at(int x, int y) const {
    Pixel colour = paint_.colour;
    if (paint_.pattern != nullptr) {
      const MonoBitmap& bits = *paint_.pattern;
      const bool set = bits.at(modulo(static_cast<long long>(x) - paint_.anchor.x, bits.width()),
                               modulo(static_cast<long long>(y) - paint_.anchor.y, bits.height()));
      colour = set ? paint_.set_colour : paint_.clear_colour;
    }
    return mono_ ? Pixel{mono_bit_of(colour)} : colour;
  }

 private:
  Paint paint_;
  bool mono_;
};

/// Where a transfer reads: the source's pixels, and how one-bit and colour pixels turn into the
/// destination's kind. Rows come out as colours for a colour destination, else as 0 and 1.
class SourceRows {
 public:
  SourceRows(const Target& source, Pixel source_background, bool to_mono, Pixel text,
             Pixel background)
      : source_(source),
        source_background_(shown(source_background)),
        to_mono_(to_mono),
        text_(shown(text)),
        background_(shown(background)) {}

  /// `count` pixels of row `y` from column `x` on, or, with `columns`, the listed ones.
  [[nodiscard]] const Pixel* row(int x, int y, int count, const int* columns = nullptr) {
    if (source_.colour != nullptr && !to_mono_ && columns == nullptr)
      return source_.colour->row(y) + x;
    buffer_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      buffer_[static_cast<std::size_t>(i)] = converted(columns != nullptr ? columns[i] : x + i, y);
    return buffer_.data();
  }

 private:
  [[nodiscard]] Pixel converted(int x, int y) const {
    if (source_.colour != nullptr) {
      const Pixel pixel = source_.colour->at(x, y);
      return to_mono_ ? Pixel{pixel == source_background_} : pixel;
    }
    const bool bit = source_.mono->at(x, y);
    if (to_mono_) return Pixel{bit};
    return bit ? background_ : text_;
  }

  const Target& source_;
  Pixel source_background_;
  bool to_mono_;
  Pixel text_;
  Pixel background_;
  std::vector<Pixel> buffer_;
};

/// Copies, ands or ors `count` source pixels onto colour pixels; false for other operations.
bool combine_plainly(Pixel* pixels, const Pixel* source, int count, BlockOperation operation) {
  switch (operation) {
    case BlockOperation::source_copy: std::copy_n(source, count, pixels); return true;
    case BlockOperation::source_and:
      for (int i = 0; i < count; ++i)
        pixels[i] &= source[i];
      return true;
    case BlockOperation::source_or:
      for (int i = 0; i < count; ++i)
        pixels[i] |= source[i];
      return true;
    default: return false;
  }
}

/// Combines `count` pixels of row `y` from column `x` with the source row under `operation`.
void combine_row(const Target& target, int x, int y, int count, const Pixel* source,
                 BlockOperation operation, const BrushAt& brush) {
  const std::uint8_t table = truth_table(operation);
  if (target.mono != nullptr) {
    MonoBitmap& bits = *target.mono;
    if (operation == BlockOperation::black || operation == BlockOperation::white) {
      fill_bits(bits, y, x, x + count, operation == BlockOperation::white);
      return;
    }
    for (int i = 0; i < count; ++i) {
      const unsigned p = brush.at(x + i, y) != 0 ? 4U : 0U;
      const unsigned s = source != nullptr && source[i] != 0 ? 2U : 0U;
      const unsigned d = bits.at(x + i, y) ? 1U : 0U;
      bits.set(x + i, y, (table >> (p | s | d) & 1U) != 0);
    }
    return;
  }
  Pixel* pixels = target.colour->row(y) + x;
  if (operation == BlockOperation::black || operation == BlockOperation::white) {
    fill_pixels(pixels, count, operation == BlockOperation::black ? black : white);
    return;
  }
  if (source != nullptr && combine_plainly(pixels, source, count, operation)) return;
  for (int i = 0; i < count; ++i) {
    const Pixel s = source != nullptr ? source[i] : 0;
    pixels[i] = combined(table, brush.at(x + i, y), s, pixels[i]);
  }
}

/// Each byte of one-bit source as the eight colours it stands for: a set bit the background.
using ByteColours = std::array<std::array<Pixel, 8>, 256>;

void fill_byte_colours(ByteColours& colours, Pixel text, Pixel background) {
  // Each half of a byte stands for four colours: the sixteen fours are made once and put
  // together in pairs, as a small transfer pays for the whole table.
  std::array<std::array<Pixel, 4>, 16> halves{};
  for (unsigned half = 0; half < 16; ++half)
    for (unsigned bit = 0; bit < 4; ++bit)
      halves[half][bit] = (half >> (3 - bit) & 1U) != 0 ? shown(background) : shown(text);
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::copy_n(halves[byte >> 4U].data(), 4, colours[byte].data());
    std::copy_n(halves[byte & 0xFU].data(), 4, colours[byte].data() + 4);
  }
}

/// Four pixels as one value, which the machine combines in one step.
using FourPixels = Pixel __attribute__((vector_size(4 * sizeof(Pixel))));

/// Calls `eight(at, byte)` for each whole byte of the bits of `row` from bit `x` on, with the
/// first of the eight pixels it stands for, then `one(pixel, set)` for each of the `count`
/// pixels left.
template <class Eight, class One>
void for_each_byte(Pixel* pixels, int count, const std::uint8_t* row, int x, Eight eight, One one) {
  const int shift = x & 7;
  const std::uint8_t* bytes = row + (x >> 3);
  const int whole = count / 8;
  if (shift == 0) {
    for (int i = 0; i < whole; ++i)
      eight(pixels + static_cast<std::ptrdiff_t>(i) * 8, unsigned{bytes[i]});
  } else {
    // The byte of source bits that starts at `x` lies across two bytes.
    for (int i = 0; i < whole; ++i) {
      const unsigned byte = (static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1]) >> (8 - shift);
      eight(pixels + static_cast<std::ptrdiff_t>(i) * 8, byte & 0xFFU);
    }
  }
  for (int i = whole * 8; i < count; ++i) {
    const int bit = x + i;
    one(pixels[i], (row[bit >> 3] >> (7 - (bit & 7)) & 1U) != 0);
  }
}

/// One-bit rows written onto colour a byte of source at a time: each of the 256 bytes stands for
/// eight colours, looked up and combined whole.
class MaskRows {
 public:
  [[nodiscard]] static bool serves(const Target& target, const Target& source,
                                   BlockOperation operation) {
    return target.colour != nullptr && source.mono != nullptr &&
           (operation == BlockOperation::source_copy || operation == BlockOperation::source_and ||
            operation == BlockOperation::source_or);
  }

  MaskRows(Pixel text, Pixel background, BlockOperation operation) : operation_(operation) {
    fill_byte_colours(colours_, text, background);
  }

  /// `count` pixels from `pixels` on, from the bits of `row` from bit `x` on.
  void write(Pixel* pixels, int count, const std::uint8_t* row, int x) const {
    switch (operation_) {
      case BlockOperation::source_copy:
        return write_with(pixels, count, row, x, [](auto& d, auto s) { d = s; });
      case BlockOperation::source_and:
        return write_with(pixels, count, row, x, [](auto& d, auto s) { d &= s; });
      default: return write_with(pixels, count, row, x, [](auto& d, auto s) { d |= s; });
    }
  }

 private:
  /// `write` under one operation, chosen once a row rather than once a pixel.
  template <class Combine>
  void write_with(Pixel* pixels, int count, const std::uint8_t* row, int x, Combine combine) const {
    // Four pixels are combined as one value, read whole before any of them is written.
    for_each_byte(
        pixels, count, row, x,
        [&](Pixel* at, unsigned byte) {
          for (std::size_t half = 0; half < 8; half += 4) {
            FourPixels four;
            FourPixels with;
            std::memcpy(&four, at + half, sizeof four);
            std::memcpy(&with, colours_[byte].data() + half, sizeof with);
            combine(four, with);
            std::memcpy(at + half, &four, sizeof four);
          }
        },
        [&](Pixel& at, bool set) { combine(at, colours_[set ? 0xFF : 0][0]); });
  }

  BlockOperation operation_;
  // Each byte's eight colours within one line of the cache: reads across two lines cost the
  // writer as much as the rest of its work.
  alignas(64) ByteColours colours_{};
};

/// Eight pixels as one value, which a machine with wide registers combines in one step.
using EightPixels = Pixel __attribute__((vector_size(8 * sizeof(Pixel))));

/// Each pixel of `count` whole bytes of the bits of `row` from bit `x` on, from `pixels` on,
/// and-ed with the colour its bit has in `ands` and or-ed with the one it has in `ors`. Each
/// pixel is read and written once, and the steps between are what counts: it is made also for
/// machines with 256-bit registers, which take eight pixels a step and are chosen when the
/// program starts where the machine has them.
[[gnu::target_clones("avx2", "default")]] void and_or_bytes(Pixel* pixels, int count,
                                                            const std::uint8_t* row, int x,
                                                            const ByteColours& ands,
                                                            const ByteColours& ors) {
  const int shift = x & 7;
  const std::uint8_t* bytes = row + (x >> 3);
  for (int i = 0; i < count; ++i) {
    // The byte of bits that starts at `x` lies across two bytes unless `x` starts one.
    const unsigned byte =
        shift == 0 ? unsigned{bytes[i]}
                   : (static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1]) >> (8 - shift) & 0xFFU;
    Pixel* const at = pixels + static_cast<std::ptrdiff_t>(i) * 8;
    EightPixels eight;
    EightPixels with_and;
    EightPixels with_or;
    std::memcpy(&eight, at, sizeof eight);
    std::memcpy(&with_and, ands[byte].data(), sizeof with_and);
    std::memcpy(&with_or, ors[byte].data(), sizeof with_or);
    eight = (eight & with_and) | with_or;
    std::memcpy(at, &eight, sizeof eight);
  }
}

/// The and-transfer and then the or-transfer of a mask in a colour in one pass over the pixels,
/// each and-ed with the colour its bit has under the first's colours and or-ed with the one under
/// the second's, as the two passes of `MaskRows` leave it.
class MaskPaint {
 public:
  MaskPaint(std::array<Pixel, 2> first, std::array<Pixel, 2> second)
      : first_(first), second_(second) {
    fill_byte_colours(ands_, first[0], first[1]);
    fill_byte_colours(ors_, second[0], second[1]);
  }

  /// The one for these colours: the last one made, unless its colours differ. A mask is mostly
  /// painted again and again in one colour, and its tables cost some thousands of pixels.
  [[nodiscard]] static const MaskPaint& of(std::array<Pixel, 2> first,
                                           std::array<Pixel, 2> second) {
    thread_local std::unique_ptr<MaskPaint> last;
    if (!last || last->first_ != first || last->second_ != second)
      last = std::make_unique<MaskPaint>(first, second);
    return *last;
  }

  void write(Pixel* pixels, int count, const std::uint8_t* row, int x) const {
    const int whole = count / 8;
    and_or_bytes(pixels, whole, row, x, ands_, ors_);
    for (int i = whole * 8; i < count; ++i) {
      const int bit = x + i;
      const unsigned byte = (row[bit >> 3] >> (7 - (bit & 7)) & 1U) != 0 ? 0xFF : 0;
      pixels[i] = (pixels[i] & ands_[byte][0]) | ors_[byte][0];
    }
  }

 private:
  std::array<Pixel, 2> first_;
  std::array<Pixel, 2> second_;
  alignas(64) ByteColours ands_{};
  alignas(64) ByteColours ors_{};
};

/// A copy of the part of `source` that `area` covers, when it is also the destination, so that
/// nothing is read after it was written.
struct Snapshot {
  std::optional<Surface> colour;
  std::optional<MonoBitmap> mono;
  Target target;
};

[[nodiscard]] bool same_pixels(const Target& a, const Target& b) {
  return (a.colour != nullptr && a.colour == b.colour) || (a.mono != nullptr && a.mono == b.mono);
}

void take_snapshot(const Target& source, const PixelRect& area, Snapshot& copy) {
  copy.target = source;
  if (source.colour != nullptr) {
    copy.colour.emplace(source.colour->width(), source.colour->height());
    for (int y = area.top; y < area.bottom; ++y)
      std::copy_n(source.colour->row(y) + area.left, area.width(), copy.colour->row(y) + area.left);
    copy.target.colour = &*copy.colour;
  } else {
    copy.mono.emplace(*source.mono);
    copy.target.mono = &*copy.mono;
  }
}

/// Where a transfer reads: the source, or a copy of the part read when the source is also the
/// destination; its rows come out in the destination's kind of pixel.
class Reading {
 public:
  Reading(const Target& target, const Target& from, const PixelRect& read, Pixel source_background,
          Pixel text, Pixel background)
      : source_(&from) {
    if (same_pixels(target, from)) {
      take_snapshot(from, read, copy_);
      source_ = &copy_.target;
    }
    rows_.emplace(*source_, source_background, target.mono != nullptr, text, background);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  [[nodiscard]] const Target& source() const { return *source_; }
  [[nodiscard]] SourceRows& rows() { return *rows_; }

 private:
  Snapshot copy_;
  const Target* source_;
  std::optional<SourceRows> rows_;
};

/// Where a transfer of `source` from `source_at` to `box` of `target` reads and writes: the pixels
/// whose source lies within the source's pixels; none when nothing is written.
struct TransferArea {
  PixelRect area;
  int source_left = 0;
  int source_top = 0;
};

[[nodiscard]] std::optional<TransferArea> transfer_area(const Target& target, const Target& from,
                                                        const PixelRect& wanted, LongPoint start) {
  const std::int64_t shift_x = start.x - wanted.left;
  const std::int64_t shift_y = start.y - wanted.top;
  const auto moved = [](std::int64_t value, std::int64_t by) {
    return static_cast<int>(std::clamp<std::int64_t>(value - by, -(1LL << 31), (1LL << 31) - 1));
  };
  const PixelRect readable{moved(from.limit.left, shift_x), moved(from.limit.top, shift_y),
                           moved(from.limit.right, shift_x), moved(from.limit.bottom, shift_y)};
  const PixelRect area = wanted.intersected(target.limit).intersected(readable);
  if (area.empty()) return std::nullopt;
  return TransferArea{area, static_cast<int>(area.left + shift_x),
                      static_cast<int>(area.top + shift_y)};
}

}  // namespace

void DrawingContext::brush_block(const PixelRect& box, BlockOperation operation) {
  if (uses_source(operation)) return;
  const Target target = ContextAccess::target(*this);
  const PixelRect area = ContextAccess::to_target(*this, box).intersected(target.limit);
  if (area.empty()) return;
  if (target.colour != nullptr &&
      (operation == BlockOperation::black || operation == BlockOperation::white)) {
    // No brush to read: the surface fills the rows, in one fill where they lie end to end.
    target.colour->fill(area, operation == BlockOperation::black ? black : white);
    return;
  }
  const BrushAt brush(ContextAccess::paint_of(*this, brush_), target.mono != nullptr);
  for (int y = area.top; y < area.bottom; ++y)
    combine_row(target, area.left, y, area.width(), nullptr, operation, brush);
  if (target.colour != nullptr) target.colour->mark(area);
}

void DrawingContext::copy_block(const PixelRect& box, const DrawingContext& source,
                                PixelPoint source_at, BlockOperation operation) {
  if (!uses_source(operation)) {
    brush_block(box, operation);
    return;
  }
  const Target target = ContextAccess::target(*this);
  const Target from = ContextAccess::target(source, false);
  const auto transfer = transfer_area(target, from, ContextAccess::to_target(*this, box),
                                      ContextAccess::to_target(source, source_at));
  if (!transfer) return;
  const auto& [area, source_left, source_top] = *transfer;

  Reading reading(target, from,
                  {source_left, source_top, source_left + area.width(), source_top + area.height()},
                  source.background_colour_, text_colour_, background_colour_);
  if (MaskRows::serves(target, reading.source(), operation)) {
    const auto masks = std::make_unique<MaskRows>(text_colour_, background_colour_, operation);
    for (int y = area.top; y < area.bottom; ++y)
      masks->write(target.colour->row(y) + area.left, area.width(),
                   reading.source().mono->row(source_top + (y - area.top)), source_left);
    target.colour->mark(area);
    return;
  }
  const BrushAt brush(ContextAccess::paint_of(*this, brush_), target.mono != nullptr);
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* row = reading.rows().row(source_left, source_top + (y - area.top), area.width());
    combine_row(target, area.left, y, area.width(), row, operation, brush);
  }
  if (target.colour != nullptr) target.colour->mark(area);
}

bool DrawingContext::mask_block(const PixelRect& box, const DrawingContext& mask,
                                PixelPoint source_at, std::array<Pixel, 2> first,
                                std::array<Pixel, 2> second) {
  const Target target = ContextAccess::target(*this);
  const Target from = ContextAccess::target(mask, false);
  if (!MaskRows::serves(target, from, BlockOperation::source_and)) return false;
  const auto transfer = transfer_area(target, from, ContextAccess::to_target(*this, box),
                                      ContextAccess::to_target(mask, source_at));
  if (!transfer) return true;
  const auto& [area, source_left, source_top] = *transfer;
  const MaskPaint& paint = MaskPaint::of(first, second);
  for (int y = area.top; y < area.bottom; ++y)
    paint.write(target.colour->row(y) + area.left, area.width(),
                from.mono->row(source_top + (y - area.top)), source_left);
  target.colour->mark(area);
  return true;
}

void DrawingContext::stretch_block(const PixelRect& box, const DrawingContext& source,
                                   const PixelRect& source_area, BlockOperation operation) {
  if (!uses_source(operation)) {
    brush_block(box, operation);
    return;
  }
  const Target target = ContextAccess::target(*this);
  const Target from = ContextAccess::target(source, false);
  const PixelRect wanted = ContextAccess::to_target(*this, box);
  const PixelRect taken = ContextAccess::to_target(source, source_area);
  if (wanted.empty() || taken.empty()) return;
  const PixelRect area = wanted.intersected(target.limit);
  if (area.empty()) return;
  // Each destination pixel takes the source pixel under its centre; sizes of any width.
  const auto sample = [](int at, int start, int end, int source_start, int source_end) {
    __extension__ using Wide = __int128;
    const Wide twice = 2 * (Wide{at} - start) + 1;
    const Wide size = Wide{end} - start;
    return static_cast<std::int64_t>(source_start +
                                     twice * (Wide{source_end} - source_start) / (2 * size));
  };
  const auto readable = [](std::int64_t at, int low, int high) { return at >= low && at < high; };
  std::vector<int> columns;
  int first = -1;
  for (int x = area.left; x < area.right; ++x) {
    const std::int64_t column = sample(x, wanted.left, wanted.right, taken.left, taken.right);
    if (!readable(column, from.limit.left, from.limit.right)) continue;
    if (first < 0) first = x;
    // Runs of readable columns are contiguous, since sampling is monotonic.
    columns.push_back(static_cast<int>(column));
  }
  if (columns.empty()) return;

  Reading reading(target, from, from.limit, source.background_colour_, text_colour_,
                  background_colour_);
  const BrushAt brush(ContextAccess::paint_of(*this, brush_), target.mono != nullptr);
  const int count = static_cast<int>(columns.size());
  PixelRect changed{first, area.bottom, first + count, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    const std::int64_t line = sample(y, wanted.top, wanted.bottom, taken.top, taken.bottom);
    if (!readable(line, from.limit.top, from.limit.bottom)) continue;
    const Pixel* row = reading.rows().row(0, static_cast<int>(line), count, columns.data());
    combine_row(target, first, y, count, row, operation, brush);
    changed.top = std::min(changed.top, y);
    changed.bottom = std::max(changed.bottom, y + 1);
  }
  if (target.colour != nullptr) target.colour->mark(changed);
}

}  // namespace zor::window_system
