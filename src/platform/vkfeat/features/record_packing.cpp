#include "platform/vkfeat/features/record_packing.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace zor {
namespace {

// Each record's fields are listed once, in `transfer`, and walked by a `Packer` or an `Unpacker`.

template <class T, class Record>
concept Is = std::same_as<std::remove_const_t<T>, Record>;

constexpr std::size_t any_length = std::numeric_limits<std::int32_t>::max();

/// The bytes that a field takes in a record.
template <Scalar T>
constexpr std::size_t packed_size(T) {
  return sizeof(T);
}
constexpr std::size_t packed_size(Point) { return 2 * sizeof(double); }
constexpr std::size_t packed_size(const Box&) { return 4 * sizeof(double); }
constexpr std::size_t packed_size(const PolygonArc&) { return 3 * sizeof(std::int32_t); }

/// Adds up the bytes of a record's fields, walked as a `Packer` walks them, so that the record can
/// be sized once before they are written, and tells as the `Packer` would whether it keeps within
/// the limits of its kind.
class Sizer {
 public:
  explicit Sizer(Precision precision) : precision_(precision) {}

  template <class... Fields>
  void operator()(const Fields&... fields) {
    size_ += (packed_size(fields) + ...);
  }

  void real(double) { size_ += precision_ == Precision::single ? sizeof(float) : sizeof(double); }
  void count(const auto& list, std::size_t least, std::size_t most) {
    require(list.size() >= least && list.size() <= most);
    size_ += sizeof(std::int32_t);
  }
  void signed_count(const auto& list, std::size_t most, bool) {
    require(list.size() <= most);
    size_ += sizeof(std::int32_t);
  }

  void elements(const auto& list) {
    for (const auto& element : list)
      size_ += packed_size(element);
  }
  void elements(const std::vector<Point>& points) { size_ += points.size() * 2 * sizeof(double); }

  void padding(std::size_t size) { size_ += size; }
  void require(bool condition) { ok_ = ok_ && condition; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  Precision precision_;
  std::size_t size_ = 0;
  bool ok_ = true;
};

/// Writes the fields into a record of the length that a `Sizer` found.
class Packer {
 public:
  Packer(std::span<char> bytes, std::endian order, Precision precision)
      : at_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        order_(order),
        precision_(precision) {}

  /// The fields one behind the other, after one check that they fit.
  template <class... Fields>
  void operator()(const Fields&... fields) {
    if (!fits((packed_size(fields) + ...))) return;
    (field(fields), ...);
  }

  /// A real as wide as the coverage's precision.
  void real(double value) {
    if (precision_ == Precision::single) return (*this)(static_cast<float>(value));
    (*this)(value);
  }

  /// The number of elements in `list`, whose elements come later.
  void count(const auto& list, std::size_t least, std::size_t most) {
    require(list.size() >= least && list.size() <= most);
    (*this)(static_cast<std::int32_t>(list.size()));
  }

  /// As `count`, negated when `positive` is false.
  void signed_count(const auto& list, std::size_t most, bool positive) {
    require(list.size() <= most);
    (*this)(static_cast<std::int32_t>(list.size()) * (positive ? 1 : -1));
  }

  void elements(const auto& list) {
    for (const auto& element : list)
      (*this)(element);
  }

  /// Points come in long runs: in the machine's own order their bytes are the record's.
  void elements(const std::vector<Point>& points) {
    if (order_ != std::endian::native) {
      for (const Point point : points)
        (*this)(point);
      return;
    }
    static_assert(std::is_trivially_copyable_v<Point> && sizeof(Point) == 2 * sizeof(double));
    put(points.data(), points.size() * sizeof(Point));
  }

  void padding(std::size_t size) {
    if (!fits(size)) return;
    std::memset(at_, 0, size);
    at_ += size;
  }
  void require(bool condition) { ok_ = ok_ && condition; }
  /// Every field was sound, and the record is filled to its end.
  [[nodiscard]] bool ok() const { return ok_ && at_ == end_; }

 private:
  /// Writes a field that is known to fit.
  template <Scalar T>
  void field(T value) {
    store(at_, value, order_);
    at_ += sizeof(T);
  }
  void field(Point point) {
    field(point.x);
    field(point.y);
  }
  void field(const Box& box) {
    field(box.xmin);
    field(box.ymin);
    field(box.xmax);
    field(box.ymax);
  }
  void field(const PolygonArc& entry) {
    field(entry.arc);
    field(entry.node);
    field(entry.adjacent);
  }

  void put(const void* from, std::size_t size) {
    if (size == 0 || !fits(size)) return;
    std::memcpy(at_, from, size);
    at_ += size;
  }
  bool fits(std::size_t size) {
    const bool room = size <= static_cast<std::size_t>(end_ - at_);
    require(room);
    return room;
  }

  char* at_;
  char* end_;
  std::endian order_;
  Precision precision_;
  bool ok_ = true;
};

class Unpacker {
 public:
  Unpacker(std::string_view bytes, std::endian order, Precision precision)
      : in_(bytes, order), order_(order), precision_(precision) {}

  template <class... Fields>
  void operator()(Fields&... fields) {
    (field(fields), ...);
  }

  void real(double& value) {
    value = precision_ == Precision::single ? in_.read<float>() : in_.read<double>();
  }

  void count(auto& list, std::size_t least, std::size_t most) {
    resize(list, in_.read<std::int32_t>(), most);
    require(list.size() >= least);
  }

  void signed_count(auto& list, std::size_t most, bool& positive) {
    const std::int64_t size = in_.read<std::int32_t>();
    positive = size >= 0;
    resize(list, std::abs(size), most);
  }

  void elements(auto& list) {
    for (auto& element : list)
      field(element);
  }

  /// Points come in long runs: their bytes are taken at once and each coordinate is decoded without
  /// a check of its own.
  void elements(std::vector<Point>& points) {
    constexpr std::size_t point_size = 2 * sizeof(double);
    if (!in_.holds(std::ssize(points), point_size)) {
      for (Point& point : points)
        field(point);  // what there is, and a failure, as for any field
      return;
    }
    if (points.empty()) return;
    const char* from = in_.bytes(points.size() * point_size).data();
    // In the machine's own order they are the points' own bytes.
    static_assert(std::is_trivially_copyable_v<Point> && sizeof(Point) == point_size);
    if (order_ == std::endian::native) {
      std::memcpy(points.data(), from, points.size() * point_size);
      return;
    }
    for (Point& point : points) {
      point = {load<double>(from, order_), load<double>(from + sizeof(double), order_)};
      from += point_size;
    }
  }

  /// The first and last of a count of points, which holds as `count` requires of one point at least;
  /// those between are passed over.
  void ends(Point& first, Point& last, std::size_t most) {
    const std::int64_t size = in_.read<std::int32_t>();
    require(in_.holds(size, sizeof(Point)) && size >= 1 && std::cmp_less_equal(size, most));
    if (!in_.ok()) return;
    field(first);
    last = first;
    if (size == 1) return;
    in_.skip(static_cast<std::size_t>(size - 2) * sizeof(Point));
    field(last);
  }

  void padding(std::size_t size) { in_.skip(size); }
  void require(bool condition) {
    if (!condition) in_.fail();
  }
  [[nodiscard]] bool ok() const { return in_.ok() && in_.remaining() == 0; }

 private:
  void resize(auto& list, std::int64_t size, std::size_t most) {
    require(in_.holds(size, sizeof list[0]) && static_cast<std::size_t>(size) <= most);
    list.resize(in_.ok() ? size : 0);
  }

  template <Scalar T>
  void field(T& value) {
    value = in_.read<T>();
  }
  void field(Point& point) { (*this)(point.x, point.y); }
  /// A stored box lies somewhere, in order on both axes, or is the empty one, reversed on both: a
  /// number that is not finite, or one axis in order and the other not, is damage.
  void field(Box& box) {
    (*this)(box.xmin, box.ymin, box.xmax, box.ymax);
    require(std::isfinite(box.xmin) && std::isfinite(box.ymin) && std::isfinite(box.xmax) &&
            std::isfinite(box.ymax) && (box.xmin <= box.xmax) == (box.ymin <= box.ymax));
  }
  void field(PolygonArc& entry) { (*this)(entry.arc, entry.node, entry.adjacent); }

  ByteReader in_;
  std::endian order_;
  Precision precision_;
};

void transfer(auto& io, Is<Arc> auto& arc) {
  io(arc.user_id, arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon);
  io.count(arc.points, 1, Arc::max_points);
  io.elements(arc.points);
}

void transfer(Unpacker& io, ArcEnds& arc) {
  io(arc.user_id, arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon);
  io.ends(arc.first, arc.last, Arc::max_points);
}

void transfer(auto& io, Is<Label> auto& label) {
  io(label.user_id, label.polygon, label.point);
  io.elements(label.extent);
}

void transfer(auto& io, Is<Polygon> auto& polygon) {
  io(polygon.box);
  io.count(polygon.arcs, 0, any_length);
  io.elements(polygon.arcs);
}

void transfer(auto& io, Is<Centroid> auto& centroid) {
  io(centroid.point);
  io.count(centroid.labels, 0, Centroid::max_labels);
  io.elements(centroid.labels);
}

/// An annotation's height, offsets, arrow and points all fit what it is drawn in.
bool annotation_numbers_fit(const Annotation& note) {
  return annotation_number_fits(note.height) && annotation_number_fits(note.offset_x) &&
         annotation_number_fits(note.offset_y) &&
         std::ranges::all_of(note.arrow, annotation_point_fits) &&
         std::ranges::all_of(note.points, annotation_point_fits);
}

void transfer(auto& io, Is<Annotation> auto& note) {
  io(note.id, note.level, note.gap, note.symbol);
  io.count(note.points, 0, Annotation::max_points);
  io(note.part_count);
  io.count(note.text, 0, Annotation::max_text_without_arrow);
  io.signed_count(note.arrow, Annotation::max_arrow_points, note.arrow_has_head);
  io.elements(note.part_starts);
  io.elements(note.placements);
  io(note.height, note.offset_x, note.offset_y);

  const std::size_t text_room =
      note.arrow.empty() ? Annotation::max_text_without_arrow : Annotation::max_text;
  io.require(note.part_count >= 0 && std::cmp_less_equal(note.part_count, Annotation::max_parts));
  if (note.text.size() > text_room || note.arrow.size() > Annotation::max_arrow_points) {
    return io.require(false);
  }
  io.elements(note.text);
  io.padding(text_room - note.text.size());
  io.elements(note.arrow);
  io.padding(Annotation::max_text_without_arrow - text_room - note.arrow.size() * sizeof(Point));

  io(note.alignment, note.spare);
  io.elements(note.points);
  io.require(annotation_numbers_fit(note));
}

void transfer(auto& io, Is<Link> auto& link) { io(link.from, link.to); }
void transfer(auto& io, Is<EditMask> auto& mask) { io(mask.box); }
void transfer(auto& io, Is<Box> auto& box) { io(box); }
void transfer(auto& io, Is<RegionMember> auto& member) { io(member.region, member.polygon); }

void transfer(auto& io, Is<Tolerance> auto& tolerance) {
  io(tolerance.code, tolerance.state, tolerance.value);
  io.require(tolerance.code >= ToleranceCode::fuzzy && tolerance.code <= ToleranceCode::lock_id);
}

void transfer(auto& io, Is<Tic> auto& tic) {
  io(tic.id);
  io.real(tic.point.x);
  io.real(tic.point.y);
}

void transfer(auto& io, Is<PolygonSummary> auto& summary) {
  io.real(summary.area);
  io.real(summary.perimeter);
  io(summary.polygon, summary.default_id, summary.label_id);
}

void transfer(auto& io, Is<PointSummary> auto& summary) {
  io.real(summary.point.x);
  io.real(summary.point.y);
  io(summary.label, summary.user_id, summary.position, summary.polygon);
}

/// The records without a tag are of one length and stand in files without a header.
template <class Record>
constexpr std::string_view tag_of{};
template <>
constexpr std::string_view tag_of<Arc> = "ARC ";
template <>
constexpr std::string_view tag_of<Label> = "LAB ";
template <>
constexpr std::string_view tag_of<Polygon> = "PAL ";
template <>
constexpr std::string_view tag_of<Centroid> = "CNT ";
template <>
constexpr std::string_view tag_of<Annotation> = "TXT ";
template <>
constexpr std::string_view tag_of<Link> = "LNK ";
template <>
constexpr std::string_view tag_of<EditMask> = "MSK ";
template <>
constexpr std::string_view tag_of<Tolerance> = "TOL ";

template <class Record>
constexpr std::endian order_of =
    std::same_as<Record, RegionMember> ? std::endian::big : std::endian::little;

}  // namespace

template <class Record>
StoreLayout RecordPacking<Record>::layout(Precision precision) {
  if (!tag_of<Record>.empty()) return {.tag = tag_of<Record>};
  std::string sample;
  static_cast<void>(pack(Record{}, precision, sample));
  return {.record_size = sample.size()};
}

template <class Record>
std::optional<std::size_t> RecordPacking<Record>::packed_size(const Record& record,
                                                              Precision precision) {
  Sizer sizer(precision);
  transfer(sizer, record);
  return sizer.ok() ? std::optional(sizer.size()) : std::nullopt;
}

template <class Record>
Status RecordPacking<Record>::pack(const Record& record, Precision precision, std::string& bytes) {
  const std::optional<std::size_t> size = packed_size(record, precision);
  if (!size) return Status::failed;
  bytes.resize(*size);
  return pack_into(record, precision, bytes);
}

template <class Record>
Status RecordPacking<Record>::pack_into(const Record& record, Precision precision,
                                        std::span<char> bytes) {
  Packer packer(bytes, order_of<Record>, precision);
  transfer(packer, record);
  return status_of(packer.ok());
}

template <class Record>
Status RecordPacking<Record>::unpack(std::string_view bytes, Precision precision, Record& record) {
  Unpacker unpacker(bytes, order_of<Record>, precision);
  transfer(unpacker, record);
  return status_of(unpacker.ok());
}

Status unpack_ends(std::string_view bytes, ArcEnds& ends) {
  Unpacker unpacker(bytes, order_of<Arc>, Precision::double_);
  transfer(unpacker, ends);
  return status_of(unpacker.ok());
}

template struct RecordPacking<Arc>;
template struct RecordPacking<Label>;
template struct RecordPacking<Polygon>;
template struct RecordPacking<Centroid>;
template struct RecordPacking<Annotation>;
template struct RecordPacking<Link>;
template struct RecordPacking<EditMask>;
template struct RecordPacking<Tolerance>;
template struct RecordPacking<Box>;
template struct RecordPacking<RegionMember>;
template struct RecordPacking<Tic>;
template struct RecordPacking<PolygonSummary>;
template struct RecordPacking<PointSummary>;

}  // namespace zor
