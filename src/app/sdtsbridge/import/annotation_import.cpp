#include "app/sdtsbridge/import/annotation_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// The place of `word` in `words`; nothing for a word not among them.
std::optional<std::size_t> place_of(std::span<const std::string_view> words,
                                    std::string_view word) {
  const auto found = std::ranges::find(words, word);
  if (found == words.end()) return std::nullopt;
  return static_cast<std::size_t>(found - words.begin());
}

/// The numbers of a text such as "3 7 12"; reading stops at anything else.
template <class Number>
std::vector<Number> numbers_in_text(std::string_view text) {
  std::vector<Number> numbers;
  while (true) {
    text = trim_left(text);
    if (text.empty()) return numbers;
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return numbers;
    numbers.push_back(number);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
}

/// Keeps the first `most` of `values`, with a message when there were more.
template <class Values>
void cut_to(Values& values, std::size_t most, std::string_view what, std::int64_t id) {
  if (values.size() <= most) return;
  INFORM(" Annotation %1% has more %2% than fit; the first %3% are kept.", id, what, most);
  values.resize(most);
}

/// What the text module says of one annotation; the subclass only when it says one. False for a
/// symbol or level that is no 32-bit number, a gap beyond the range of a float, or an arrow point
/// that is not finite.
bool txt_rec_read(const iso8211::Record& record, std::string_view text_label,
                  Annotation& annotation, std::string& subclass, std::int64_t id) {
  const auto text = [&](std::string_view label) { return text_of(record, "ATTP", label); };
  const auto number = [&](std::string_view label) {
    return number_of(record, "ATTP", label).value_or(0);
  };
  annotation.text = trim_right(text(text_label));
  cut_to(annotation.text, Annotation::max_text, "characters", id);
  if (!record.find("ATTP", "SUBCLASS")) return true;
  subclass = trim(text("SUBCLASS"));

  annotation.offset_x = number("OFFSETX");
  annotation.offset_y = number("OFFSETY");
  annotation.height = number("HEIGHT");
  const double gap = number("GAP");
  if (std::abs(gap) > std::numeric_limits<float>::max()) return false;
  annotation.gap = static_cast<float>(gap);
  const double symbol = number("SYMBOL");
  const double level = number("LEVEL");
  const auto fits = [](double value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
  };
  if (!fits(symbol) || !fits(level)) return false;
  annotation.symbol = static_cast<std::int32_t>(symbol);
  annotation.level = static_cast<std::int32_t>(level);
  annotation.alignment = static_cast<std::int32_t>(
      place_of(layouts::alignment_words, trim(text("ALIGNMENT"))).value_or(0));

  // The thirteenth flag stands for no justification at all.
  const std::string justify_text = text("JUSTIFY");
  const std::string_view justify = trim(justify_text);
  const std::size_t flag = justify.empty()
                               ? std::size(layouts::justification_words)
                               : place_of(layouts::justification_words, justify).value_or(0);
  annotation.placements.fill(0);
  annotation.placements.at(flag) = 1;

  std::vector<std::int16_t> skips = numbers_in_text<std::int16_t>(text("SKIP_PTR"));
  cut_to(skips, Annotation::max_parts, "skip values", id);
  annotation.part_starts.fill(0);
  std::ranges::copy(skips, annotation.part_starts.begin());
  annotation.part_count = static_cast<std::int32_t>(skips.size());

  const std::vector<double> arrow = numbers_in_text<double>(text("ARROW"));
  if (!std::ranges::all_of(arrow, [](double value) { return std::isfinite(value); })) return false;
  annotation.arrow.clear();
  for (std::size_t i = 0; i + 1 < arrow.size(); i += 2) {
    annotation.arrow.push_back({arrow[i], arrow[i + 1]});
  }
  cut_to(annotation.arrow, Annotation::max_arrow_points, "arrow points", id);
  return true;
}

/// The placement points: SADR, then OSAD.
bool read_points(const ImportJob& job, const iso8211::Record& record, Annotation& annotation,
                 std::vector<Point>& scratch) {
  annotation.points.clear();
  if (!read_addresses(record, "SADR", scratch) || scratch.empty() ||
      !job.ground(std::span(scratch).first(1))) {
    return false;
  }
  annotation.points.push_back(scratch.front());
  static_cast<void>(read_addresses(record, "OSAD", scratch));
  if (!job.ground(scratch)) return false;
  annotation.points.insert(annotation.points.end(), scratch.begin(), scratch.end());
  cut_to(annotation.points, Annotation::max_points, "points",
         integer_of(record, "PNTS", "RCID").value_or(0));
  return true;
}

/// The annotation of one subclass at a time, and the attribute tables of the subclasses, each kept
/// open until the end, since a subclass may come back.
class Subclasses {
 public:
  explicit Subclasses(ImportJob& job) : job_(&job) {}

  /// Goes on with `subclass`: a new one is created, one met before is appended to.
  Status switch_to(const std::string& subclass) {
    if (channel_ && subclass == current_) return Status::ok;
    if (channel_ && channel_.close() != Status::ok) return Status::failed;
    if (!subclass.empty() && (!is_safe_name(subclass) || subclass.size() > 16)) {
      NONFTL(" Annotation subclass <%1%> can not be made.", subclass);
      return Status::failed;
    }
    const bool met = std::ranges::find(met_, subclass) != met_.end();
    channel_ =
        met ? ANNOPN(job_->cover, subclass, FeatureAccess::update) : ANNCRE(job_->cover, subclass);
    if (!channel_) {
      INFORM(" Error creating anno feature TXT.");
      return Status::failed;
    }
    if (!met) met_.push_back(subclass);
    current_ = subclass;
    if (job_->transfer.verbose)
      INFORM("   SubClass  %1% ", subclass.empty() ? "<blank>" : subclass);
    return Status::ok;
  }

  /// The attribute table of the current subclass, made from `module` when the subclass first
  /// names one. A point that names none has no attribute record.
  Status attributes_from(const std::string& module) {
    current_table_ = nullptr;
    if (module.empty()) return Status::ok;
    const auto found = tables_.find(current_);
    if (found != tables_.end()) {
      if (found->second.module != module) {
        NONFTL(" The texts of subclass <%1%> name a second attribute module %2%.", current_,
               module);
        return Status::failed;
      }
      current_table_ = &found->second.table;
      return Status::ok;
    }
    // A blank subclass's table is named after the coverage, as the source's was.
    const std::string source =
        current_.empty() ? upper(job_->transfer.source.name) : upper(current_);
    const AttributeTarget target{job_->cover,
                                 FeatureClass::annotation,
                                 current_,
                                 {{source + "_ID", item_prefix() + "-ID"}},
                                 job_->cover};
    // Other producers' points may name their attribute records in any order.
    Result<OwnAttributes> opened = OwnAttributes::of(
        *job_, target, module, job_->transfer.is_own() ? RecordOrder::in_step : RecordOrder::by_id);
    if (!opened) return Status::failed;
    current_table_ =
        &tables_.emplace(current_, SubclassTable{module, *std::move(opened)}).first->second.table;
    return Status::ok;
  }

  Status write(const iso8211::Record& point, const Annotation& annotation) {
    const Result<std::int32_t> number = ANNWT(*channel_, annotation);
    if (!number) {
      INFORM(" Error writing anno feature TXT.");
      return Status::failed;
    }
    if (current_table_ == nullptr) return Status::ok;
    if (integer_of(point, "ATID", "RCID") != *number) {
      INFORM(" TXT and TAT record number mismatch.");
    }
    if (!current_table_->next(point)) return Status::failed;
    if (!put(current_table_->row(), current_table_->table(), item_prefix() + "#", *number)) {
      return Status::failed;
    }
    return current_table_->write(*number);
  }

  Status close() {
    current_table_ = nullptr;
    bool finished = true;
    for (auto& [subclass, table] : tables_)
      finished = table.table.finish() == Status::ok && finished;
    tables_.clear();
    if (channel_ && channel_.close() != Status::ok) return Status::failed;
    return status_of(finished);
  }

 private:
  /// What the identifier items of the current subclass's table are named after.
  [[nodiscard]] std::string item_prefix() const {
    return current_.empty() ? job_->cover_name() : upper(current_);
  }

  struct SubclassTable {
    std::string module;  ///< whose records it holds
    OwnAttributes table;
  };

  ImportJob* job_;
  Owned<AnnotationChannel> channel_;
  std::string current_;
  std::vector<std::string> met_;
  std::map<std::string, SubclassTable, std::less<>> tables_;
  OwnAttributes* current_table_ = nullptr;
};

/// The module of the texts of the annotations, and the label of the texts in it.
struct TextModule {
  InputModule texts;
  std::string name;
  std::string label;
};

/// The module of texts that the first point names, opened, with the points left where they were.
/// Nothing, after a message, when there are no points.
Result<std::optional<TextModule>> text_module(const Transfer& transfer,
                                              const LocatedModule& located, InputModule& points) {
  const iso8211::Reader::Position start = points.reader().position();
  const iso8211::Record* first = points.next();
  if (first == nullptr) {
    if (points.failed()) return Status::failed;
    INFORM(" imp_zor_txt: empty %1% module.", located.entry->name);
    return std::optional<TextModule>();
  }
  const std::string module(trim(text_of(*first, "PAID", "MODN")));
  std::string label(trim(text_of(*first, "PAID", "ATLB")));
  points.reader().restore(start);
  const LocatedModule texts_located = find_catd_mod(transfer, module);
  if (texts_located.entry == nullptr) {
    NONFTL(" Module %1% missing.", module);
    return Status::failed;
  }
  auto texts = open_module(texts_located, {"imp_txt"});
  if (!texts) return Status::failed;
  if (texts->at_end()) {
    INFORM(" imp_zor_txt: empty %1% module.", texts_located.entry->name);
    return std::optional<TextModule>();
  }
  return std::optional<TextModule>(
      TextModule{*std::move(texts), texts_located.entry->name, std::move(label)});
}

/// Each text has its point: a module that ends before the other leaves texts without points or
/// points without texts.
void unpaired(std::string_view shorter, std::string_view longer) {
  NONFTL(" Module %1% ends before %2%: the texts and their points do not pair.", shorter, longer);
}

/// What one annotation leaves for the next: our own transfers carry its values on.
struct Reading {
  Annotation annotation;
  std::string subclass;
  std::vector<Point> scratch;
};

/// Writes the annotation of a point and its text into the subclass that the text names.
Status add_annotation(ImportJob& job, Subclasses& subclasses, const iso8211::Record& point,
                      const iso8211::Record& text, const std::string& text_label,
                      Reading& reading) {
  const std::int64_t id = integer_of(point, "PNTS", "RCID").value_or(0);
  if (!job.transfer.is_own()) reading.annotation = Annotation{};
  if (!read_points(job, point, reading.annotation, reading.scratch)) {
    NONFTL(" Annotation %1% has no readable spatial address.", id);
    return Status::failed;
  }
  if (!txt_rec_read(text, text_label, reading.annotation, reading.subclass, id)) {
    NONFTL(" Annotation %1% has a symbol, level, gap or arrow that can not be read.", id);
    return Status::failed;
  }
  if (subclasses.switch_to(reading.subclass) != Status::ok) return Status::failed;
  if (subclasses.attributes_from(std::string(trim(text_of(point, "ATID", "MODN")))) != Status::ok) {
    return Status::failed;
  }
  return subclasses.write(point, reading.annotation);
}

}  // namespace

Status imp_txt(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "NL");
  if (located.entry == nullptr) return Status::ok;
  auto points = open_module(located, {"imp_txt"}, needs::points);
  if (!points) return Status::failed;
  Result<std::optional<TextModule>> found = text_module(job.transfer, located, *points);
  if (!found) return Status::failed;
  if (!*found) return Status::ok;
  TextModule& texts = **found;
  if (job.transfer.verbose) {
    INFORM(" %1% from %2%... ",
           f123_seek_fld(points->ddr(), "ATID") ? "Creating annotations feature and TAT"
                                                : "Creating annotations feature",
           located.entry->name);
  }

  Subclasses subclasses(job);
  Reading reading;
  while (const iso8211::Record* point = points->next()) {
    const iso8211::Record* text = texts.texts.next();
    if (text == nullptr) {
      if (!texts.texts.failed()) unpaired(texts.name, located.entry->name);
      return Status::failed;
    }
    if (add_annotation(job, subclasses, *point, *text, texts.label, reading) != Status::ok)
      return Status::failed;
  }
  if (points->failed() || texts.texts.failed()) return Status::failed;
  if (!texts.texts.at_end()) {
    unpaired(located.entry->name, texts.name);
    return Status::failed;
  }
  return subclasses.close();
}

}  // namespace zor::sdts
