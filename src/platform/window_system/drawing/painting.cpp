#include "platform/window_system/drawing/painting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zor::window_system {
namespace {

/// Long enough that a span of a pattern is copied in a few large pieces.
constexpr int least_pattern_row = 512;

[[nodiscard]] int modulo(long long value, int divisor) {
  // Patterns are mostly 8 or 16 wide, whose rest a mask gives without a division.
  if ((divisor & (divisor - 1)) == 0) return static_cast<int>(value & (divisor - 1));
  const long long rest = value % divisor;
  return static_cast<int>(rest < 0 ? rest + divisor : rest);
}

template <class Combine>
void combine_span(Pixel* pixels, int count, const Paint& paint, const Pixel* row, int phase,
                  int period, Combine combine) {
  if (row == nullptr) {
    for (int i = 0; i < count; ++i)
      pixels[i] = combine(paint.colour, pixels[i]);
    return;
  }
  for (int i = 0; i < count; ++i) {
    pixels[i] = combine(row[phase], pixels[i]);
    if (++phase == period) phase = 0;
  }
}

/// Eight pixels as one value, which a machine with 256-bit registers stores in one step.
using EightPixels = Pixel __attribute__((vector_size(8 * sizeof(Pixel))));

/// Sets `count` pixels, at least eight, from `pixels` on to a pattern whose period divides eight
/// pixels, the first taking phase `phase` of `colours`, which holds at least fifteen from phase 0.
/// One value of eight is stored over and over, at 32-byte boundaries after the first, as memset
/// repeats a byte; made also for machines with 256-bit registers, which are chosen when the
/// program starts where the machine has them.
[[gnu::target_clones("avx2", "default")]] void repeat_eight(Pixel* pixels, int count,
                                                            const Pixel* colours, int phase) {
  const auto eight_from = [colours](int at, EightPixels& eight) {
    std::memcpy(&eight, colours + (at & 7), sizeof eight);
  };
  EightPixels eight;
  eight_from(phase, eight);
  std::memcpy(pixels, &eight, sizeof eight);
  const auto address = reinterpret_cast<std::uintptr_t>(pixels);
  const auto skip = static_cast<int>((0U - address / sizeof(Pixel)) & 7U);
  eight_from(phase + skip, eight);
  int at = skip;
  for (; at + 8 <= count; at += 8)
    std::memcpy(pixels + at, &eight, sizeof eight);
  if (at < count) {
    eight_from(phase + count - 8, eight);
    std::memcpy(pixels + count - 8, &eight, sizeof eight);
  }
}

}  // namespace

void fill_bits(MonoBitmap& bits, int y, int left, int right, bool value) {
  std::uint8_t* row = bits.row(y);
  const std::uint8_t fill = value ? 0xFF : 0x00;
  const auto set_part = [&](int byte, unsigned mask) {
    row[byte] = static_cast<std::uint8_t>((row[byte] & ~mask) | (fill & mask));
  };
  const int first = left >> 3;
  const int last = (right - 1) >> 3;
  const unsigned head = 0xFFU >> (left & 7);
  const unsigned tail = 0xFFU << (7 - ((right - 1) & 7)) & 0xFFU;
  if (first == last) {
    set_part(first, head & tail);
    return;
  }
  set_part(first, head);
  std::fill(row + first + 1, row + last, fill);
  set_part(last, tail);
}

SpanWriter::SpanWriter(const Target& target, const Paint& paint, Mix mix)
    : target_(target), paint_(paint), mix_(mix) {
  paint_.colour = shown(paint_.colour);
  paint_.clear_colour = shown(paint_.clear_colour);
  paint_.set_colour = shown(paint_.set_colour);
  if (paint_.pattern != nullptr && (paint_.pattern->width() == 0 || paint_.pattern->height() == 0))
    paint_.pattern = nullptr;
  repeats_in_eight_ = paint_.pattern != nullptr && 8 % paint_.pattern->width() == 0;
  if (target_.colour != nullptr && paint_.pattern == nullptr && mix_ == Mix::copy_pen &&
      target_.colour->height() > 0) {
    fast_pixels_ = target_.colour->row(0);
    stride_ = static_cast<std::size_t>(target_.colour->width());
    fast_value_ = paint_.colour;
  }
}

SpanWriter::~SpanWriter() {
  if (target_.colour != nullptr && !changed_.empty()) target_.colour->mark(changed_);
}

void SpanWriter::span(int y, int left, int right) {
  if (right <= left) return;
  grow(left, y, right);
  if (target_.colour != nullptr) {
    colour_span(y, left, right);
  } else if (target_.mono != nullptr) {
    mono_span(y, left, right);
  }
}

int SpanWriter::pattern_phase(int x) const {
  return modulo(static_cast<long long>(x) - paint_.anchor.x, paint_.pattern->width());
}

const Pixel* SpanWriter::make_pattern_row(int y) {
  const MonoBitmap& pattern = *paint_.pattern;
  const int period = pattern.width();
  if (pattern_rows_made_.empty()) {
    const int repeats = std::max(1, (least_pattern_row + period - 1) / period);
    pattern_row_length_ = static_cast<std::size_t>(period) * static_cast<std::size_t>(repeats);
    pattern_rows_.resize(pattern_row_length_ * static_cast<std::size_t>(pattern.height()));
    pattern_rows_made_.resize(static_cast<std::size_t>(pattern.height()));
  }
  const int row = modulo(static_cast<long long>(y) - paint_.anchor.y, pattern.height());
  Pixel* const colours = pattern_rows_.data() + static_cast<std::size_t>(row) * pattern_row_length_;
  if (pattern_rows_made_[static_cast<std::size_t>(row)] != 0) return colours;
  pattern_rows_made_[static_cast<std::size_t>(row)] = 1;
  const bool mono = target_.colour == nullptr;
  const Pixel clear = mono ? Pixel{mono_bit_of(paint_.clear_colour)} : paint_.clear_colour;
  const Pixel set = mono ? Pixel{mono_bit_of(paint_.set_colour)} : paint_.set_colour;
  for (int x = 0; x < period; ++x)
    colours[x] = pattern.at(x, row) ? set : clear;
  // Whole periods copied from the start in doubling pieces: a copy a pixel at a time would wait
  // on each pixel written just before.
  for (std::size_t done = static_cast<std::size_t>(period); done < pattern_row_length_;) {
    const std::size_t now = std::min(done, pattern_row_length_ - done);
    std::memcpy(colours + done, colours, now * sizeof(Pixel));
    done += now;
  }
  return colours;
}

void SpanWriter::colour_span(int y, int left, int right) {
  Pixel* pixels = target_.colour->row(y) + left;
  const int count = right - left;
  const Pixel* row = nullptr;
  int phase = 0;
  int period = 0;
  if (paint_.pattern != nullptr) {
    row = pattern_row(y);
    phase = pattern_phase(left);
    period = paint_.pattern->width();
  }
  switch (mix_) {
    case Mix::copy_pen:
      if (row == nullptr) {
        fill_pixels(pixels, count, paint_.colour);
      } else if (repeats_in_eight_ && count >= 8) {
        repeat_eight(pixels, count, row, phase);
      } else {
        // The expanded row holds whole periods, so every piece starts at the same phase.
        const int piece = static_cast<int>(pattern_row_length_) - period;
        for (int done = 0; done < count;) {
          const int now = std::min(count - done, piece);
          std::copy_n(row + phase, now, pixels + done);
          done += now;
        }
      }
      return;
    case Mix::xor_pen:
      combine_span(pixels, count, paint_, row, phase, period,
                   [](Pixel p, Pixel d) { return p ^ d; });
      return;
    case Mix::not_xor_pen:
      combine_span(pixels, count, paint_, row, phase, period,
                   [](Pixel p, Pixel d) { return ~(p ^ d) & 0xFFFFFFU; });
      return;
    case Mix::invert:
      for (int i = 0; i < count; ++i)
        pixels[i] = ~pixels[i] & 0xFFFFFFU;
      return;
  }
  const Mix mix = mix_;
  combine_span(pixels, count, paint_, row, phase, period,
               [mix](Pixel p, Pixel d) { return mixed(mix, p, d); });
}

void SpanWriter::mono_span(int y, int left, int right) {
  MonoBitmap& bits = *target_.mono;
  const unsigned table = static_cast<unsigned>(mix_) - 1;
  const bool solid = mono_bit_of(paint_.colour);
  if (paint_.pattern == nullptr && mix_ == Mix::copy_pen) {
    fill_bits(bits, y, left, right, solid);
    return;
  }
  const Pixel* row = paint_.pattern != nullptr ? pattern_row(y) : nullptr;
  int phase = paint_.pattern != nullptr ? pattern_phase(left) : 0;
  for (int x = left; x < right; ++x) {
    bool p = solid;
    if (paint_.pattern != nullptr) {
      p = row[phase] != 0;
      if (++phase == paint_.pattern->width()) phase = 0;
    }
    const unsigned index = (p ? 2U : 0U) + (bits.at(x, y) ? 1U : 0U);
    bits.set(x, y, (table >> index & 1U) != 0);
  }
}

}  // namespace zor::window_system
