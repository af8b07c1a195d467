// The MOSS exchange file: text in fixed columns, each feature a header followed by its points.
//
//      12          MAIN STREET                            2     id, name, number of points
//      1250.00     310.50                                       planar: two decimals, no signs
//      1302.25     298.00
//
// A negative id marks the geographic form, which has five decimals and keeps its signs. A polygon
// lists its outer ring and then its islands. An island's first point is marked by a negative x in
// the planar form, and by a 1 in columns 21-22 in the geographic form. The file does not say which
// kind of feature it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/units.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/result.h"
#include "zorlib/protocols/moss.h"

namespace zor::moss {

enum class Form { planar, geographic };

inline constexpr int name_length = 30;
/// What the count field can hold.
inline constexpr std::int32_t largest_count = 99999;

struct Header {
  std::int32_t id = 0;  ///< Without the sign that gives the form.
  Form form = Form::planar;
  std::string name;
  std::int32_t count = 0;
};

struct Vertex {
  Point point;
  bool starts_island = false;
};

class MossReader {
 public:
  /// Reads the file of `unit`, which stays open while this reads.
  explicit MossReader(Unit unit) : file_(file_of(unit)) {}

  /// The error is `File::Read::end` where the file ends, as it may, between features. A name
  /// holding a control byte is no header.
  Result<Header, File::Read> read_header();

  /// The next record as a point. Nothing when the record is missing or is no pair of numbers.
  [[nodiscard]] std::optional<Point> read_point(Form form);
  /// The next `count` records as the vertices of a line or a ring, each with its island mark taken
  /// out of its x, or fewer when a record is missing or is no pair of numbers. They are valid until
  /// the next read.
  [[nodiscard]] std::span<const Vertex> read_vertices(Form form, Features features,
                                                      std::size_t count);

  /// The line last read, or last found missing, from 1.
  [[nodiscard]] std::int64_t line() const { return line_; }
  /// The line of the vertex at `index` of the last `read_vertices`.
  [[nodiscard]] std::int64_t line_of(std::size_t index) const {
    return first_line_ + static_cast<std::int64_t>(index);
  }

 private:
  /// The next record, which as a rule lies whole in the page in hand.
  File::Read next_record();
  /// `next_record` for a record that is not whole in the stretch in hand.
  [[gnu::noinline]] File::Read next_record_from_file();
  /// Makes the next `length` bytes held, and the newline after them, the record.
  void take(std::size_t length);
  /// Takes the records of one read from the stretch of the file in hand, from the file's position
  /// on, and moves the position on once they are taken: nothing else reads the file in between.
  void hold();
  void release();
  /// Reads the stretch from the next record on; false when that holds nothing more.
  bool read_ahead();
  /// Reads the point of the usual record at `record`, in the stretch in hand: one of its usual
  /// length whose two fields are usual. False for any other.
  template <Form form>
  bool read_usual_record(const char* record, Point& point) const;
  template <Form form>
  std::optional<Point> point_in_next_record();
  /// Makes `vertex` of `point`, which is read from `record_`; false when the record holds none.
  template <Form form, Features features>
  bool make_vertex(Point point, Vertex& vertex) const;
  template <Form form, Features features>
  bool vertex_in_next_record(Vertex& vertex);
  /// Takes the run of usual records that comes next in the stretch in hand, as vertices into
  /// `room` until that is full, and says how many it took.
  template <Form form, Features features>
  std::size_t add_usual_vertices(std::span<Vertex> room);
  /// Reads the vertices anew: `count` of them, or as many as come before a record that fails.
  template <Form form, Features features>
  void add_vertices(std::size_t count);
  /// Whether the record is the last of the file and ends before column `fields_end`.
  [[nodiscard]] bool cut_short(std::size_t fields_end) const;

  File* file_;                      ///< Nothing when the unit is closed, and every read fails.
  std::vector<char> buffer_;        ///< A stretch of the file,
  std::uint64_t buffer_start_ = 0;  ///< from this offset on.
  /// The bytes of the stretch that are not yet taken, and the file's offset of the first.
  const char* held_ = nullptr;
  const char* held_end_ = nullptr;
  std::uint64_t held_position_ = 0;
  std::string_view record_;
  std::int64_t line_ = 0;
  std::vector<Vertex> vertices_;  ///< Room for the vertices of the last `read_vertices`,
  std::size_t vertex_count_ = 0;  ///< so many of them,
  std::int64_t first_line_ = 0;   ///< the first on this line.
};

/// Writes whole features, which it hands to the file a good many at a time, and the last of them
/// at `flush`. One with a number that does not fit its columns fails, and is not written. Control
/// bytes in a name are written as blanks.
class MossWriter {
 public:
  MossWriter(Unit unit, Form form) : unit_(unit), form_(form) {}

  /// Hands the features in hand to the file.
  Status flush();

  /// A line, or a point as a line of one.
  Status write_line(std::int32_t id, std::string_view name, std::span<const Point> points);
  Status write_polygon(std::int32_t id, std::string_view name, std::span<const Vertex> vertices);

  /// Whether the planar form has dropped the sign of a coordinate.
  [[nodiscard]] bool has_mirrored() const { return mirrored_; }

 private:
  /// Starts the feature with its header and returns its `count` records, blank so far, each of
  /// `record_length_` characters and to end in `record_end`.
  std::span<char> begin(std::int32_t id, std::string_view name, std::size_t count,
                        std::string_view record_end);
  /// Fills the records of `begin` with `items`, points or vertices, in the layout of `form`.
  template <Form form, class Item>
  void add_all(std::span<const Item> items, std::span<char> records);
  /// Fills one record of `begin`.
  template <Form form>
  void add(Vertex vertex, std::span<char> record);
  Status finish();

  Unit unit_;
  Form form_;
  std::string text_;               ///< The features in hand,
  std::size_t feature_start_ = 0;  ///< the last from here.
  std::size_t record_length_ = 0;
  bool fits_ = true;
  bool mirrored_ = false;
};

}  // namespace zor::moss
