#include "display/annotation/annotation_drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "display/annotation/annotation_plotting.h"
#include "display/annotation/annotation_record.h"
#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/labels/annotation_lines.h"
#include "display/labels/text_boxes.h"
#include "display/labels/text_symbols.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/symbol_table_edits.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "display/selections/selection_state.h"
#include "display/text/primitives.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "project/transform/projecting.h"
#include "support/text.h"

namespace zor::drawing::annotation {

using selections::SELMEM;
using selections::SELNXT;
namespace {

constexpr std::int32_t failed = -1;
constexpr std::int32_t no_coverage = -2;
constexpr std::int32_t colour_symbol = 1002;
constexpr std::size_t most_item_name = 128;

/// Where a record's drawn text comes from besides its own.
struct TextSource {
  std::string_view cover;
  Table table;
  std::optional<ItemDescriptor> item;       ///< Drawn in place of the text.
  std::optional<ItemDescriptor> item_name;  ///< Names, for each record, the item drawn.
  /// The items that `item_name` named so far, each looked up once.
  std::map<std::string, std::optional<ItemDescriptor>, std::less<>> named;
};

/// An item of the table, or one that "RELATE//ITEM" reaches through a relate.
[[nodiscard]] std::optional<ItemDescriptor> find_item(TableHandle table, std::string_view name) {
  const ItemLookup found = DABEX2(table, name);
  return found ? std::optional(found.item) : std::nullopt;
}

/// The item that a record's "VK_ANNO_ITEM" value names; none after the message when there is none.
[[nodiscard]] std::optional<ItemDescriptor> named_item(TextSource& source, std::string_view name) {
  if (const auto known = source.named.find(name); known != source.named.end()) {
    if (!known->second) NONFTL("Text item %1% from VK_ANNO_ITEM not found. Defaulting", name);
    return known->second;
  }
  const auto item = find_item(*source.table, name);
  if (!item) NONFTL("Text item %1% from VK_ANNO_ITEM not found. Defaulting", name);
  source.named.emplace(name, item);
  return item;
}

/// The text item asked for, or the one "VK_ANNO_ITEM" names; none after the message when the item
/// asked for is not there.
[[nodiscard]] std::optional<TextSource> text_source(std::string_view cover,
                                                    std::string_view subclass,
                                                    std::string_view text_item) {
  TextSource source;
  source.cover = cover;
  source.table = DABOAT(cover, FeatureClass::annotation, subclass);
  // A table that is there but cannot be read is told; the records then keep their own texts.
  if (!source.table) {
    (void)is_damaged_attribute_table(cover, FeatureClass::annotation, subclass);
    return source;
  }
  if (!is_blank(text_item)) {
    source.item = find_item(*source.table, trim_right(text_item));
    if (!source.item) {
      NONFTL("Text item %1% not found", trim_right(text_item));
      return std::nullopt;
    }
    return source;
  }
  const auto named = DABEXI(*source.table, "VK_ANNO_ITEM");
  if (named && named->is_text()) {
    source.item_name = named;
    return source;
  }
  if (named) {
    NONFTL("Found VK_ANNO_ITEM within TAT, but not as a character item");
    NONFTL("Defaulting to TXT text value");
  }
  source.table = {};
  return source;
}

[[nodiscard]] std::string written_value(const ItemValue& value, const ItemDescriptor& item,
                                        const std::string& date_format) {
  if (item.type == ItemType::character) return std::string(value.text);
  if (item.type == ItemType::date) {
    if (auto date = DTECHR(static_cast<std::int32_t>(value.number), date_format, 10))
      return std::string(trim(*date));
    return std::string(trim(CHRNUM(value.number, 0)));
  }
  return std::string(trim(CHRNUM(value.number, std::max(item.decimals, 0))));
}

/// Puts the item's value in place of the record's text; 0, or the table read's status after the
/// message when the record's attributes are there but cannot be read. A record without
/// attributes keeps its own text.
[[nodiscard]] std::int32_t replace_text(TextSource& source, std::int32_t number, Annotation& note,
                                        const std::string& date_format) {
  if (!source.table) return 0;
  Record row = DABIBF(*source.table);
  const ReadStatus read = DABGET(*source.table, number, row);
  if (read == ReadStatus::no_record || read == ReadStatus::deleted) return 0;
  if (read != ReadStatus::ok) {
    NONFTL("Cannot read record %1% of the %2% file for %3%", number, "TAT",
           trim_right(source.cover));
    return static_cast<std::int32_t>(read);
  }
  std::optional<ItemDescriptor> item = source.item;
  if (source.item_name) {
    const ItemValue name = DABDEC(std::string_view(row.data(), row.size()), *source.item_name);
    const std::string_view wanted = name ? trim(name.text.substr(0, most_item_name)) : "";
    if (wanted.empty()) return 0;
    item = named_item(source, wanted);
  }
  if (!item) return 0;
  const ItemValue value = DABDEC(std::string_view(row.data(), row.size()), *item);
  if (!value) return 0;
  note.text = written_value(value, *item, date_format).substr(0, most_characters);
  return 0;
}

/// The factor by which the display projection scales a text of the record's height at its second
/// point; 1 without a projection.
[[nodiscard]] double projection_scale(const Annotation& note) {
  if (!maps::projecting() || note.points.size() < 2) return 1.0;
  const Point at = note.points[1];
  const double half = note.height / 2;
  Box box{at.x - half, at.y - half, at.x + half, at.y + half};
  const project::ProjectedBox projected = project::PRJBOX(box);
  return projected.status == project::TransformStatus::ok ? projected.scale : 1.0;
}

/// Moves the text lines onto the part of the placement kept from point `first` (from 0) on, of
/// `count` points: a line begun before it begins at its start, and the lines that begin after it
/// are dropped with their texts. False when no line is left.
[[nodiscard]] bool keep_text_lines(Annotation& note, std::size_t first, std::size_t count) {
  if (note.part_count <= 0) return true;
  const auto lines = std::min(static_cast<std::size_t>(note.part_count), note.part_starts.size());
  std::int32_t kept = 0;
  for (std::int16_t& start : std::span(note.part_starts).first(lines)) {
    const auto at = std::abs(static_cast<std::int64_t>(start)) - static_cast<std::int64_t>(first);
    if (at > static_cast<std::int64_t>(count)) break;
    const auto moved = static_cast<std::int16_t>(std::max<std::int64_t>(at, 1));
    start = start < 0 ? static_cast<std::int16_t>(-moved) : moved;
    ++kept;
  }
  note.part_count = kept;
  return kept > 0;
}

/// The placement through the display projection as a line, kept from the start of its first
/// part to that part's end; false when no part of two points is left.
[[nodiscard]] bool project_placement(Annotation& note) {
  if (!maps::projecting()) return true;
  const maps::ProjectedParts projected =
      maps::TRNPRJ_line(note.points, maps::Direction::to_display);
  if (projected.parts.empty()) return false;
  const auto [first, count] = projected.parts.front();
  note.points.erase(note.points.begin() + static_cast<std::ptrdiff_t>(first + count),
                    note.points.end());
  note.points.erase(note.points.begin(), note.points.begin() + static_cast<std::ptrdiff_t>(first));
  return keep_text_lines(note, first, count);
}

/// The leader's points through the display projection; false unless they stay one whole part.
/// A leader of one point is not drawn, and not projected.
[[nodiscard]] bool project_leader(std::vector<Point>& leader) {
  if (!maps::projecting() || leader.size() <= 1) return true;
  const maps::ProjectedParts projected = maps::TRNPRJ_line(leader, maps::Direction::to_display);
  return projected.parts.size() == 1 && projected.parts[0][0] == 0 &&
         projected.parts[0][1] == leader.size();
}

[[nodiscard]] bool level_drawn(const AnnotationDrawing& how, std::int32_t level) {
  return how.levels.empty() ||
         std::find(how.levels.begin(), how.levels.end(), level) != how.levels.end();
}

/// The symbol the record is drawn with: the caller's, or a copy of it or of the record's own in
/// the caller's colour.
void override_symbol(const AnnotationDrawing& how, Annotation& note) {
  if (how.colour) {
    const std::int32_t from = how.symbol > 0 ? how.symbol : note.symbol;
    (void)maps::CTXCPY(from, colour_symbol);
    (void)maps::CTXSYM(colour_symbol);
    maps::CTXTRU(*how.colour);
    note.symbol = colour_symbol;
  } else if (how.symbol > 0) {
    note.symbol = how.symbol;
  }
}

void plot(const AnnotationDrawing& how, const Annotation& note) {
  const std::vector<std::int32_t> words = annotation_words(note);
  if (how.display_angle) {
    SANPLT(PlotMode::draw, words, *how.display_angle, std::nullopt);
  } else {
    ANNPLT(PlotMode::draw, words, std::nullopt);
  }
}

/// Whether the record is drawn at all: visible, with a symbol, of a level asked for, projected.
[[nodiscard]] bool prepare_record(const AnnotationDrawing& how, Annotation& note) {
  (void)maps::CTXSYM(note.symbol);
  labels::CTXALN(note.alignment);
  maps::CTXVGK();
  if (!maps::CVIS(labels::ANNCPL(note, 0, 0).box)) return false;
  if (note.symbol < 0 || !level_drawn(how, note.level)) return false;
  note.height *= projection_scale(note);
  return project_placement(note) && project_leader(note.arrow);
}

/// Ends a subclass's capture on every way out.
class CapturedSubclass {
 public:
  CapturedSubclass(const CapturedSubclass&) = delete;
  CapturedSubclass& operator=(const CapturedSubclass&) = delete;
  CapturedSubclass() = default;
  ~CapturedSubclass() {
    if (started_) display_lists::cap_cov_end_();
  }
  /// False after the message when the capture cannot start; capture is then switched off.
  [[nodiscard]] bool start(std::string_view cover, std::string_view subclass) {
    if (display_lists::cap_is_on() == 0) return true;
    if (display_lists::cap_cov_start_(ANAME(cover, PathCode::dataset), lower(subclass)) !=
        Status::ok) {
      NONFTL("Error in cap_cov_start");
      display_lists::cap_set_on(0);
      return false;
    }
    started_ = true;
    return true;
  }
  [[nodiscard]] bool capturing() const { return started_ && display_lists::cap_is_on() != 0; }

 private:
  bool started_ = false;
};

struct SubclassWalk {
  const AnnotationDrawing& how;
  TextSource& source;
  const std::string& date_format;
  CapturedSubclass& capture;
};

/// Draws one record; false when the subclass is to end (capture failed).
[[nodiscard]] bool draw_record(SubclassWalk& walk, std::int32_t number, Annotation& note) {
  if (walk.capture.capturing()) {
    const auto anchor =
        note.height <= 0 ? display_lists::Anchor::low_corner : display_lists::Anchor::scaled;
    if (display_lists::cap_feat_start_(number, anchor) != Status::ok) {
      NONFTL("Error in cap_feat_start");
      display_lists::cap_set_on(0);
      return false;
    }
  }
  const bool capturing = walk.capture.capturing();
  if (prepare_record(walk.how, note)) {
    const auto units = static_cast<int>(std::lround(maps::VALMAP(5)));
    if (!capturing) (void)maps::CUNITS(3);
    override_symbol(walk.how, note);
    plot(walk.how, note);
    if (!capturing) (void)maps::CUNITS(units);
  }
  if (capturing && display_lists::cap_feat_end_() != Status::ok) {
    NONFTL("Error in cap_feat_end");
    display_lists::cap_set_on(0);
    return false;
  }
  return true;
}

/// The records of the subclass, the selected ones when it has a selection; a read's status.
[[nodiscard]] std::int32_t walk_records(SubclassWalk& walk, AnnotationChannel notes,
                                        bool restricted) {
  Annotation note;
  std::int32_t number = 0;
  while (!qbreakC()) {
    FeatureRead read = FeatureRead::ok;
    if (restricted) {
      number = SELNXT();
      if (number == 0) return 0;
      read = ANNRDR(notes, number, note);
    } else {
      read = ANNRD(notes, number, note);
      if (read == FeatureRead::end) return 0;
    }
    if (read == FeatureRead::gap || (restricted && read == FeatureRead::end)) continue;
    if (read != FeatureRead::ok) {
      NONFTL("Cannot read annotation %1% of %2%", number, trim_right(walk.source.cover));
      return static_cast<std::int32_t>(read);
    }
    if (const auto status = replace_text(walk.source, number, note, walk.date_format); status != 0)
      return status;
    if (!draw_record(walk, number, note)) return 0;
  }
  return 0;
}

[[nodiscard]] std::int32_t draw_subclass(std::string_view cover, std::string_view subclass,
                                         const AnnotationDrawing& how,
                                         const std::string& date_format) {
  const auto notes = ANNOPN(cover, subclass);
  if (!notes) {
    // A file that is there and does not open is damaged: it is named first.
    if (has_coverage_file(cover, CoverageFile::annotation, subclass)) {
      NONFTL("%1% of coverage %2% cannot be read.",
             EFILE(coverage_file(cover, CoverageFile::annotation, subclass)), EFILE(cover));
    }
    NONFTL("Cannot open annotation file");
    return failed;
  }
  auto source = text_source(cover, subclass, how.text_item);
  if (!source) return failed;
  CapturedSubclass capture;
  if (!capture.start(cover, subclass)) return 0;
  const SelectionCounts counts = SELMEM(cover, -6, subclass);
  if (counts.total != 0 && counts.selected == 0) return 0;
  SubclassWalk walk{how, *source, date_format, capture};
  return walk_records(walk, *notes, counts.total != 0);
}

/// The subclasses to draw; none after the message when the coverage's list cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> subclasses(std::string_view cover,
                                                                 std::string_view subclass) {
  if (trim(subclass) != "*") return std::vector<std::string>{std::string(trim(subclass))};
  const auto entries = COPEN(cover);
  if (!entries) {
    NONFTL("Cannot open %1% for scanning", trim_right(cover));
    return std::nullopt;
  }
  std::vector<std::string> found;
  for (const CoverageEntry& e : *entries)
    if (e.feature_class == FeatureClass::annotation) found.push_back(e.subclass);
  return found;
}

/// Gives the text symbols back their alignment on every way out.
class AlignmentKept {
 public:
  AlignmentKept() : alignment_(static_cast<std::int32_t>(maps::VALCTX(30))) {}
  AlignmentKept(const AlignmentKept&) = delete;
  AlignmentKept& operator=(const AlignmentKept&) = delete;
  ~AlignmentKept() { labels::CTXALN(alignment_); }

 private:
  std::int32_t alignment_;
};

void list_overflow(std::int32_t number, double x, double y, std::string_view text) {
  maps::OverflowText& o = maps::ovfcmn();
  maps::CMOVE(x, y);
  TXICUR(5);
  maps::CNUMBR(number);
  if (o.listed) {
    if (BITGET(o.listed, number)) return;
    (void)BITSET(o.listed, number, true);
  }
  TXICUR(1);
  const auto units = static_cast<int>(std::lround(maps::VALMAP(5)));
  (void)maps::CUNITS(1);
  const std::array<double, 4> box = labels::CTXENT(text);
  if (o.y - (box[3] - box[1]) <= o.top - o.area_height) {
    o.x += o.column_width;
    o.y = o.top;
  }
  text::TXANGL(0);
  o.y -= static_cast<float>(box[3]);
  maps::CMOVE(o.x, o.y);
  maps::CNUMBR(number);
  maps::CMOVE(o.x + o.number_gap, o.y);
  maps::CTEXT(text);
  o.y += static_cast<float>(box[1]) - o.line_spacing;
  (void)maps::CUNITS(units);
}

}  // namespace

std::int32_t ANNTXT(std::string_view cover, std::string_view subclass,
                    const AnnotationDrawing& how) {
  const std::string& date_format = MESRDF();
  if (!CEXIST(cover)) {
    NONFTL("%1% does not exist", trim_right(cover));
    return no_coverage;
  }
  const auto names = subclasses(cover, subclass);
  if (!names) return failed;
  const AlignmentKept alignment;
  for (const std::string& name : *names) {
    if (const auto status = draw_subclass(cover, name, how, date_format); status != 0)
      return status;
  }
  return 0;
}

void OVFTXT(std::int32_t number, double x, double y, std::string_view text) {
  const maps::OverflowText& o = maps::ovfcmn();
  if (o.mode == 1) return;
  const auto symbol = static_cast<std::int32_t>(maps::VALCTX(5));
  const auto position = static_cast<int>(maps::VALCTX(7));
  const auto scratch = labels::CTXSCR();
  if (!scratch) FATAL("NO FREE SCRATCH TEXT SYMBOLS");
  if (maps::CTXCPY(symbol, *scratch) != 0) FATAL("CANNOT COPY TEXT SYMBOL");
  (void)maps::CTXSYM(*scratch);
  if (o.mode == 0 && o.column_width > 0 && o.area_height > 0) {
    list_overflow(number, x, y, text);
  } else {
    maps::CMOVE(x, y);
    maps::CTXPOS(1);
    maps::CTEXT(text);
  }
  maps::CTXDEL(*scratch);
  (void)maps::CTXSYM(symbol);
  maps::CTXPOS(position);
}

}  // namespace zor::drawing::annotation
