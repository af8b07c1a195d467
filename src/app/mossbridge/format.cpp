#include "app/mossbridge/format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/vkbase/record_format.h"
#include "platform/vkbase/usual_real_pairs.h"
#include "support/text.h"

namespace zor::moss {
namespace {

struct CoordinateField {
  std::size_t width;
  std::size_t decimals;
};

constexpr CoordinateField field_of(Form form) {
  return form == Form::planar ? CoordinateField{11, 2} : CoordinateField{10, 5};
}

constexpr std::size_t ring_flag_column = 21;
constexpr std::size_t ring_flag_width = 2;

/// The length of a point's record as this system writes it, without its newline.
constexpr std::size_t usual_record_length(Form form) {
  return 2 * field_of(form).width + (form == Form::geographic ? ring_flag_width : 0);
}
constexpr std::string_view line_record_end = "\n";
constexpr std::string_view polygon_record_end = "        \n";
constexpr char overflow_mark = '*';
/// The reader takes the file in stretches of this many bytes, which the file reads straight into
/// place, a good many of its pages at a time.
constexpr std::size_t read_ahead_size = std::size_t{256} * 1024;
/// The features in hand go to the file once they are this long: the file takes its whole pages
/// to the system as they are.
constexpr std::size_t handed_over_at = std::size_t{256} * 1024;

/// Reads one coordinate into `value`; false when it is no number. Not through the optional of
/// `read_real_field`: the two roads' optionals meet in memory, which costs more than the reading.
[[gnu::always_inline]] inline bool read_slowly(std::string_view text, std::size_t decimals,
                                               double& value) {
  const auto slowly = read_real_field_slowly(text, decimals);
  value = slowly.value_or(0);
  return slowly.has_value();
}

/// A point from the texts of its coordinates, in a record too short for them; nothing unless both
/// are numbers.
std::optional<Point> point_of(std::string_view x_text, std::string_view y_text,
                              std::size_t decimals) {
  Point point;
  const auto read = [&](std::string_view text, double& value) {
    return usual_reals::read_usual_real(text, decimals, value) ||
           read_slowly(text, decimals, value);
  };
  if (!read(x_text, point.x) || !read(y_text, point.y)) return std::nullopt;
  return point;
}

/// Reads the coordinate at `text` in the layout of `form`, which is fixed when this is compiled,
/// so that the reader of the field has its masks and shifts worked out then.
template <Form form>
[[gnu::always_inline]] inline bool read_field(const char* text, double& value) {
  constexpr auto field = field_of(form);
  return usual_reals::read_usual_real<field.width, field.decimals>(text, value) ||
         read_slowly({text, field.width}, field.decimals, value);
}

/// The point at the start of `record`, in the layout of `form`.
template <Form form>
[[gnu::always_inline]] inline std::optional<Point> read_coordinates(std::string_view record) {
  constexpr auto field = field_of(form);
  if (record.size() < 2 * field.width) {
    return point_of(columns(record, 1, field.width), columns(record, 1 + field.width, field.width),
                    field.decimals);
  }
  Point point;
  if (!read_field<form>(record.data(), point.x) ||
      !read_field<form>(record.data() + field.width, point.y)) {
    return std::nullopt;
  }
  return point;
}

/// Writes the coordinate into the field `text` in the layout of `form`, as above; false when it
/// does not fit.
template <Form form>
[[gnu::always_inline]] inline bool put_field(std::span<char> text, double value) {
  constexpr auto field = field_of(form);
  return usual_reals::put_usual_real<field.width, field.decimals>(text.data(), value) ||
         put_real_field_slowly(text, value, field.decimals);
}

/// Writes both coordinates at the start of `record`; false when one of them does not fit.
template <Form form>
[[gnu::always_inline]] inline bool put_coordinates(std::span<char> record, Point point) {
  constexpr auto field = field_of(form);
  if (usual_reals::put_usual_real_pair<field.width, field.decimals>(record.data(), point.x,
                                                                    point.y)) {
    return true;
  }
  constexpr std::size_t width = field.width;
  const bool x_fits = put_field<form>(record.first(width), point.x);
  const bool y_fits = put_field<form>(record.subspan(width, width), point.y);
  return x_fits && y_fits;
}

const RecordFormat& header_format() {
  static const RecordFormat format("(I5,10X,A30,5X,I5)");
  return format;
}

}  // namespace

void MossReader::hold() {
  if (file_ == nullptr) return;
  held_position_ = file_->position();
  const auto filled = static_cast<std::uint64_t>(held_end_ - buffer_.data());
  if (held_position_ >= buffer_start_ && held_position_ - buffer_start_ <= filled) {
    held_ = buffer_.data() + (held_position_ - buffer_start_);
  } else {
    held_ = held_end_ = buffer_.data();
    buffer_start_ = held_position_;
  }
}

void MossReader::release() {
  if (file_ != nullptr) file_->seek(held_position_);
}

bool MossReader::read_ahead() {
  const std::uint64_t size = file_->size();
  if (held_position_ >= size) return false;
  const auto held = static_cast<std::size_t>(held_end_ - held_);
  const std::size_t count = std::min<std::uint64_t>(read_ahead_size, size - held_position_);
  if (count <= held) return false;  // all that is left is in hand already
  buffer_.resize(read_ahead_size);
  if (file_->read_at(held_position_, std::span(buffer_).first(count)) != File::Read::ok) {
    held_ = held_end_ = buffer_.data();
    buffer_start_ = held_position_;
    return false;
  }
  buffer_start_ = held_position_;
  held_ = buffer_.data();
  held_end_ = held_ + count;
  return true;
}

[[gnu::always_inline]] inline void MossReader::take(std::size_t length) {
  record_ = {held_, length > 0 && held_[length - 1] == '\r' ? length - 1 : length};
  held_ += length + 1;
  held_position_ += length + 1;
}

File::Read MossReader::next_record() {
  ++line_;
  const auto newline = [this]() -> const void* {
    const auto held = static_cast<std::size_t>(held_end_ - held_);
    return held > 0 ? std::memchr(held_, '\n', held) : nullptr;
  };
  const void* end = newline();
  if (end == nullptr && read_ahead()) end = newline();
  // The last line of a file without its newline, and a line longer than the stretch in hand,
  // are the file's to read.
  if (end == nullptr) return next_record_from_file();
  take(static_cast<std::size_t>(static_cast<const char*>(end) - held_));
  return File::Read::ok;
}

File::Read MossReader::next_record_from_file() {
  if (file_ == nullptr) return File::Read::failed;
  release();
  const auto read = file_->read_line(record_);
  hold();
  return read;
}

Result<Header, File::Read> MossReader::read_header() {
  hold();
  const auto read = next_record();
  release();
  if (read != File::Read::ok) return read;
  Header header;
  if (header_format().read(record_, header.id, header.name, header.count) != Status::ok ||
      std::ranges::any_of(header.name, is_control)) {
    return File::Read::failed;
  }
  header.form = header.id < 0 ? Form::geographic : Form::planar;
  header.id = std::abs(header.id);
  return header;
}

bool MossReader::cut_short(std::size_t fields_end) const {
  return record_.size() < fields_end && (file_ == nullptr || held_position_ >= file_->size());
}

template <Form form>
[[gnu::always_inline]] inline bool MossReader::read_usual_record(const char* record,
                                                                 Point& point) const {
  // The usual record lies in the stretch in hand with its newline straight after its columns.
  // When both its fields are usual, no newline stands in them, and the record ends there.
  constexpr auto field = field_of(form);
  constexpr std::size_t usual = usual_record_length(form);
  return static_cast<std::size_t>(held_end_ - record) > usual && record[usual] == '\n' &&
         std::find(record + 2 * field.width, record + usual, '\n') == record + usual &&
         usual_reals::read_usual_real_pair<field.width, field.decimals>(record, point.x, point.y);
}

template <Form form>
[[gnu::always_inline]] inline std::optional<Point> MossReader::point_in_next_record() {
  Point point;
  if (read_usual_record<form>(held_, point)) {
    ++line_;
    take(usual_record_length(form));
    return point;
  }
  if (next_record() != File::Read::ok) return std::nullopt;
  // Blank columns read as 0 within a file, but at its end they are where the file was cut.
  if (cut_short(2 * field_of(form).width)) return std::nullopt;
  return read_coordinates<form>(record_);
}

template <Form form, Features features>
[[gnu::always_inline]] inline bool MossReader::make_vertex(Point point, Vertex& vertex) const {
  if constexpr (form == Form::planar) {
    vertex = {{std::abs(point.x), point.y}, point.x < 0};
  } else if constexpr (features != Features::polygons) {
    vertex = {point};
  } else {
    if (cut_short(ring_flag_column - 1 + ring_flag_width)) return false;
    const auto flag = read_integer_field(columns(record_, ring_flag_column, ring_flag_width));
    if (!flag) return false;
    vertex = {point, *flag == 1};
  }
  return true;
}

template <Form form, Features features>
[[gnu::always_inline]] inline bool MossReader::vertex_in_next_record(Vertex& vertex) {
  const auto point = point_in_next_record<form>();
  return point && make_vertex<form, features>(*point, vertex);
}

template <Form form, Features features>
std::size_t MossReader::add_usual_vertices(std::span<Vertex> room) {
  // The records are taken where they stand, and the reader moves past all of them at once.
  constexpr std::size_t length = usual_record_length(form) + 1;
  const char* record = held_;
  std::size_t added = 0;
  for (Point point; added < room.size() && read_usual_record<form>(record, point); ++added) {
    if constexpr (form == Form::geographic && features == Features::polygons) {
      record_ = {record, length - 1};  // where the ring flag is read
    }
    if (!make_vertex<form, features>(point, room[added])) break;
    record += length;
  }
  line_ += static_cast<std::int64_t>(added);
  held_ = record;
  held_position_ += added * length;
  return added;
}

template <Form form, Features features>
void MossReader::add_vertices(std::size_t count) {
  if (vertices_.size() < count) vertices_.resize(count);
  const auto room = std::span(vertices_).first(count);
  for (vertex_count_ = 0; vertex_count_ < count; ++vertex_count_) {
    vertex_count_ += add_usual_vertices<form, features>(room.subspan(vertex_count_));
    if (vertex_count_ == count) return;
    if (!vertex_in_next_record<form, features>(room[vertex_count_])) return;
  }
}

std::optional<Point> MossReader::read_point(Form form) {
  hold();
  const auto point = form == Form::planar ? point_in_next_record<Form::planar>()
                                          : point_in_next_record<Form::geographic>();
  release();
  return point;
}

std::span<const Vertex> MossReader::read_vertices(Form form, Features features, std::size_t count) {
  vertex_count_ = 0;
  first_line_ = line_ + 1;
  hold();
  if (form == Form::planar) {
    add_vertices<Form::planar, Features::lines>(count);  // the planar form has no ring flags
  } else if (features == Features::polygons) {
    add_vertices<Form::geographic, Features::polygons>(count);
  } else {
    add_vertices<Form::geographic, Features::lines>(count);
  }
  release();
  return std::span(vertices_).first(vertex_count_);
}

Status MossWriter::write_line(std::int32_t id, std::string_view name,
                              std::span<const Point> points) {
  const auto records = begin(id, name, points.size(), line_record_end);
  if (form_ == Form::planar) {
    add_all<Form::planar>(points, records);
  } else {
    add_all<Form::geographic>(points, records);
  }
  return finish();
}

Status MossWriter::write_polygon(std::int32_t id, std::string_view name,
                                 std::span<const Vertex> vertices) {
  const auto records = begin(id, name, vertices.size(), polygon_record_end);
  if (form_ == Form::planar) {
    add_all<Form::planar>(vertices, records);
  } else {
    add_all<Form::geographic>(vertices, records);
  }
  return finish();
}

template <Form form, class Item>
void MossWriter::add_all(std::span<const Item> items, std::span<char> records) {
  for (const Item& item : items) {
    if constexpr (std::is_same_v<Item, Vertex>) {
      add<form>(item, records.first(record_length_));
    } else {
      add<form>({item}, records.first(record_length_));
    }
    records = records.subspan(record_length_);
  }
}

std::span<char> MossWriter::begin(std::int32_t id, std::string_view name, std::size_t count,
                                  std::string_view record_end) {
  feature_start_ = text_.size();
  header_format().append(text_, form_ == Form::planar ? id : -id, name, count);
  const auto header = std::span(text_).subspan(feature_start_);
  fits_ = header.front() != overflow_mark && header.back() != overflow_mark;
  std::ranges::replace_if(header, is_control, ' ');  // a newline in the name would split the record
  text_ += '\n';

  // Every record ends in blanks and a newline, so all of them are laid out in blanks at once.
  record_length_ = 2 * field_of(form_).width + (form_ == Form::geographic ? ring_flag_width : 0) +
                   record_end.size();
  const std::size_t header_length = text_.size();
  text_.resize(header_length + count * record_length_, ' ');
  return std::span(text_).subspan(header_length);
}

template <Form form>
[[gnu::always_inline]] inline void MossWriter::add(Vertex vertex, std::span<char> record) {
  Point point = vertex.point;
  if constexpr (form == Form::planar) {
    mirrored_ = mirrored_ || point.x < 0 || point.y < 0;
    point = {std::copysign(point.x, vertex.starts_island ? -1.0 : 1.0), std::abs(point.y)};
  }
  if (!put_coordinates<form>(record, point)) fits_ = false;

  if constexpr (form == Form::geographic) {
    record[ring_flag_column + ring_flag_width - 2] = vertex.starts_island ? '1' : '0';  // its last
  } else if (vertex.starts_island) {
    // An x of 0.00 cannot carry the mark, and the island would join the outer ring.
    const auto x_field = record.first(field_of(form).width);
    if (std::ranges::find(x_field, '-') == x_field.end()) fits_ = false;
  }
  record.back() = '\n';
}

Status MossWriter::finish() {
  if (!fits_) {
    text_.resize(feature_start_);
    return Status::failed;
  }
  return text_.size() >= handed_over_at ? flush() : Status::ok;
}

Status MossWriter::flush() {
  const Status written = file_of(unit_)->write(text_);
  text_.clear();
  return written;
}

}  // namespace zor::moss
