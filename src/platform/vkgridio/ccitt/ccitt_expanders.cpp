/*
 * Expands bilevel strips row by row, into pixels of 0 and 1 or into lists of dark runs. Each of
 * the two codings has one long-lived Expander that holds the target, the read position and the
 * last decoded row. A caller sets the target, asks for a first row with newStrip true, and then
 * for later rows in rising order. A row is first decoded to its changing elements; deliver or
 * window_runs then cuts the wanted window out of them.
 */
#include "platform/vkgridio/ccitt/ccitt_expanders.h"

#include <algorithm>
#include <vector>

#include "platform/vkgridio/ccitt/ccitt_codes.h"

namespace zor::gridio {
namespace {

enum class Coding { one_dimensional, two_dimensional };

/// The changing elements of a row: the columns where the colour changes, the first to black.
/// Change k leaves black behind it when k is even, white when it is odd.
using Changes = std::vector<std::int32_t>;

// Keeps the state of one strip between calls. Rows can be reached only by decoding those before
// them, so it moves forward and restarts only with a new strip.
class Expander {
 public:
  explicit Expander(Coding coding) : coding_(coding) {}

  void set_target(const CcittTarget& target) {
    target_ = target;
    failed_ = true;  // a new strip must follow before rows can be expanded
  }
  [[nodiscard]] const CcittTarget& target() const { return target_; }

  /// Decodes the rows of the strip up to `row`; false when that cannot be done.
  bool advance(bool newStrip, std::int32_t row, std::int32_t columns) {
    if (newStrip) {
      // The reader takes the strip from the target, so the target must be set before this call.
      // The emptied reference row stands for an all-white row above the first one.
      bits_ = CcittBits(target_.strip);
      next_row_ = 0;
      reference_.clear();
      failed_ = false;
    }
    // A failure lasts until the next new strip, since the position after damaged bits is unknown.
    // A row already decoded is refused too: after row 3, the next one that can be asked for is row
    // 4.
    if (failed_ || row < next_row_ || columns < 1) return false;
    // Rows in between are decoded even though nobody asked for them, because the strip has no row
    // index and two-dimensional rows build on the row above.
    while (next_row_ <= row) {
      const bool decoded =
          coding_ == Coding::one_dimensional ? decode_1d(columns) : decode_2d(columns);
      if (!decoded) {
        failed_ = true;
        return false;
      }
      // The finished row becomes the reference for the next one and the result of row(); the old
      // reference lends its storage to the next decode.
      std::swap(reference_, current_);
      ++next_row_;
    }
    return true;
  }

  /// The changing elements of the row last decoded.
  [[nodiscard]] const Changes& row() const { return reference_; }

  /// Forgets the target too: the rows it named are the caller's, and may be gone.
  void release() {
    target_ = {};
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    Changes{}.swap(reference_);
    Changes{}.swap(current_);
    std::vector<std::uint8_t>{}.swap(pixels_);
    failed_ = true;
  }

  /// Scratch room for one expanded row of `columns` pixels, all 0.
  std::vector<std::uint8_t>& clear_pixels(std::int32_t columns) {
    pixels_.assign(static_cast<std::size_t>(columns), 0);
    return pixels_;
  }

 private:
  bool decode_1d(std::int32_t columns) {
    current_.clear();
    // Every one-dimensional row is read from a byte boundary, so leftover bits of the previous row
    // are passed over.
    bits_.align();
    CcittColour colour = CcittColour::white;
    for (std::int32_t a = 0; a < columns; colour = other(colour)) {
      // The limit is what remains of the row, so the runs end exactly at `columns` or decoding
      // fails. For 10 columns, runs of 4, 3 and 3 store the changes 4, 7 and 10; a row that starts
      // black opens with a white run of 0.
      const auto run = read_run(bits_, colour, columns - a);
      if (!run) return false;
      a += *run;
      current_.push_back(a);
    }
    return true;
  }

  /// b1 and b2 of the reference row for a0 and the colour at a0 (T.4, 4.2.1.3.1).
  std::pair<std::int32_t, std::int32_t> reference_pair(std::size_t& at, std::int32_t a0,
                                                       CcittColour colour,
                                                       std::int32_t columns) const {
    // b1 must be a change to the opposite of the current colour: even elements turn black and are
    // sought while in white, odd ones while in black.
    const std::size_t parity = colour == CcittColour::white ? 0 : 1;
    // The search resumes where the last one stopped, but a negative offset can require a step
    // back. With reference changes 4, 6, 7 and a0 at 4 in white, b1 is 7; an offset of -2 moves a0
    // to 5 in black, and b1 is now the earlier 6.
    while (at > 0 && reference_[at - 1] > a0)
      --at;
    while (at < reference_.size() && (reference_[at] <= a0 || at % 2 != parity))
      ++at;
    // A missing change counts as lying just past the last column, so a pass mode with no b2
    // completes the row.
    const std::int32_t b1 = at < reference_.size() ? reference_[at] : columns;
    const std::int32_t b2 = at + 1 < reference_.size() ? reference_[at + 1] : columns;
    return {std::min(b1, columns), std::min(b2, columns)};
  }

  bool decode_2d(std::int32_t columns) {
    current_.clear();
    CcittColour colour = CcittColour::white;
    std::size_t at = 0;
    // Starting at -1, an imaginary white pixel before the row, lets a reference change at column 0
    // count as lying to the right of a0.
    for (std::int32_t a0 = -1; a0 < columns;) {
      const auto mode = read_mode(bits_);
      if (!mode) return false;
      const auto [b1, b2] = reference_pair(at, a0, colour, columns);
      const std::int32_t start = std::max(a0, 0);
      switch (mode->mode) {
        // No change is stored, as the colour runs on below b2.
        case CcittMode::pass: a0 = b2; break;
        case CcittMode::horizontal: {
          // Two runs in turn bring the colour back, so `colour` stays as it is. From the row start
          // in white, runs of 3 and 2 store 3 and 5 and move a0 to 5. Each limit is the room left
          // in the row.
          const auto first = read_run(bits_, colour, columns - start);
          if (!first) return false;
          const auto second = read_run(bits_, other(colour), columns - start - *first);
          if (!second) return false;
          current_.push_back(start + *first);
          current_.push_back(start + *first + *second);
          a0 = start + *first + *second;
          break;
        }
        case CcittMode::vertical: {
          const std::int32_t a1 = b1 + mode->offset;
          // Keeps the changes in rising order and within the row. Equality with `start` is
          // allowed: a row that begins black has its first change at 0.
          if (a1 < start || a1 > columns) return false;
          current_.push_back(a1);
          a0 = a1;
          colour = other(colour);
          break;
        }
      }
    }
    return true;
  }

  Coding coding_;
  CcittTarget target_;
  CcittBits bits_;
  std::int32_t next_row_ = 0;
  // Starts true so that nothing is decoded before a strip has been opened.
  bool failed_ = true;
  Changes reference_, current_;
  std::vector<std::uint8_t> pixels_;
};

Expander& g3() {
  static Expander expander(Coding::one_dimensional);
  return expander;
}

Expander& g4() {
  static Expander expander(Coding::two_dimensional);
  return expander;
}

/// Calls `dark(from, to)` for every dark run of `changes`, clipped to [0, columns).
template <class Visit>
void for_dark_runs(const Changes& changes, bool white, std::int32_t columns, Visit dark) {
  // For white-is-zero images the black runs (odd runs from 0) are the dark ones.
  const std::size_t dark_parity = white ? 1 : 0;
  std::int32_t from = 0;
  // Run k reaches from change k - 1 to change k, and one more pass than there are changes covers
  // the rest of the row. For changes 4 and 7 in 10 columns, `white` gives the dark run 4 to 7;
  // otherwise 0 to 4 and 7 to 10 are dark.
  for (std::size_t k = 0; k <= changes.size(); ++k) {
    const std::int32_t to = k < changes.size() ? std::min(changes[k], columns) : columns;
    if (k % 2 == dark_parity && to > from) dark(from, to);
    from = std::max(from, to);
  }
}

/// Writes the row last decoded where the target says.
void deliver(Expander& expander, bool white, std::int32_t columns) {
  auto& pixels = expander.clear_pixels(columns);
  for_dark_runs(expander.row(), white, columns, [&](std::int32_t from, std::int32_t to) {
    std::fill(pixels.begin() + from, pixels.begin() + to, std::uint8_t{1});
  });
  const CcittTarget& t = expander.target();
  // Columns outside the row read as 0. The 64-bit argument keeps the sum of a mapped column and
  // the first column from overflowing.
  const auto value = [&](std::int64_t x) -> std::uint8_t {
    return x >= 0 && x < columns ? pixels[static_cast<std::size_t>(x)] : 0;
  };
  // The column map wins over plain samples when both it and the index row are present. Map entries
  // count from firstColumn: entry 7 with first column 100 reads pixel 107. Negative sizes are
  // raised to 0 before the cast, which would otherwise make them huge.
  if (!t.columnMap.empty() && !t.indexRow.empty()) {
    const std::size_t n = std::min({t.indexRow.size(), t.columnMap.size(),
                                    static_cast<std::size_t>(std::max(t.outputColumns, 0))});
    for (std::size_t i = 0; i < n; ++i)
      t.indexRow[i] = value(std::int64_t{t.columnMap[i]} + t.firstColumn);
    return;
  }
  const std::size_t n =
      std::min(t.samples.size(), static_cast<std::size_t>(std::max(t.windowColumns, 0)));
  for (std::size_t j = 0; j < n; ++j)
    t.samples[j] = value(std::int64_t{t.firstColumn} + static_cast<std::int64_t>(j));
}

std::int32_t window_runs(const Expander& expander, bool white, std::int32_t columns,
                         std::span<std::int32_t> starts, std::span<std::int32_t> ends) {
  const CcittTarget& t = expander.target();
  const std::int64_t first = t.firstColumn, last = first + t.windowColumns;
  std::int32_t count = 0;
  bool room = true;
  for_dark_runs(expander.row(), white, columns, [&](std::int32_t from, std::int32_t to) {
    // Clips to the window and makes the columns relative to it: for a window of 50 columns from
    // 100, the run 90 to 120 is stored as 0 to 20.
    const std::int64_t a = std::max<std::int64_t>(from, first),
                       b = std::min<std::int64_t>(to, last);
    if (a >= b) return;
    if (static_cast<std::size_t>(count) >= std::min(starts.size(), ends.size())) {
      room = false;
      return;
    }
    starts[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(a - first);
    ends[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(b - first);
    ++count;
  });
  // The arrays hold the first runs that fitted, but -1 tells the caller that the list is
  // incomplete.
  return room ? count : -1;
}

CcittTarget target_of(std::int32_t firstColumn, std::int32_t windowColumns,
                      std::int32_t outputColumns, std::span<const std::uint8_t> strip,
                      std::span<std::uint8_t> samples, std::span<std::int32_t> indexRow,
                      std::span<const std::int32_t> columnMap) {
  return {firstColumn, windowColumns, outputColumns, strip, samples, indexRow, columnMap};
}

}  // namespace

// The spans are kept, not the data behind them, so strip and output buffers must stay alive while
// rows are expanded. The next expansion has to pass newStrip true.
void set_g3_globals(std::int32_t firstColumn, std::int32_t windowColumns,
                    std::int32_t outputColumns, std::span<const std::uint8_t> strip,
                    std::span<std::uint8_t> samples, std::span<std::int32_t> indexRow,
                    std::span<const std::int32_t> columnMap) {
  g3().set_target(
      target_of(firstColumn, windowColumns, outputColumns, strip, samples, indexRow, columnMap));
}

void set_g4_globals(std::int32_t firstColumn, std::int32_t windowColumns,
                    std::int32_t outputColumns, std::span<const std::uint8_t> strip,
                    std::span<std::uint8_t> samples, std::span<std::int32_t> indexRow,
                    std::span<const std::int32_t> columnMap) {
  g4().set_target(
      target_of(firstColumn, windowColumns, outputColumns, strip, samples, indexRow, columnMap));
}

// Returns 0 on success and 1 when the row cannot be decoded; in that case the output buffers are
// left untouched.
int G1DExpand(bool white, bool newStrip, std::int32_t row, std::int32_t columns) {
  if (!g3().advance(newStrip, row, columns)) return 1;
  deliver(g3(), white, columns);
  return 0;
}

int G4Expand(bool white, bool newStrip, std::int32_t row, std::int32_t columns) {
  if (!g4().advance(newStrip, row, columns)) return 1;
  deliver(g4(), white, columns);
  return 0;
}

// -1 means either a failed decode or too little room. In both cases the same row can be tried
// again only with newStrip true, which decodes from row 0.
std::int32_t G1DExpandRuns8(bool white, bool newStrip, std::int32_t row, std::int32_t columns,
                            std::span<std::int32_t> starts, std::span<std::int32_t> ends) {
  if (!g3().advance(newStrip, row, columns)) return -1;
  return window_runs(g3(), white, columns, starts, ends);
}

std::int32_t G4ExpandRuns8(bool white, bool newStrip, std::int32_t row, std::int32_t columns,
                           std::span<std::int32_t> starts, std::span<std::int32_t> ends) {
  if (!g4().advance(newStrip, row, columns)) return -1;
  return window_runs(g4(), white, columns, starts, ends);
}

// Another strip needs a new target first, because the old one is dropped along with the buffers.
void G3Free() { g3().release(); }
void G4Free() { g4().release(); }

}  // namespace zor::gridio
