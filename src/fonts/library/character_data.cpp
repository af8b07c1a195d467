// Reading and decoding one character's data, standard or compressed form.
#include <algorithm>

#include "fonts/library/library_font.h"
#include "support/bytes.h"

namespace zor::fonts::library {

namespace {

constexpr std::size_t max_compressed_contours = 64;
constexpr std::int16_t frame_x = 2980, frame_y = 5380;
constexpr std::uint16_t coordinate_mask = 0x3fff;

/// The bytes the decoded list of a contour of `stored` points (`n` of them decoded) takes.
std::size_t decoded_bytes(std::size_t n, std::size_t stored) {
  return 4 + ((n + 1) & ~std::size_t{1}) + 4 * stored;
}

/// Reads a bit stream from the most significant bit of each byte.
class BitStream {
 public:
  explicit BitStream(std::string_view bytes) : bytes_(bytes) {}
  /// The next `count` bits (at most 16); sets the failure when the stream runs out.
  std::uint32_t take(int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t byte = bit_ / 8;
      if (byte >= bytes_.size()) {
        ok_ = false;
        return 0;
      }
      const auto b = static_cast<std::uint8_t>(bytes_[byte]);
      v = (v << 1) | ((b >> (7 - bit_ % 8)) & 1u);
      ++bit_;
    }
    return v;
  }
  /// A two's complement value of `count` bits.
  std::int32_t take_signed(int count) {
    const std::uint32_t v = take(count);
    const std::uint32_t sign = 1u << (count - 1);
    return static_cast<std::int32_t>(v ^ sign) - static_cast<std::int32_t>(sign);
  }
  /// Bytes used so far, a half-used byte counted whole.
  [[nodiscard]] std::size_t bytes_used() const { return (bit_ + 7) / 8; }
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  std::string_view bytes_;
  std::size_t bit_ = 0;
  bool ok_ = true;
};

/// Inserts the middle point of every curve (a point whose flag bit 0 is clear starts one) and
/// the closing point. `deltas` gives the middle point's offset of the curve from point i.
template <class Delta>
bool finish_contour(Contour& contour, std::int16_t size_class, Delta deltas) {
  std::vector<ContourPoint> decoded;
  decoded.swap(contour.points);
  const std::size_t n = decoded.size();
  contour.points.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const ContourPoint& p = decoded[i];
    contour.points.push_back(p);
    if ((p.flags & 1) != 0 || size_class < 2) continue;
    const ContourPoint& next = decoded[(i + 1) % n];
    const auto delta = deltas(i);
    if (!delta) return false;
    contour.points.push_back(
        {((p.x + next.x) >> 1) + delta->first, ((p.y + next.y) >> 1) + delta->second, 1, true});
  }
  ContourPoint closing = decoded.front();
  contour.points.push_back(closing);
  return true;
}

/// The packed form of a stored point: the coordinate in bits 0-13 of each word, the flag bits in
/// bits 14 and 15 (x-skeletal and y-skeletal from y, straight from x).
ContourPoint stored_point(std::uint16_t x, std::uint16_t y) {
  return {x & coordinate_mask, y & coordinate_mask,
          static_cast<std::uint8_t>(((y >> 14) << 2) | (x >> 14)), false};
}

/// One point of a compressed contour's bit stream after `last`: a 4-bit head of three flag bits
/// and the long bit, then its deltas or absolute coordinates.
ContourPoint stream_point(BitStream& bits, const ContourPoint& last) {
  const std::uint32_t head = bits.take(4);
  ContourPoint p{last.x, last.y, 0, false};
  p.flags = static_cast<std::uint8_t>(((head >> 3) & 1) << 3 | ((head >> 2) & 1) << 2 |
                                      ((head >> 1) & 1) << 1);
  if ((head & 1) == 0) {
    p.x += bits.take_signed(10), p.y += bits.take_signed(10);
  } else {
    switch (bits.take(2)) {
      case 0: p.x = static_cast<std::int32_t>(bits.take(14)); break;
      case 1: p.y = static_cast<std::int32_t>(bits.take(14)); break;
      case 2: p.x += bits.take_signed(11), p.y += bits.take_signed(11); break;
      default:
        p.x = static_cast<std::int32_t>(bits.take(14));
        static_cast<void>(bits.take(2));
        p.y = static_cast<std::int32_t>(bits.take(14));
    }
  }
  p.x &= coordinate_mask, p.y &= coordinate_mask;
  return p;
}

/// The middle-point deltas of a compressed contour's `n` points, read after its bit stream: one
/// x byte for each point reached by a curve, then as many y bytes; each belongs to the curve that
/// starts at the point before.
bool compressed_deltas(ByteReader& in, const std::vector<ContourPoint>& points, std::size_t n,
                       std::vector<std::pair<std::int32_t, std::int32_t>>& deltas) {
  deltas.assign(n, {});
  std::vector<std::size_t> curved;
  for (std::size_t i = 0; i < n; ++i)
    if ((points[i].flags & 2) == 0) curved.push_back(i);
  const std::string_view dxs = in.bytes(curved.size()), dys = in.bytes(curved.size());
  if (!in.ok()) return false;
  for (std::size_t k = 0; k < curved.size(); ++k) {
    deltas[(curved[k] + n - 1) % n] = {static_cast<std::int8_t>(dxs[k]),
                                       static_cast<std::int8_t>(dys[k])};
  }
  return true;
}

/// One compressed contour after its head `word`: the first point, the bit stream and the deltas.
/// `box` (left, bottom, right, top) grows by its decoded points.
FontStatus compressed_contour(ByteReader& in, std::string_view data, std::uint16_t word,
                              std::int16_t size_class, Contour& contour,
                              std::array<std::int32_t, 4>& box) {
  const auto x0 = in.read<std::uint16_t>(), y0 = in.read<std::uint16_t>();
  const std::size_t n = word & 0x3ff;
  if (!in.ok() || n == 0) return FontStatus::font_data_unusable;
  contour.kind_mark = (word & 0x4000) != 0;
  contour.points.push_back(stored_point(x0, y0));
  BitStream bits(data.substr(in.position()));
  for (std::size_t i = 1; i < n; ++i)
    contour.points.push_back(stream_point(bits, contour.points.back()));
  if (!bits.ok()) return FontStatus::font_data_unusable;
  in.skip(bits.bytes_used());
  // A point whose bit 1 is set ends a straight segment from the point before it.
  auto& points = contour.points;
  for (std::size_t i = 0; i < n; ++i) {
    auto& before = points[(i + n - 1) % n];
    before.flags = static_cast<std::uint8_t>((before.flags & ~1U) | ((points[i].flags >> 1) & 1));
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> deltas;
  if (!compressed_deltas(in, points, n, deltas)) return FontStatus::font_data_unusable;
  for (const auto& p : points) {
    box[0] = std::min(box[0], p.x), box[2] = std::max(box[2], p.x);
    box[1] = std::min(box[1], p.y), box[3] = std::max(box[3], p.y);
  }
  finish_contour(contour, size_class, [&](std::size_t i) { return std::optional(deltas[i]); });
  return FontStatus::ok;
}

/// One standard contour, its data at `at`: n points, c middle-point deltas.
FontStatus standard_contour(ByteReader& in, std::size_t at, std::int16_t size_class,
                            Contour& contour) {
  in.seek(at);
  const auto n = in.read<std::uint16_t>();
  const auto midpoints = in.read<std::uint16_t>();
  if (!in.ok() || n == 0 || !in.holds(std::int64_t{n} * 4 + std::int64_t{midpoints} * 2, 1)) {
    return FontStatus::font_data_unusable;
  }
  const std::string_view xs = in.bytes(2U * n), ys = in.bytes(2U * n);
  const std::string_view dxs = in.bytes(midpoints), dys = in.bytes(midpoints);
  for (std::size_t i = 0; i < n; ++i) {
    contour.points.push_back(
        stored_point(load<std::uint16_t>(xs.data() + 2 * i, std::endian::little),
                     load<std::uint16_t>(ys.data() + 2 * i, std::endian::little)));
  }
  std::size_t next_delta = 0;
  const bool fits = finish_contour(
      contour, size_class,
      [&](std::size_t) -> std::optional<std::pair<std::int32_t, std::int32_t>> {
        if (next_delta >= midpoints) return std::nullopt;
        const auto i = next_delta++;
        return std::pair{static_cast<std::int32_t>(static_cast<std::int8_t>(dxs[i])),
                         static_cast<std::int32_t>(static_cast<std::int8_t>(dys[i]))};
      });
  return fits ? FontStatus::ok : FontStatus::font_data_unusable;
}

/// Numbers the skeletal points of every contour, per axis, in the order of the contours; the
/// closing point, which repeats the first, and middle points are none. False beyond the most an
/// axis holds.
bool list_skeletal_points(const std::vector<Contour>& contours,
                          std::vector<ContourSkeleton>& x_lists,
                          std::vector<ContourSkeleton>& y_lists) {
  x_lists.assign(contours.size(), {});
  y_lists.assign(contours.size(), {});
  std::size_t xs = 0, ys = 0;
  const auto add = [](ContourSkeleton& list, std::size_t& count, std::size_t place) {
    list.entries.push_back(count++);
    list.places.push_back(place);
  };
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const auto& points = contours[c].points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const ContourPoint& p = points[i];
      if (p.middle) continue;
      if ((p.flags & 4) != 0) add(x_lists[c], xs, i);
      if ((p.flags & 8) != 0) add(y_lists[c], ys, i);
    }
  }
  return xs <= max_skeletal_points && ys <= max_skeletal_points;
}

/// The points of each contour of at least two points that repeat the point before them. False
/// beyond the most that a character holds.
bool list_coincident_points(const std::vector<Contour>& contours,
                            std::vector<CoincidentPoint>& coincident) {
  coincident.clear();
  for (std::size_t c = 0; c < contours.size(); ++c) {
    const auto& points = contours[c].points;
    // The closing point repeats the first, so the first is compared with the one before it.
    const std::size_t n = points.empty() ? 0 : points.size() - 1;
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const ContourPoint &p = points[i], &before = points[i == 0 ? n - 1 : i - 1];
      if (p.x != before.x || p.y != before.y) continue;
      if (coincident.size() == max_coincident_points) return false;
      coincident.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(i)});
    }
  }
  return true;
}

}  // namespace

FontStatus LibraryFont::ifx_read_char(const Part& part, LoadedPart& loaded) {
  const std::size_t entry_bytes = truetype_directory_ ? 6 : 8;
  ByteReader directory(header_, std::endian::little);
  directory.seek(6 + static_cast<std::size_t>(part.index) * entry_bytes + 2);
  const auto offset = directory.read<std::uint32_t>();
  std::uint32_t size = 0;
  if (truetype_directory_) {
    directory.skip(2);
    const auto next = directory.read<std::uint32_t>();
    size = next - offset;
    if (next < offset) return FontStatus::font_data_unusable;
  } else {
    size = directory.read<std::uint16_t>();
  }
  if (!directory.ok()) return FontStatus::font_data_unusable;
  if (size > work_buffer_bytes) return status_of(LibraryStatus::char_too_large);
  work_.assign(size, '\0');
  File* file = nullptr;
  if (const auto status = open_file(file); status != FontStatus::ok) return status;
  if (file->read_at(offset, work_) != File::Read::ok) {
    return status_of(LibraryStatus::char_unreadable);
  }
  return ifx_decode(std::string_view(work_.data(), work_.size()), loaded);
}

FontStatus LibraryFont::ifx_decode(std::string_view data, LoadedPart& loaded) {
  loaded.contours.clear();
  if (data.size() < 2) return FontStatus::font_data_unusable;
  const bool compressed = load<std::int16_t>(data.data(), std::endian::little) < 0;
  const FontStatus status =
      compressed ? ifx_decode_compressed(data, loaded) : decode_standard(data, loaded);
  if (status != FontStatus::ok) return status;
  // The decoded list shares the 16 KB buffer with the data, from the next multiple of 4.
  std::size_t used = (data.size() + 3) & ~std::size_t{3};
  for (const Contour& c : loaded.contours) {
    const auto n = static_cast<std::size_t>(
        std::ranges::count_if(c.points, [](const ContourPoint& p) { return !p.middle; }));
    used += decoded_bytes(n - 1, c.points.size());
  }
  if (used > work_buffer_bytes) return status_of(LibraryStatus::char_too_large);
  if (const auto s = ifx_skeletal_lists(loaded); s != FontStatus::ok) return s;
  // The compressed form's hinting records learn their skeletal totals from the contours' flags.
  if (compressed && loaded.hints) {
    const auto total = [](const std::vector<ContourSkeleton>& lists) {
      std::size_t n = 0;
      for (const ContourSkeleton& l : lists)
        n += l.entries.size();
      return n;
    };
    if (!ifx_set_skeleton_totals(*loaded.hints, total(loaded.y_lists), total(loaded.x_lists))) {
      return FontStatus::font_data_unusable;
    }
  }
  return FontStatus::ok;
}

FontStatus LibraryFont::ifx_skeletal_lists(LoadedPart& loaded) {
  if (!list_skeletal_points(loaded.contours, loaded.x_lists, loaded.y_lists)) {
    return status_of(LibraryStatus::skeleton_too_large);
  }
  if (!list_coincident_points(loaded.contours, loaded.coincident)) {
    return status_of(LibraryStatus::too_many_coincident);
  }
  return FontStatus::ok;
}

FontStatus LibraryFont::decode_standard(std::string_view data, LoadedPart& loaded) {
  ByteReader in(data, std::endian::little);
  in.skip(2);
  const auto metrics_at = in.read<std::uint16_t>();
  const auto hints_at = in.read<std::int16_t>();
  const auto tree_at = in.read<std::uint16_t>();
  if (!in.ok()) return FontStatus::font_data_unusable;

  in.seek(metrics_at);
  Metrics& m = loaded.metrics;
  for (std::int16_t* field :
       {&m.xmin, &m.ymin, &m.xmax, &m.ymax, &m.origin_x, &m.origin_y, &m.escape_x, &m.escape_y}) {
    *field = in.read<std::int16_t>();
  }
  if (!in.ok()) return FontStatus::font_data_unusable;
  loaded.hints.reset();
  if (hints_at != -1) {
    if (hints_at < 0 || static_cast<std::size_t>(hints_at) > data.size()) {
      return FontStatus::font_data_unusable;
    }
    loaded.hints = read_hints(data.substr(static_cast<std::size_t>(hints_at)));
    if (!loaded.hints) return FontStatus::font_data_unusable;
  }
  if (tree_at == 0xffff) return FontStatus::ok;

  return ifx_decode_contours(in, tree_at, loaded);
}

FontStatus LibraryFont::ifx_decode_contours(ByteReader& in, std::size_t tree_at,
                                            LoadedPart& loaded) const {
  in.seek(tree_at);
  const auto count = in.read<std::int16_t>();
  const auto tree_flags = in.read<std::uint16_t>();
  if (!in.ok() || count < 0) return FontStatus::font_data_unusable;
  if (((tree_flags >> 1) & 3) + 1 != 3) return status_of(LibraryStatus::form_unprocessable);
  if (!in.holds(count, 4)) return FontStatus::font_data_unusable;
  const std::size_t tree_entries = in.position();
  for (std::int16_t c = 0; c < count; ++c) {
    in.seek(tree_entries + 4 * static_cast<std::size_t>(c));
    const auto at = in.read<std::int16_t>();
    in.skip(1);
    const auto kind = in.read<std::uint8_t>();
    if (!in.ok() || at < 0) return FontStatus::font_data_unusable;
    Contour contour;
    contour.kind_mark = kind == 1;
    if (const auto s =
            standard_contour(in, static_cast<std::size_t>(at), transform_.size_class, contour);
        s != FontStatus::ok) {
      return s;
    }
    loaded.contours.push_back(std::move(contour));
  }
  return FontStatus::ok;
}

FontStatus LibraryFont::compressed_hints(ByteReader& in, const CompressedHeader& head,
                                         LoadedPart& loaded) const {
  const CompressedHintCounts counts{
      head.aligned_points,
      head.y_tree,
      static_cast<std::uint8_t>(head.interpolations & 15),
      static_cast<std::uint8_t>(head.alignments == no_alignments ? 0 : head.alignments),
      head.x_tree,
      static_cast<std::uint8_t>(head.interpolations >> 4)};
  loaded.hints = read_compressed_hints(in, counts);
  if (!loaded.hints) return FontStatus::font_data_unusable;
  loaded.hints->italic_slant = head.italic_slant;
  loaded.hints->italic_mode = static_cast<std::int16_t>((head.flags >> 14) & 1);
  // The reference offset is a height of the font's table; an index beyond it stands for none.
  const auto& heights = global_hints_ ? global_hints_->heights : std::vector<std::int16_t>{};
  loaded.hints->reference_offset =
      head.reference < heights.size() ? heights[head.reference] : std::int16_t{0};
  return FontStatus::ok;
}

FontStatus LibraryFont::ifx_decode_compressed(std::string_view data, LoadedPart& loaded) {
  ByteReader in(data, std::endian::little);
  CompressedHeader head;
  head.flags = in.read<std::uint16_t>();
  const auto escapement = in.read<std::int16_t>();
  head.aligned_points = in.read<std::uint8_t>(), head.y_tree = in.read<std::uint8_t>();
  head.interpolations = in.read<std::uint8_t>(), head.alignments = in.read<std::uint8_t>();
  head.x_tree = in.read<std::uint8_t>(), head.reference = in.read<std::uint8_t>();
  head.italic_slant = in.read<std::int16_t>();
  if (!in.ok()) return FontStatus::font_data_unusable;
  const auto y_selectors = head.aligned_points, y_tree = head.y_tree;
  const auto interpolations = head.interpolations, alignments = head.alignments;
  Metrics& m = loaded.metrics;
  m = {};
  m.origin_x = m.escape_x = frame_x;
  m.origin_y = m.escape_y = frame_y;
  m.escape_x = static_cast<std::int16_t>(frame_x + escapement);
  loaded.hints.reset();
  if (y_selectors == 0 && y_tree == 0 && interpolations == 0 && alignments == no_alignments) {
    return FontStatus::ok;
  }
  if (y_selectors != 0 || y_tree != 0) {
    if (const auto s = compressed_hints(in, head, loaded); s != FontStatus::ok) return s;
  }

  std::array<std::int32_t, 4> box{0x4000, 0x4000, 0, 0};
  for (std::size_t c = 0;; ++c) {
    if (c == max_compressed_contours) return status_of(LibraryStatus::too_many_contours);
    const auto word = in.read<std::uint16_t>();
    Contour contour;
    if (const auto s = compressed_contour(in, data, word, transform_.size_class, contour, box);
        s != FontStatus::ok) {
      return s;
    }
    loaded.contours.push_back(std::move(contour));
    if ((word & 0x8000) != 0) break;
  }
  m.xmin = static_cast<std::int16_t>(box[0]), m.ymin = static_cast<std::int16_t>(box[1]);
  m.xmax = static_cast<std::int16_t>(box[2]), m.ymax = static_cast<std::int16_t>(box[3]);
  return FontStatus::ok;
}

}  // namespace zor::fonts::library
