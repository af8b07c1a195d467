/*
 * Writes a windows or enhanced metafile into an open file at a given offset, record by record.
 * Drawing and state calls pack their parameters into a `Fields` buffer, in the order the format
 * wants, and hand them to `record`, which adds size and type, pads and appends. The byte count,
 * the object slots, the largest record and the box drawn are not known when the header goes out,
 * so `end` must come last to write what its format needs of them over the header. Pens and brushes
 * share one slot table, whose handles start at 1.
 */
#include "platform/metafiles/recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace zor::metafiles {
namespace {

// Record functions of windows metafiles.
enum WindowsFunction : std::uint32_t {
  meta_eof = 0x0000,
  meta_setbkcolor = 0x0201,
  meta_setmapmode = 0x0103,
  meta_setrop2 = 0x0104,
  meta_settextcolor = 0x0209,
  meta_setwindowext = 0x020C,
  meta_setviewportext = 0x020E,
  meta_lineto = 0x0213,
  meta_moveto = 0x0214,
  meta_intersectcliprect = 0x0416,
  meta_ellipse = 0x0418,
  meta_setpixel = 0x041F,
  meta_polygon = 0x0324,
  meta_polyline = 0x0325,
  meta_polypolygon = 0x0538,
  meta_selectobject = 0x012D,
  meta_dibcreatepatternbrush = 0x0142,
  meta_deleteobject = 0x01F0,
  meta_createpenindirect = 0x02FA,
  meta_createbrushindirect = 0x02FC,
  meta_stretchdib = 0x0F43,
};

// Record types of enhanced metafiles.
enum EnhancedType : std::uint32_t {
  emr_header = 1,
  emr_polygon = 3,
  emr_polyline = 4,
  emr_setwindowextex = 9,
  emr_setviewportextex = 11,
  emr_eof = 14,
  emr_setpixelv = 15,
  emr_setmapmode = 17,
  emr_setrop2 = 20,
  emr_settextcolor = 24,
  emr_setbkcolor = 25,
  emr_movetoex = 27,
  emr_intersectcliprect = 30,
  emr_selectobject = 37,
  emr_createpen = 38,
  emr_createbrushindirect = 39,
  emr_deleteobject = 40,
  emr_ellipse = 42,
  emr_lineto = 54,
  emr_stretchdibits = 81,
  emr_createmonobrush = 93,
  emr_extcreatepen = 95,
};

// Set in a handle that names a stock object. Handles from the object table are small numbers
// counted from 1 and leave this bit clear.
constexpr std::uint32_t stock_flag = 0x80000000U;
constexpr std::uint32_t brush_solid = 0;
constexpr std::uint32_t brush_null = 1;
constexpr std::uint32_t brush_pattern = 3;
constexpr std::uint32_t pen_null = 5;
constexpr std::uint32_t srccopy = 0x00CC0020U;
constexpr std::uint32_t emf_signature = 0x464D4520U;
constexpr std::size_t emf_header_bytes = 108;
// The header states its own length in 16-bit words, hence the halving to 9 where it is written.
constexpr std::size_t wmf_header_bytes = 18;
constexpr std::size_t bitmap_header_bytes = 40;

/// Little-endian fields of one record.
class Fields {
 public:
  Fields& u16(std::uint32_t value) {
    bytes_.push_back(static_cast<char>(value & 0xFFU));
    bytes_.push_back(static_cast<char>((value >> 8U) & 0xFFU));
    return *this;
  }
  // The low half goes first: 0x00CC0020 becomes the bytes 20 00 CC 00.
  Fields& u32(std::uint32_t value) { return u16(value & 0xFFFFU).u16(value >> 16U); }
  Fields& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
  /// A coordinate of a windows metafile, clamped to 16 bits.
  Fields& i16(std::int64_t value) {
    // Clamping keeps a far coordinate on its own side: 40000 becomes 32767, where plain truncation
    // would give -25536.
    return u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                 std::numeric_limits<std::int16_t>::max()))));
  }
  Fields& bytes(std::span<const std::uint8_t> data) {
    bytes_.append(reinterpret_cast<const char*>(data.data()), data.size());
    return *this;
  }
  // Adds zero bytes until the size is a multiple of `unit`, which must not be 0.
  Fields& pad_to(std::size_t unit) {
    while (bytes_.size() % unit != 0)
      bytes_.push_back('\0');
    return *this;
  }
  [[nodiscard]] const std::string& data() const { return bytes_; }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// The smallest box around the points, its right and bottom edges on the outermost points
// themselves; all zeros when there are none.
LogicalRect bounds_of(std::span<const LogicalPoint> points) {
  if (points.empty()) return {};
  LogicalRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const auto& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

void put_rect(Fields& f, const LogicalRect& r) {
  f.i32(r.left).i32(r.top).i32(r.right).i32(r.bottom);
}

/// A bitmap info header (40 bytes) with `colours` table entries after it.
void put_bitmap_header(Fields& f, int width, int height, int bits, std::uint32_t image_bytes,
                       int colours) {
  // A positive height stands for rows that run from the bottom up, a negative one for rows from
  // the top down.
  f.u32(bitmap_header_bytes).i32(width).i32(height).u16(1).u16(static_cast<std::uint32_t>(bits));
  f.u32(0).u32(image_bytes).i32(0).i32(0).u32(static_cast<std::uint32_t>(colours)).u32(0);
}

// The two colours of a monochrome bitmap's table: black for 0 bits, white for 1 bits.
void put_monochrome_table(Fields& f) { f.u32(0).u32(0xFFFFFFU); }

}  // namespace

// Keeps a pointer to `file`, so the file must outlive the recorder.
MetafileRecorder::MetafileRecorder(File& file, std::uint64_t offset, MetafileKind kind)
    : file_(&file), offset_(offset), kind_(kind) {}

MetafileRecorder MetafileRecorder::begin(File& file, std::uint64_t offset, MetafileKind kind,
                                         const LogicalRect& frame,
                                         std::u16string_view description) {
  MetafileRecorder recorder(file, offset, kind);
  recorder.write_header(frame, description);
  return recorder;
}

// Lays down the fields at the places where `end` later writes over them. The description goes into
// an enhanced metafile alone.
void MetafileRecorder::write_header(const LogicalRect& frame, std::u16string_view description) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    // Filled in at the end, when the size, the objects and the largest record are known.
    f.u16(1).u16(wmf_header_bytes / 2).u16(0x0300).u32(0).u16(0).u32(0).u16(0);
    (void)file_->write_at(offset_, f.data());
    written_ = f.size();
    return;
  }
  f.u32(emr_header).u32(0);
  put_rect(f, {0, 0, -1, -1});  // the bounds of what is drawn, known at the end
  put_rect(f, frame);
  f.u32(emf_signature).u32(0x10000).u32(0).u32(0).u16(0).u16(0);
  // The length counts UTF-16 units, and the text stands right behind the fixed part. With 5 units
  // the record has 108 + 10 = 118 bytes, padded to 120.
  f.u32(static_cast<std::uint32_t>(description.size()));
  f.u32(description.empty() ? 0 : emf_header_bytes).u32(0);
  f.i32(reference_width_pixels).i32(reference_height_pixels);
  f.i32(reference_width_mm).i32(reference_height_mm);
  f.u32(0).u32(0).u32(0);
  f.i32(reference_width_mm * 1000).i32(reference_height_mm * 1000);
  for (const char16_t c : description)
    f.u16(c);
  f.pad_to(4);
  std::string bytes = f.data();
  const auto size = static_cast<std::uint32_t>(bytes.size());
  // The size went in as 0 above, since the padded length is known only here. Bytes 4 to 7 now take
  // it, lowest first.
  for (int i = 0; i < 4; ++i)
    bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFFU);
  (void)file_->write_at(offset_, bytes);
  written_ = bytes.size();
  // The enhanced header is itself a record and counts as one.
  records_ = 1;
}

// Both formats state the size of the whole record, its own head included: windows in 16-bit words,
// enhanced in bytes. Five bytes of parameters make 3 + 3 = 6 words; ten make 8 + 12 = 20 bytes.
void MetafileRecorder::record(std::uint32_t function, const std::string& parameters) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    const auto words = static_cast<std::uint32_t>(3 + (parameters.size() + 1) / 2);
    f.u32(words).u16(function);
    largest_record_words_ = std::max(largest_record_words_, words);
  } else {
    f.u32(function).u32(static_cast<std::uint32_t>(8 + (parameters.size() + 3) / 4 * 4));
  }
  std::string bytes = f.data() + parameters;
  // The padding must match the size just stated, or playback would look for the next record in the
  // wrong place.
  bytes.resize(
      kind_ == MetafileKind::windows ? (bytes.size() + 1) / 2 * 2 : (bytes.size() + 3) / 4 * 4,
      '\0');
  (void)file_->write_at(offset_ + written_, bytes);
  written_ += bytes.size();
  ++records_;
}

void MetafileRecorder::set_map_mode(std::uint32_t mode) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_setmapmode, f.u16(mode).data());
  } else {
    record(emr_setmapmode, f.u32(mode).data());
  }
}

void MetafileRecorder::set_window_extent(std::int32_t width, std::int32_t height) {
  // Remembered for `mark_drawn`, which scales by the viewport extent over this one.
  window_ = {width, height};
  Fields f;
  if (kind_ == MetafileKind::windows) {
    // The windows record wants the height before the width, just as its records for single
    // positions want y before x.
    record(meta_setwindowext, f.i16(height).i16(width).data());
  } else {
    record(emr_setwindowextex, f.i32(width).i32(height).data());
  }
}

void MetafileRecorder::set_viewport_extent(std::int32_t width, std::int32_t height) {
  viewport_ = {width, height};
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_setviewportext, f.i16(height).i16(width).data());
  } else {
    record(emr_setviewportextex, f.i32(width).i32(height).data());
  }
}

std::optional<ObjectHandle> MetafileRecorder::add_object(bool is_pen,
                                                         const std::string& create_record,
                                                         std::uint32_t function,
                                                         std::int32_t pen_width) {
  // A windows metafile's object takes the lowest free slot of the table, as playback assigns them.
  auto free_slot = std::ranges::find(objects_, 0, &ObjectSlot::kind);
  // Kind 0 marks a free slot; when there is none, the table grows by one. Growing may move the
  // table, so the iterator is taken anew.
  if (free_slot == objects_.end()) {
    objects_.emplace_back();
    free_slot = objects_.end() - 1;
  }
  *free_slot = {is_pen ? std::uint8_t{1} : std::uint8_t{2}, pen_width};
  // Handles count from 1, as index 0 of an enhanced metafile's table is reserved for the metafile
  // itself.
  const auto handle = static_cast<ObjectHandle>(free_slot - objects_.begin() + 1);
  if (kind_ == MetafileKind::windows) {
    record(function, create_record);
  } else {
    Fields f;
    // An enhanced creation record starts with the handle it fills; a windows one leaves the slot
    // to playback.
    f.u32(handle);
    record(function, f.data() + create_record);
  }
  return handle;
}

std::optional<ObjectHandle> MetafileRecorder::create_pen(std::uint32_t style, std::int32_t width,
                                                         ColourValue colour) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    f.u16(style).i16(width).i16(0).u32(colour);
    return add_object(true, f.data(), meta_createpenindirect, width);
  }
  f.u32(style).i32(width).i32(0).u32(colour);
  return add_object(true, f.data(), emr_createpen, width);
}

std::optional<ObjectHandle> MetafileRecorder::ext_create_pen(std::uint32_t style,
                                                             std::int32_t width,
                                                             ColourValue colour) {
  // A windows metafile gets a plain pen instead, whose record has 16 bits for the style.
  if (kind_ == MetafileKind::windows) return create_pen(style & 0xFFFFU, width, colour);
  Fields f;
  // No bitmap: the offsets and sizes of one are 0.
  f.u32(0).u32(0).u32(0).u32(0);
  // A negative width is written as 0, since the field is unsigned.
  f.u32(style).u32(static_cast<std::uint32_t>(std::max(width, 0))).u32(brush_solid).u32(colour);
  f.u32(0).u32(0);
  return add_object(true, f.data(), emr_extcreatepen, width);
}

std::optional<ObjectHandle> MetafileRecorder::create_solid_brush(ColourValue colour) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    f.u16(brush_solid).u32(colour).u16(0);
    return add_object(false, f.data(), meta_createbrushindirect);
  }
  f.u32(brush_solid).u32(colour).u32(0);
  return add_object(false, f.data(), emr_createbrushindirect);
}

std::optional<ObjectHandle> MetafileRecorder::create_pattern_brush(const MonochromeBitmap& bitmap) {
  // The bitmap needs at least one pixel, rows long enough for its width, and `height` whole
  // strides in `bits`: the copy below reads that far without further checks.
  if (bitmap.width < 1 || bitmap.height < 1 || bitmap.stride < (bitmap.width + 7) / 8 ||
      bitmap.bits.size() < static_cast<std::size_t>(bitmap.stride) * bitmap.height)
    return std::nullopt;
  // Device-independent rows run from the bottom and are padded to 4 bytes.
  const int dib_stride = (bitmap.width + 31) / 32 * 4;
  // A width of 8 gives a stride of 39 / 32 * 4 = 4, and a width of 33 gives 8. Bytes behind the
  // copied ones stay 0.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(dib_stride) * bitmap.height, 0);
  for (int r = 0; r < bitmap.height; ++r) {
    const auto from = bitmap.bits.begin() + static_cast<std::ptrdiff_t>(r) * bitmap.stride;
    // The first row lands last: of 8 rows, row 0 goes to row 7.
    std::copy_n(from, (bitmap.width + 7) / 8,
                rows.begin() + static_cast<std::ptrdiff_t>(bitmap.height - 1 - r) * dib_stride);
  }
  Fields info;
  put_bitmap_header(info, bitmap.width, bitmap.height, 1, static_cast<std::uint32_t>(rows.size()),
                    2);
  put_monochrome_table(info);
  Fields f;
  if (kind_ == MetafileKind::windows) {
    f.u16(brush_pattern).u16(0);
    f.bytes(std::span(reinterpret_cast<const std::uint8_t*>(info.data().data()), info.size()));
    f.bytes(rows);
    return add_object(false, f.data(), meta_dibcreatepatternbrush);
  }
  // Offsets count from the start of the record: 8 bytes of type and size, 4 of the handle that
  // `add_object` puts in front, and the five fields written here. The header and its table take 40
  // + 8 = 48 bytes, so the rows begin at 80.
  const auto info_at = static_cast<std::uint32_t>(8 + 4 + 20);
  f.u32(0).u32(info_at).u32(static_cast<std::uint32_t>(info.size()));
  f.u32(info_at + static_cast<std::uint32_t>(info.size()))
      .u32(static_cast<std::uint32_t>(rows.size()));
  f.bytes(std::span(reinterpret_cast<const std::uint8_t*>(info.data().data()), info.size()));
  f.bytes(rows);
  return add_object(false, f.data(), emr_createmonobrush);
}

// Returns the handle that was selected before in the same role, pen or brush, so that a caller can
// put it back.
ObjectHandle MetafileRecorder::select(ObjectHandle object) {
  const bool stock = (object & stock_flag) != 0;
  const auto stock_kind = static_cast<StockObject>(object & ~stock_flag);
  // The range is tested before the table is read. A handle is taken for a brush unless it is known
  // to name a pen.
  const bool is_pen =
      stock ? stock_kind == StockObject::null_pen
            : object >= 1 && object <= objects_.size() && objects_[object - 1].kind == 1;
  ObjectHandle& selected = is_pen ? selected_pen_ : selected_brush_;
  // The test above keeps this lookup within the table. The stock pen draws nothing and so has
  // width 0, while a pen created with width 0 counts as 1.
  if (is_pen) pen_width_ = stock ? 0 : std::max(objects_[object - 1].pen_width, 1);
  const ObjectHandle previous = selected;
  selected = object;
  Fields f;
  if (kind_ == MetafileKind::enhanced) {
    // A stock handle goes out as it is, top bit included, since enhanced playback knows such
    // handles.
    record(emr_selectobject, f.u32(object).data());
    return previous;
  }
  ObjectHandle slot = object;
  if (stock) {
    // A windows metafile has no stock objects: a null pen and brush of its own stand in, made at
    // their first use and kept.
    ObjectHandle& own = is_pen ? null_pen_ : null_brush_;
    if (own == 0) {
      Fields create;
      if (is_pen) {
        create.u16(pen_null).i16(0).i16(0).u32(0);
      } else {
        create.u16(brush_null).u32(0).u16(0);
      }
      // The creation record has to precede the selection below. `selected` keeps the stock handle
      // rather than this one, so selecting it again later comes back here and finds `own` set.
      own = *add_object(is_pen, create.data(),
                        is_pen ? meta_createpenindirect : meta_createbrushindirect);
    }
    slot = own;
  }
  // Windows playback counts the slots from 0, one below the handle.
  record(meta_selectobject, f.u16(slot - 1).data());
  return previous;
}

ObjectHandle MetafileRecorder::select(StockObject object) {
  return select(static_cast<ObjectHandle>(object) | stock_flag);
}

void MetafileRecorder::delete_object(ObjectHandle object) {
  // Stock objects are not in the table, and 0 or a handle past its end names nothing.
  if ((object & stock_flag) != 0 || object < 1 || object > objects_.size()) return;
  // The table must keep step with playback, which frees the slot as well. With handles 1 to 3 in
  // use, deleting 2 gives the next object created handle 2 again.
  objects_[object - 1] = {};
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_deleteobject, f.u16(object - 1).data());
  } else {
    record(emr_deleteobject, f.u32(object).data());
  }
}

// Grows the box drawn, kept in device units, by the box of these points widened by `reach` logical
// units on each side.
void MetafileRecorder::mark_drawn(std::span<const LogicalPoint> points, std::int32_t reach) {
  if (points.empty()) return;
  const LogicalRect box = bounds_of(points);
  // Logical units reach the device through the window and viewport extents, from origin 0.
  const auto device = [&](std::int64_t v, int axis, auto round) {
    // An extent of 0 leaves the axis unscaled, as it cannot be divided by. With window 1000 and
    // viewport 500, an edge at 301 comes to 150.5, which is 150 as a left edge and 151 as a right
    // one.
    const double scale = window_[axis] == 0 ? 1.0
                                            : static_cast<double>(viewport_[axis]) /
                                                  static_cast<double>(window_[axis]);
    // The clamp comes before the cast, because converting a double beyond the 32-bit range is
    // undefined.
    return static_cast<std::int32_t>(
        std::clamp(round(static_cast<double>(v) * scale), -2147483647.0, 2147483647.0));
  };
  const auto down = [](double v) { return std::floor(v); };
  const auto up = [](double v) { return std::ceil(v); };
  // In 64 bits, widening a box near the end of the 32-bit range cannot overflow.
  const std::int64_t r = std::max(reach, 0);
  LogicalRect d{device(box.left - r, 0, down), device(box.top - r, 1, down),
                device(box.right + r, 0, up), device(box.bottom + r, 1, up)};
  // Window and viewport extents of opposite sign mirror an axis, which leaves its edges in reverse
  // order.
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  if (drawn_) {
    d = {std::min(d.left, drawn_->left), std::min(d.top, drawn_->top),
         std::max(d.right, drawn_->right), std::max(d.bottom, drawn_->bottom)};
  }
  drawn_ = d;
}

void MetafileRecorder::points_record(std::uint32_t windows_function, std::uint32_t enhanced_type,
                                     std::span<const LogicalPoint> points) {
  // The pen's width lies half on either side of the line: a width of 6 reaches 3 units, a width of
  // 1 none.
  mark_drawn(points, pen_width_ / 2);
  Fields f;
  if (kind_ == MetafileKind::windows) {
    // `polygon` sends rings above this limit to `fanned_polygon` before they get here.
    const auto count = std::min(points.size(), windows_points);
    f.u16(static_cast<std::uint32_t>(count));
    for (const auto& p : points.first(count))
      f.i16(p.x).i16(p.y);
    record(windows_function, f.data());
    return;
  }
  put_rect(f, bounds_of(points));
  f.u32(static_cast<std::uint32_t>(points.size()));
  for (const auto& p : points)
    f.i32(p.x).i32(p.y);
  record(enhanced_type, f.data());
}

void MetafileRecorder::polyline(std::span<const LogicalPoint> points) {
  points_record(meta_polyline, emr_polyline, points);
}

void MetafileRecorder::polygon(std::span<const LogicalPoint> points) {
  if (kind_ == MetafileKind::windows && points.size() > windows_points)
    return fanned_polygon(points);
  points_record(meta_polygon, emr_polygon, points);
}

void MetafileRecorder::fanned_polygon(std::span<const LogicalPoint> points) {
  // A windows record counts its points in 16 bits. The ring becomes a fan of rings from its first
  // point, each closing back to it: their seams are traced once each way, so the winding number
  // of every pixel, which a polypolygon sums over its rings, is the whole ring's.
  std::vector<std::span<const LogicalPoint>> pieces;
  // Neighbouring pieces share a point, and each has at least two besides the first point. With a
  // limit of 4, points 0 to 7 give the rings 0-1-2-3, 0-3-4-5 and 0-5-6-7.
  for (std::size_t at = 1; at + 1 < points.size(); at += windows_points - 2)
    pieces.push_back(points.subspan(at, std::min(windows_points - 1, points.size() - at)));
  Fields f;
  // The sizes of all rings come before the points of the first. Each size is one more than its
  // piece, for the shared first point. The box drawn is left alone, as `end` writes it for
  // enhanced metafiles only.
  f.u16(static_cast<std::uint32_t>(pieces.size()));
  for (const auto& piece : pieces)
    f.u16(static_cast<std::uint32_t>(piece.size() + 1));
  for (const auto& piece : pieces) {
    f.i16(points[0].x).i16(points[0].y);
    for (const auto& p : piece)
      f.i16(p.x).i16(p.y);
  }
  record(meta_polypolygon, f.data());
}

void MetafileRecorder::set_pixel(LogicalPoint at, ColourValue colour) {
  mark_drawn(std::span(&at, 1), 0);
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_setpixel, f.u32(colour).i16(at.y).i16(at.x).data());
  } else {
    record(emr_setpixelv, f.i32(at.x).i32(at.y).u32(colour).data());
  }
}

void MetafileRecorder::ellipse(const LogicalRect& box) {
  // Two opposite corners are enough, since `mark_drawn` reduces its points to their box.
  const std::array corners{LogicalPoint{box.left, box.top}, LogicalPoint{box.right, box.bottom}};
  mark_drawn(corners, pen_width_ / 2);
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_ellipse, f.i16(box.bottom).i16(box.right).i16(box.top).i16(box.left).data());
  } else {
    put_rect(f, box);
    record(emr_ellipse, f.data());
  }
}

void MetafileRecorder::move_to(LogicalPoint at) {
  // A line record names its end alone, so `line_to` needs the start from here. Moving draws
  // nothing and leaves the box as it is.
  position_ = at;
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_moveto, f.i16(at.y).i16(at.x).data());
  } else {
    record(emr_movetoex, f.i32(at.x).i32(at.y).data());
  }
}

void MetafileRecorder::line_to(LogicalPoint at) {
  // The start has to be read before `position_` moves on to the end of this line, where the next
  // one begins.
  mark_drawn(std::array{position_, at}, pen_width_ / 2);
  position_ = at;
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_lineto, f.i16(at.y).i16(at.x).data());
  } else {
    record(emr_lineto, f.i32(at.x).i32(at.y).data());
  }
}

ColourValue MetafileRecorder::set_text_colour(ColourValue colour) {
  Fields f;
  // Both formats hold the colour in 32 bits, so the function alone differs. The casts bring two
  // enumerations to one type for the conditional.
  record(kind_ == MetafileKind::windows ? std::uint32_t{meta_settextcolor}
                                        : std::uint32_t{emr_settextcolor},
         f.u32(colour).data());
  return std::exchange(text_colour_, colour);
}

ColourValue MetafileRecorder::set_background_colour(ColourValue colour) {
  Fields f;
  record(kind_ == MetafileKind::windows ? std::uint32_t{meta_setbkcolor}
                                        : std::uint32_t{emr_setbkcolor},
         f.u32(colour).data());
  return std::exchange(background_colour_, colour);
}

std::uint32_t MetafileRecorder::set_raster_operation(std::uint32_t operation) {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_setrop2, f.u16(operation).u16(0).data());
  } else {
    record(emr_setrop2, f.u32(operation).data());
  }
  // The operation set before goes back to the caller, who can restore it.
  return std::exchange(raster_operation_, operation);
}

void MetafileRecorder::stretch_bitmap(const LogicalRect& destination, const ColourBitmap& bitmap) {
  // The destination is left, top, width and height.
  mark_drawn(std::array{LogicalPoint{destination.left, destination.top},
                        LogicalPoint{destination.left + destination.right,
                                     destination.top + destination.bottom}},
             0);
  Fields info;
  // The negated height declares rows from the top down. `bitmap.bits` is written as it stands, so
  // its rows must run that way and already be padded to 4 bytes: 3 pixels take 9 bytes and fill
  // 12.
  put_bitmap_header(info, bitmap.width, -bitmap.height, 24,
                    static_cast<std::uint32_t>(bitmap.bits.size()), 0);
  const auto info_bytes =
      std::span(reinterpret_cast<const std::uint8_t*>(info.data().data()), info.size());
  Fields f;
  if (kind_ == MetafileKind::windows) {
    f.u32(srccopy).u16(0);
    f.i16(bitmap.height).i16(bitmap.width).i16(0).i16(0);
    f.i16(destination.bottom).i16(destination.right).i16(destination.top).i16(destination.left);
    f.bytes(info_bytes).bytes(bitmap.bits);
    record(meta_stretchdib, f.data());
    return;
  }
  // These bounds include their last unit: left 10 and width 100 give a right edge of 109.
  put_rect(f, {destination.left, destination.top, destination.left + destination.right - 1,
               destination.top + destination.bottom - 1});
  f.i32(destination.left).i32(destination.top).i32(0).i32(0);
  f.i32(bitmap.width).i32(bitmap.height);
  // Type and size, the bounds, twelve 4-byte fields and the destination's size make 80 bytes. The
  // bitmap header stands there, and the pixels follow at 80 + 40 = 120.
  constexpr std::uint32_t fixed_part = 8 + 16 + 4 * 12 + 8;
  f.u32(fixed_part).u32(static_cast<std::uint32_t>(info.size()));
  f.u32(fixed_part + static_cast<std::uint32_t>(info.size()))
      .u32(static_cast<std::uint32_t>(bitmap.bits.size()));
  f.u32(0).u32(srccopy).i32(destination.right).i32(destination.bottom);
  f.bytes(info_bytes).bytes(bitmap.bits);
  record(emr_stretchdibits, f.data());
}

void MetafileRecorder::clip_rectangle(const LogicalRect& box) {
  // Clipping draws nothing, so the box stays as it is, and shapes drawn later still count in full.
  Fields f;
  if (kind_ == MetafileKind::windows) {
    record(meta_intersectcliprect,
           f.i16(box.bottom).i16(box.right).i16(box.top).i16(box.left).data());
  } else {
    put_rect(f, box);
    record(emr_intersectcliprect, f.data());
  }
}

Status MetafileRecorder::end() {
  Fields f;
  if (kind_ == MetafileKind::windows) {
    // The closing record goes first, so that the totals written below take it in.
    record(meta_eof, {});
    Fields header;
    header.u16(1).u16(wmf_header_bytes / 2).u16(0x0300);
    // The file's size is stated in words, and `written_` is even because the header and the padded
    // records are. These fields cover the same 18 bytes as the first header.
    header.u32(static_cast<std::uint32_t>(written_ / 2));
    header.u16(static_cast<std::uint32_t>(objects_.size())).u32(largest_record_words_).u16(0);
    (void)file_->write_at(offset_, header.data());
  } else {
    // There is no palette. The last field repeats the size of this record, 8 + 12 = 20 bytes, as
    // the format asks for at its end.
    record(emr_eof, f.u32(0).u32(16).u32(20).data());
    Fields sizes;
    sizes.u32(static_cast<std::uint32_t>(written_)).u32(records_);
    // One more than the slots, for the reserved index 0. The table does not shrink on deletion, so
    // its size is the most slots ever in use at once.
    sizes.u16(static_cast<std::uint32_t>(objects_.size() + 1)).u16(0);
    (void)file_->write_at(offset_ + 48, sizes.data());
    // Nothing drawn has the empty bounds.
    Fields bounds;
    put_rect(bounds, drawn_.value_or(LogicalRect{0, 0, -1, -1}));
    (void)file_->write_at(offset_ + 8, bounds.data());
  }
  return file_->flush();
}

}  // namespace zor::metafiles
