/*
 * Encodes graphics records as big-endian bytes and grows a box around the points they hold. `add`
 * checks a record, puts a held pen lift and move ahead of it, and lets `widen_by_points` find its
 * points by kind. `widen` clips them and marks the drawing as started, which ends the holding back
 * of moves.
 */
#include "zorlib/graphics_files/capture.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "support/bytes.h"

namespace zor {
namespace {

constexpr std::int32_t box_only_kind = -9999;
constexpr std::int32_t move_kind = 2;
constexpr std::int32_t pen_lift_kind = 110;
constexpr std::int32_t opening_box_kind = 926;  ///< Counts only before the first mark.

/// The kinds whose reals are a list of x values and then a list of y values.
constexpr std::array point_list_kinds{3, 7, 900};

/// Where the lower and the upper corner stand among the data; a point is both.
struct Corners {
  std::int32_t kind;
  std::size_t lower;
  std::size_t upper;
};

// The numbers index the x word, and y is the word after it. For kind 926 the corners lie at words
// 3, 4 and 5, 6, so such a record needs seven words.
constexpr auto corners_by_kind = std::to_array<Corners>({
    {box_only_kind, 0, 2},
    {1, 0, 0},
    {move_kind, 0, 0},
    {27, 1, 1},
    {914, 3, 3},
    {921, 0, 0},
    {opening_box_kind, 3, 5},
    {932, 0, 2},
});

PagePoint point_at(std::span<const GraphicsWord> data, std::size_t x, std::size_t y) {
  return {std::bit_cast<float>(data[x]), std::bit_cast<float>(data[y])};
}

bool can_be_stored(GraphicsRecord record, std::size_t words) {
  constexpr std::int32_t most = std::numeric_limits<std::int16_t>::max();
  const auto fits = [](std::int32_t count) { return count >= 0 && count <= most; };
  // Kind 0 is refused because it begins the end marker, and a negative one because a negated kind
  // stands for a record without data. The counts are checked singly first, so their sum cannot
  // overflow.
  return record.kind > 0 && fits(record.kind) && fits(record.integers) && fits(record.reals) &&
         std::cmp_less_equal(record.integers + record.reals, words);
}

void encode(std::string& bytes, GraphicsRecord record, std::span<const GraphicsWord> data) {
  ByteWriter out(bytes, std::endian::big);
  if (data.empty()) return out.write(static_cast<std::int16_t>(-record.kind));
  for (const auto number : {record.kind, record.integers, record.reals}) {
    out.write(static_cast<std::int16_t>(number));
  }
  for (const auto word : data)
    out.write(word);
}

}  // namespace

PagePoint CPCLIP(PagePoint point, const PageBox& clip) {
  return {std::min(std::max(point.x, clip.xmin), clip.xmax),
          std::min(std::max(point.y, clip.ymin), clip.ymax)};
}

std::optional<std::string> DrawingCapture::add(GraphicsRecord record,
                                               std::span<const GraphicsWord> data,
                                               const PageBox& clip) {
  std::string bytes;
  // Taken before the storage check, which would refuse the negative kind. The result is an empty
  // string, not a missing value: the call succeeds and adds nothing to the file.
  if (record.kind == box_only_kind) {
    widen_by_points(record, data, clip);
    return bytes;
  }
  if (!can_be_stored(record, data.size())) return std::nullopt;
  data = data.first(static_cast<std::size_t>(record.integers) +
                    static_cast<std::size_t>(record.reals));

  if (!started_ && record.kind != opening_box_kind) {
    if (record.kind == pen_lift_kind) {
      pen_lifted_ = true;
      return bytes;
    }
    if (record.kind == move_kind && pen_lifted_ && data.size() >= 2) {
      held_move_ = point_at(data, 0, 1);
      pen_lifted_ = false;
      return bytes;
    }
    // A held move comes out once, since widening by it sets `started_`. It puts 16 bytes ahead of
    // the mark: 2 for the negated pen lift, then 6 of head and 8 of data for the move.
    if (held_move_) {
      encode(bytes, {pen_lift_kind}, {});
      encode(bytes, {move_kind, 0, 2}, std::bit_cast<std::array<GraphicsWord, 2>>(*held_move_));
      widen(*held_move_, *held_move_, clip);
    }
  }
  encode(bytes, record, data);
  if (!started_ || record.kind != opening_box_kind) widen_by_points(record, data, clip);
  return bytes;
}

void DrawingCapture::widen(PagePoint lower, PagePoint upper, const PageBox& clip) {
  lower = CPCLIP(lower, clip);
  upper = CPCLIP(upper, clip);
  // The box's own value stands first in each comparison, so a coordinate that is not a number
  // leaves it unchanged.
  box = {std::min(box.xmin, lower.x), std::min(box.ymin, lower.y), std::max(box.xmax, upper.x),
         std::max(box.ymax, upper.y)};
  started_ = true;
}

void DrawingCapture::widen_by_points(GraphicsRecord record, std::span<const GraphicsWord> data,
                                     const PageBox& clip) {
  if (std::ranges::count(point_list_kinds, record.kind) > 0) {
    // With 6 reals, the x values are words 0 to 2 and the y values words 3 to 5. The last of an
    // odd number of reals is ignored.
    const auto count = static_cast<std::size_t>(record.reals / 2);
    for (std::size_t i = 0; i < count; ++i) {
      const auto point = point_at(data, i, count + i);
      widen(point, point, clip);
    }
    return;
  }
  const auto corners = std::ranges::find(corners_by_kind, record.kind, &Corners::kind);
  // A kind without known corners, or a record too short for them, neither widens the box nor
  // starts the drawing.
  if (corners == corners_by_kind.end() || corners->upper + 1 >= data.size()) return;
  widen(point_at(data, corners->lower, corners->lower + 1),
        point_at(data, corners->upper, corners->upper + 1), clip);
}

}  // namespace zor
