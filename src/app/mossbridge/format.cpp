#include "app/mossbridge/format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/vkbase/record_format.h"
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
constexpr std::string_view polygon_record_end = "        \n";
constexpr char overflow_mark = '*';

const RecordFormat& header_format() {
  static const RecordFormat format("(I5,10X,A30,5X,I5)");
  return format;
}

}  // namespace

File::Read MossReader::next_record() {
  ++line_;
  return read_record(unit_, record_);
}

Result<Header, File::Read> MossReader::read_header() {
  if (const auto read = next_record(); read != File::Read::ok) return read;
  Header header;
  if (header_format().read(record_, header.id, header.name, header.count) != Status::ok) {
    return File::Read::failed;
  }
  header.form = header.id < 0 ? Form::geographic : Form::planar;
  header.id = std::abs(header.id);
  return header;
}

bool MossReader::cut_short(std::size_t fields_end) const {
  const File* file = file_of(unit_);
  return record_.size() < fields_end && (file == nullptr || file->position() >= file->size());
}

std::optional<Point> MossReader::read_point(Form form) {
  if (next_record() != File::Read::ok) return std::nullopt;
  const auto [width, decimals] = field_of(form);
  // Blank columns read as 0 within a file, but at its end they are where the file was cut.
  if (cut_short(2 * width)) return std::nullopt;
  const auto x = read_real_field(columns(record_, 1, width), decimals);
  const auto y = read_real_field(columns(record_, 1 + width, width), decimals);
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

std::optional<Vertex> MossReader::read_vertex(Form form, Features features) {
  const auto point = read_point(form);
  if (!point) return std::nullopt;
  if (form == Form::planar) return Vertex{{std::abs(point->x), point->y}, point->x < 0};
  if (features != Features::polygons) return Vertex{*point};
  if (cut_short(ring_flag_column - 1 + ring_flag_width)) return std::nullopt;
  const auto flag = read_integer_field(columns(record_, ring_flag_column, ring_flag_width));
  if (!flag) return std::nullopt;
  return Vertex{*point, *flag == 1};
}

Status MossWriter::write_line(std::int32_t id, std::string_view name,
                              std::span<const Point> points) {
  begin(id, name, points.size());
  for (const Point& point : points) {
    add({point});
    text_ += '\n';
  }
  return finish();
}

Status MossWriter::write_polygon(std::int32_t id, std::string_view name,
                                 std::span<const Vertex> vertices) {
  begin(id, name, vertices.size());
  for (const Vertex& vertex : vertices) {
    add(vertex);
    text_ += polygon_record_end;
  }
  return finish();
}

void MossWriter::begin(std::int32_t id, std::string_view name, std::size_t count) {
  text_.clear();
  header_format().append(text_, form_ == Form::planar ? id : -id, name, count);
  fits_ = text_.front() != overflow_mark && text_.back() != overflow_mark;
  std::ranges::replace(text_, '\n', ' ');  // one in the name would split the record
  text_ += '\n';
}

void MossWriter::add(Vertex vertex) {
  Point point = vertex.point;
  if (form_ == Form::planar) {
    mirrored_ = mirrored_ || point.x < 0 || point.y < 0;
    point = {std::copysign(point.x, vertex.starts_island ? -1.0 : 1.0), std::abs(point.y)};
  }

  const auto [width, decimals] = field_of(form_);
  const std::size_t start = text_.size();
  append_real_field(text_, point.x, width, decimals);
  append_real_field(text_, point.y, width, decimals);
  if (text_[start] == overflow_mark || text_.back() == overflow_mark) fits_ = false;

  if (form_ == Form::geographic) {
    text_ += vertex.starts_island ? " 1" : " 0";
  } else if (vertex.starts_island && text_.find('-', start) == std::string::npos) {
    fits_ = false;  // an x of 0.00 cannot carry the mark, and the island would join the outer ring
  }
}

Status MossWriter::finish() { return fits_ ? file_of(unit_)->write(text_) : Status::failed; }

}  // namespace zor::moss
