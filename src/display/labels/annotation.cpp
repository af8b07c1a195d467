/*
 * Writes a drawn string as an annotation to the annotation file, its attribute table and a layer,
 * whichever are set. ANNPUT checks the switches and limits, measures the text, builds one record
 * and hands it to store_annotation. The switches and the layer call sit in two shared objects,
 * reached through annotation_put and annotation_layer_calls, that other code fills beforehand. A
 * record that cannot be written brings a warning, but trouble with its attribute row is fatal.
 */
#include "display/labels/annotation.h"

#include <bit>
#include <cmath>

#include "display/kernel/entry.h"
#include "display/labels/text_boxes.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "display/text/primitives.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/bytes.h"

namespace zor::drawing::labels {
namespace {

constexpr double degrees_per_radian = 57.29578;
constexpr std::int32_t annotation_record = 5;

[[nodiscard]] bool put_is_on(std::string_view text) {
  const AnnotationPut& a = annotation_put();
  const auto units = static_cast<int>(maps::VALMAP(5));
  // At least one destination must be set besides the level; a nonzero suppress switch overrides
  // them.
  return a.level != 0 && (a.annotations || a.layer_output != 0) && LENCHR(text) > 0 &&
         a.suppress == 0 && (units == 2 || units == 3);
}

/// The baseline of a one-point text: origin, origin and the end of the text at the angle, the
/// origin found from the anchor by the kernel's text position.
[[nodiscard]] std::vector<Point> baseline_of(std::string_view text, Point anchor, double degrees) {
  const std::array<double, 4> box = CTXENT(text);
  const double w = box[2] - box[0];
  const double h = box[3] - box[1];
  const auto code = static_cast<int>(VALOF(7));
  // Codes 1 to 9 run left to right, three to a row, from the bottom row up. Code 5 gives column 2
  // and row 1, the centre: a 10 by 2 text anchored at (100, 50) with no angle starts at (95, 49)
  // and ends at (105, 49).
  const int column = code % 3;
  const int row = (code - 1) / 3;
  const double dx = column == 1 ? 0 : column == 2 ? w / 2 : w;
  const double dy = row <= 0 ? 0 : row == 1 ? h / 2 : h;
  const double a = degrees / degrees_per_radian;
  const double c = std::cos(a);
  const double s = std::sin(a);
  // The offset is turned by the text angle before it is taken off. At 90 degrees the same text
  // starts at (101, 45) and ends at (101, 55).
  const Point origin{anchor.x - dx * c + dy * s, anchor.y - dx * s - dy * c};
  return {origin, origin, {origin.x + w * c, origin.y + w * s}};
}

[[nodiscard]] Annotation record_of(std::string_view text, std::vector<Point> points,
                                   double height) {
  Annotation note;
  note.level = annotation_put().level;
  note.gap = maps::VALCTX(11);
  note.symbol = annotation_put().symbol;
  note.part_count = 0;
  note.placements = {1};
  note.height = height;
  note.offset_x = 0;
  note.offset_y = 0;
  note.text = std::string(text);
  note.alignment = static_cast<std::int32_t>(maps::VALCTX(30));
  note.points = std::move(points);
  return note;
}

/// `LAYPUT` through the installed layer interface; -1, no layer, without it.
std::int32_t put_record(std::string_view layer, std::int32_t record,
                        std::span<const std::int32_t> words) {
  const auto& put = annotation_layer_calls().put_record;
  // The -1 counts as a failure in store_annotation, so a layer asked for without an installed
  // interface brings a warning.
  return put ? put(layer, record, words) : -1;
}

void write_attributes(std::int32_t record, std::int32_t id) {
  const AnnotationPut& a = annotation_put();
  Record row = DABIBF(a.attributes);
  // The row must have room for its first two words, the record number and the annotation's id; its
  // other bytes stay as DABIBF gave them.
  if (row.size() < 2 * sizeof(std::int32_t)) FATAL("Initializing annotation buffer");
  store(row.data(), record, std::endian::little);
  store(row.data() + sizeof(std::int32_t), id, std::endian::little);
  if (DABPUT(a.attributes, record, row) != Status::ok) FATAL("Writing annotation attributes");
}

void store_annotation(const Annotation& note) {
  const AnnotationPut& a = annotation_put();
  // The two destinations are independent: the layer is still tried after a failed write to the
  // file.
  if (a.annotations) {
    const auto written = ANNWT(a.annotations, note);
    if (!written) {
      NONFTL("Unable to write the annotation of %1%.", note.text);
    } else if (a.attributes) {
      // The row takes the annotation's own number, so annotation and attributes can be found from
      // each other.
      write_attributes(*written, *written);
    }
  }
  if (a.layer_output != 0) {
    const std::vector<std::int32_t> words = pack_annotation(note);
    if (put_record(a.layer, annotation_record, words) != 0)
      NONFTL("Unable to add the annotation to layer %1%.", trim_right(a.layer));
  }
}

}  // namespace

AnnotationPut& annotation_put() {
  static AnnotationPut state;
  return state;
}

AnnotationLayerCalls& annotation_layer_calls() {
  static AnnotationLayerCalls calls;
  return calls;
}

void ANNZZZ(std::int32_t suppress) { annotation_put().suppress = suppress; }

void ANNPUT(std::string_view text, std::span<const double> xy) {
  if (!put_is_on(text)) return;
  // An odd last coordinate is ignored, and fewer than two values count as no point, which brings
  // the warning too.
  const std::size_t n = xy.size() / 2;
  if (text.size() > most_put_characters || n > most_put_points || n == 0) {
    NONFTL("Annotation of %1% characters and %2% points is too large to store.", text.size(), n);
    return;
  }
  maps::CTXVGK();
  // Position and angle are read before the calls below change the units and the angle; the end of
  // the function puts them back.
  const maps::PagePoint kept = maps::CWHERE();
  const double angle = VALOF(35);
  (void)maps::CUNITS(2);
  // The text has to be measured unrotated, because baseline_of applies the kept angle itself.
  text::TXANGL(0);
  const double height = CTXENT("M")[3];
  std::vector<Point> points;
  if (n > 1) {
    // Three points are stored as four, the first one twice, just as baseline_of doubles its
    // origin.
    points.push_back({xy[0], xy[1]});
    for (std::size_t i = 0; i < n; ++i)
      points.push_back({xy[2 * i], xy[2 * i + 1]});
  } else {
    points = baseline_of(text, {xy[0], xy[1]}, angle);
  }
  store_annotation(record_of(text, std::move(points), height));
  maps::CMOVE(kept.x, kept.y);
  text::TXANGL(static_cast<float>(angle));
}

// The fields must stay in this order, since the record has no field names. The text field has a
// fixed width, so the length varies with the points alone, at four words each: a string put at one
// anchor has three points and takes 136 + 12 = 148 words.
std::vector<std::int32_t> pack_annotation(const Annotation& note) {
  std::string bytes;
  ByteWriter out(bytes, std::endian::little);
  out.write(note.id);
  out.write(note.level);
  out.write(note.gap);
  out.write(note.symbol);
  out.write(static_cast<std::int32_t>(note.points.size()));
  out.write(note.part_count);
  out.write(static_cast<std::int32_t>(note.text.size()));
  out.write(std::int32_t{0});
  for (const std::int16_t start : note.part_starts)
    out.write(start);
  for (const std::int16_t code : note.placements)
    out.write(code);
  out.write(note.height);
  out.write(note.offset_x);  // across the line
  out.write(note.offset_y);
  out.text(note.text, most_put_characters);
  out.write(note.alignment);
  out.write(note.spare);
  for (const Point& p : note.points) {
    out.write(p.x);
    out.write(p.y);
  }
  std::vector<std::int32_t> words(bytes.size() / sizeof(std::int32_t));
  // Bytes are written and read back in the same order, so the words hold the same numbers whatever
  // the machine's own byte order.
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = load<std::int32_t>(bytes.data() + i * sizeof(std::int32_t), std::endian::little);
  return words;
}

}  // namespace zor::drawing::labels
