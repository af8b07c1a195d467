/*
 * Exports a coverage's annotation as label points, with the chosen subclasses sharing one pair of
 * modules: NL01 for the points and ATXT for the texts. exp_nl01 first surveys the subclasses, then
 * creates the pair and hands it to an AnnotationWriter, which takes the subclasses one at a time.
 * A subclass may add modules of its own, one for its attribute table and one for composites. A
 * running label number ties a point to its text and its composite member, while the annotation's
 * id ties the point to the records in the subclass's own modules.
 */
#include "app/sdtsbridge/export/annotation_modules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

constexpr ModuleRef label_module{"NL01", "PNTS"};
constexpr std::string_view text_module = "ATXT";
// The arrow text in wr_atxt_rec spells out its own three decimals in its format string, so a
// change here does not reach it.
constexpr int size_decimals = 3;

// One text per ATTP value, in the order in which wr_atxt_rec writes them; adding or moving a value
// there means the same change here.
constexpr auto text_definitions = std::to_array<std::string_view>(
    {"Annotation string for label point module (NL). ", "Annotation subclass name.",
     "Annotation offset X.", "Annotation offset Y.", "Annotation character's height.",
     "Annotation character's gap ratio.", "Annotation symbol number.", "Annotation level.",
     "Annotation block alignment.", "Annotation justification.", "Annotation skip pointer.",
     "Annotation arrow pointer."});

/// The first word stands in for a code that has none.
std::string_view word_for(std::span<const std::string_view> words, std::ptrdiff_t code) {
  // A negative code and one past the end both give the first word, so the list must hold at least
  // one.
  return code >= 0 && code < std::ssize(words) ? words[code] : words.front();
}

// Writes one text record under the number of its label point, which is how the PAID field of that
// point finds it.
Status wr_atxt_rec(OutputModule& module, std::int64_t number, std::string_view subclass,
                   const Annotation& annotation) {
  const auto is_set = [](std::int16_t flag) { return flag != 0; };
  const auto& flags = annotation.placements;
  // The justification is the index of the first flag that is set: flags 0, 0, 1 give 2. With no
  // flag set it is the number of flags, and word_for falls back to the first word if the list has
  // none at that index.
  const auto placement = std::ranges::find_if(flags, is_set) - flags.begin();

  std::string skips;
  // The count comes with the annotation and may be out of range; first() below requires one from 0
  // to max_parts.
  const auto part_count =
      std::clamp<std::ptrdiff_t>(annotation.part_count, 0, Annotation::max_parts);
  for (const std::int16_t start : std::span(annotation.part_starts).first(part_count)) {
    fmt::format_to(std::back_inserter(skips), "{} ", start);
  }
  // A point (1.5, 2) becomes "1.500 2.000" with two spaces behind it; an annotation without arrow
  // points leaves the text empty.
  std::string arrow;
  for (const Point& point : annotation.arrow) {
    // The points go out as text, which takes any number, so a damaged one is refused here.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      NONFTL(" Annotation %1% of %2% has an arrow point that is not a number.", annotation.id,
             subclass);
      // The record is begun further down, so a refusal here leaves none half written.
      return Status::failed;
    }
    fmt::format_to(std::back_inserter(arrow), "{:.3f} {:.3f}  ", point.x, point.y);
  }

  const auto size = [](double value) { return Decimals{value, size_decimals}; };
  return module.record(number, {"wr_atxt_rec"})
      .field("ATPR", text_module, number)
      .field("ATTP", annotation.text, subclass, size(annotation.offset_x),
             size(annotation.offset_y), size(annotation.height), size(annotation.gap),
             annotation.symbol, annotation.level,
             word_for(layouts::alignment_words, annotation.alignment),
             word_for(layouts::justification_words, placement), skips, arrow)
      .end();
}

/// The modules of one subclass, each of which it may lack.
struct SubclassModules {
  std::optional<ObjectModules> composite;
  std::optional<FeatureTable> table;
  std::optional<OutputModule> attributes;  // whenever there is a table
};

// Takes the subclasses through write_subclass and then needs one call of finish, which closes the
// shared pair. It keeps a reference to the job, which must outlive it.
class AnnotationWriter {
 public:
  AnnotationWriter(ExportJob& job, ObjectModules labels, bool makes_composites)
      : job_(job), labels_(std::move(labels)), makes_composites_(makes_composites) {}

  Status write_subclass(const Subclass& subclass) {
    INFORM("          %1%  ", subclass.name.empty() ? "<blank>" : subclass.name);
    SubclassModules own;
    if (begin_composite(subclass, own) != Status::ok ||
        begin_attributes(subclass, own) != Status::ok) {
      return Status::failed;
    }
    const auto file = ANNOPN(job_.cover, subclass.name);
    for (const auto& [number, annotation] : records(*file)) {
      // The number runs on across subclasses, because they share NL01. After a subclass with 10
      // annotations, the first of the next gets label 11, whatever its id. It is taken before any
      // of the records are written, so that all of them agree on it.
      const std::int64_t label = labels_.objects().record_count() + 1;
      if (write_own_records(own, label, subclass.name, annotation) != Status::ok ||
          wr_nl01_rec(own, label, annotation) != Status::ok ||
          wr_atxt_rec(*labels_.attributes(), label, subclass.name, annotation) != Status::ok) {
        return Status::failed;
      }
    }
    if (finish_attributes(own) != Status::ok) return Status::failed;
    return own.composite ? own.composite->finish({.refers_to = {label_module}}) : Status::ok;
  }

  Status finish() {
    return labels_.finish({.address_count = address_count_, .attribute_aggregate = {}});
  }

 private:
  /// A subclass for which no composite name is left has none, and its label points refer to none.
  Status begin_composite(const Subclass& subclass, SubclassModules& own) {
    if (!makes_composites_ || subclass.composite.empty()) return Status::ok;
    // A composite does not itself belong to a composite, so its map goes without the reference
    // that label points carry.
    ConvMap map = object_map(layouts::composite, false);
    map.leave_out("CPID");
    constexpr WriteTexts texts{.routine = "exp_nl01",
                               .exists = " Composite module already exist: %1% ",
                               .cannot_create = " %1%: Error on beg123file (FFnn).",
                               .close_failed = " %1%: FFnn error on end123file."};
    auto composite =
        ObjectModules::create(job_, {subclass.composite, std::move(map), texts, subclass.name});
    if (!composite) return Status::failed;
    own.composite = *std::move(composite);
    return Status::ok;
  }

  Status begin_attributes(const Subclass& subclass, SubclassModules& own) {
    if (!subclass.has_table) return Status::ok;
    FeatureTable table(job_.cover, FeatureClass::annotation, subclass.name);
    // An empty table leaves both members unset, so the subclass is written as if it had no table
    // and its label points get no ATID.
    if (table.empty()) {
      INFORM(" Empty TAT, not exported");
      return Status::ok;
    }
    const auto name =
        job_.transfer.module_names.get_next_mod_name(ModuleKind::attribute_primary, "AT");
    if (!name) return Status::failed;
    auto module = OutputModule::create(job_.transfer, *name,
                                       cc_text_xrefmap(table.as_module(job_, *name), subclass.name),
                                       {.routine = "exp_nl01",
                                        .exists = " Attribute module already exist: %1% ",
                                        .close_failed = " %1%: ATnn error on end123file."});
    if (!module) return Status::failed;
    // Both are set together, after the last step that can fail; the later methods rely on finding
    // either both or neither.
    own.table = std::move(table);
    own.attributes = *std::move(module);
    return Status::ok;
  }

  Status finish_attributes(SubclassModules& own) {
    if (!own.table || !own.attributes) return Status::ok;
    if (own.attributes->close() != Status::ok) return Status::failed;
    // The changes below go into this copy, which is what the job lists; the reference then links
    // the label points to the module.
    ModuleEntry entry = own.attributes->entry();
    entry.comment = own.table->name().name;
    entry.theme = "ANNO";
    entry.aggregate = "";
    job_.list_attributes(entry);
    add_reference(job_, label_module, {entry.name, entry.type});
    return Status::ok;
  }

  static Status write_own_records(SubclassModules& own, std::int64_t label,
                                  std::string_view subclass, const Annotation& annotation) {
    if (own.table && own.attributes) {
      // The annotation's id serves as the row number in the table. A row that carries another
      // number is merely reported, and is still written under the annotation's id, since ATID
      // refers to that.
      if (!own.table->read(annotation.id)) {
        INFORM(" EOF in ATnn");
        NONFTL(" Record %1% of %2%, the attributes of annotation %1% of %3%, cannot be read.",
               annotation.id, own.table->name().name, subclass);
        return Status::failed;
      }
      if (own.table->own_number() != annotation.id) INFORM(" exp_txt: tat_rcid != anno_id ");
      if (wr_ap_rec(*own.attributes, annotation.id, own.table->row()) != Status::ok) {
        return Status::failed;
      }
    }
    if (!own.composite) return Status::ok;
    // A composite record has the annotation's id and a single member, its label point: annotation
    // 1 with label 11 gives composite 1 with member 11 of NL01.
    const auto members = std::to_array<std::int32_t>({static_cast<std::int32_t>(label)});
    return wr_ff_rec(own.composite->objects(), {annotation.id, {}, label_module.name, members});
  }

  // Writes the label point with its references to the attribute, composite and text records, whose
  // numbers must match those used by write_own_records and wr_atxt_rec.
  Status wr_nl01_rec(SubclassModules& own, std::int64_t label, const Annotation& annotation) {
    // SADR needs a first point, so an annotation without points is an error and is not skipped.
    if (annotation.points.empty()) {
      NONFTL(" Annotation %1% has no points.", annotation.id);
      return Status::failed;
    }
    if (job_.settings.encode(annotation.points, addresses_) != Status::ok) return Status::failed;
    // This counts points, not numbers. Three points encode to six numbers: two go to SADR, four to
    // OSAD, and the count grows by 3.
    address_count_ += std::ssize(annotation.points);

    RecordWriter record = labels_.objects().record(label, {"wr_nl01_rec"});
    record.field("PNTS", label_module.name, label, "NL");
    record.addresses("SADR", std::span(addresses_).first(2));
    if (own.attributes) record.field("ATID", own.attributes->name(), annotation.id);
    if (own.composite) record.field("CPID", own.composite->objects().name(), annotation.id);
    if (annotation.points.size() > 1) record.addresses("OSAD", std::span(addresses_).subspan(2));
    return record.field("PAID", text_module, label, "TEXT").end();
  }

  ExportJob& job_;
  ObjectModules labels_;  // NL01 and ATXT
  bool makes_composites_;
  std::vector<std::int32_t> addresses_;
  std::int64_t address_count_ = 0;
};

/// The subclasses that have annotation and are not ignored.
Result<std::vector<Subclass>> survey(const ExportJob& job, std::span<const Subclass> subclasses) {
  std::vector<Subclass> wanted;
  for (const Subclass& subclass : subclasses) {
    // Asked before the file is opened, so an ignored subclass that cannot be read does not stop
    // the export.
    if (class_ignored(job.control, FeatureClass::annotation, subclass.name)) continue;
    const auto file = ANNOPN(job.cover, subclass.name);
    if (!file) {
      NONFTL(" Unable to open annotation subclass <%1%>.", subclass.name);
      report_unreadable(job.cover, CoverageFile::annotation, subclass.name);
      return Status::failed;
    }
    if (ANNREC(*file) > 0) wanted.push_back(subclass);
  }
  return wanted;
}

}  // namespace

Status exp_nl01(ExportJob& job, std::span<const Subclass> subclasses) {
  const auto wanted = survey(job, subclasses);
  if (!wanted) return Status::failed;
  if (wanted->empty()) return Status::ok;
  // One map serves the whole NL01 module, so a single subclass with a table is enough to set this,
  // even if that table later proves empty.
  const bool has_tables = std::ranges::any_of(*wanted, &Subclass::has_table);
  // Composites tell the subclasses apart within NL01, so one subclass needs none. Of three
  // subclasses, one ignored and one without annotation, a single one remains, and CPID is left out
  // of the map.
  const bool makes_composites = wanted->size() > 1;
  announce("Label Point module(NL)", has_tables);

  ModulePlan labels{std::string(label_module.name),
                    object_map(layouts::label_point, has_tables),
                    {.routine = "exp_nl01", .close_failed = " %1%: NL error on end123file."}};
  if (!makes_composites) labels.map.leave_out("CPID");
  ModulePlan texts{std::string(text_module),
                   cc_bld_labmap(layouts::atxt),
                   {.routine = "exp_text", .close_failed = " exp_nl01: ATXT error on end123file."}};
  job.define_attributes(text_module, texts.map, text_definitions);
  auto modules = ObjectModules::create(job, std::move(labels), std::move(texts));
  if (!modules) return Status::failed;

  AnnotationWriter writer(job, *std::move(modules), makes_composites);
  for (const Subclass& subclass : *wanted) {
    if (writer.write_subclass(subclass) != Status::ok) return Status::failed;
  }
  return writer.finish();
}

}  // namespace zor::sdts
