/*
 * Turns one attribute module into a new feature attribute table, a row at a time as the caller
 * walks its objects. `open` or `of` prepares everything: it opens the module, indexes its records
 * if they are to be found by id, makes the table and links subfields to items. After that the
 * caller repeats `next`, its own settings on `row()`, and `write`, and ends with `finish`. `next`
 * leaves its choice in `current_`, which `write` and `user_id` rely on. Whether `places_` is set
 * tells the by-id way from the in-step one throughout.
 */
#include "app/sdtsbridge/import/own_attributes.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/reader.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/ordering.h"
#include "support/text.h"

namespace zor::sdts {

namespace {

/// What an attribute record of the wrong id is reported with: %1% the attribute module, %2% the
/// object's id of it and %3% its own. The composites' readers name no module.
struct MismatchTexts {
  std::string_view unreadable;
  std::string_view mismatch;
};

MismatchTexts mismatch_texts(FeatureClass feature_class) {
  switch (feature_class) {
    case FeatureClass::arc:
      return {" Read %1%'s ATPR->RCID subfield fail.",
              " Read %1% module and ATID->RCID value mismatch %2% %3%. "};
    case FeatureClass::node:
    case FeatureClass::point:
    case FeatureClass::polygon:
      return {" Read %1%'s ATPR->RCID subfield fail.",
              " Read %1% module, ATID->RCID value mismatch %2% %3%. "};
    default:
      return {" Read AFxx's ATPR->RCID subfield fail.",
              " Read AFxx module, ATID->RCID value mismatch %2% %3%. "};
  }
}

}  // namespace

// Looks the item up on every call; a loop over rows does better to hold one `StandardItem`.
bool put(Record& row, TableHandle table, std::string_view item, double value) {
  return StandardItem(table, item).put(row, value);
}

// An item that the table lacks and a value that does not fit end alike: the same message, false,
// and no exception to handle.
bool StandardItem::put(Record& row, double value) const {
  if (found && row.set(*found, value) == EncodeStatus::ok) return true;
  INFORM(" DABL item %1% encode error. ", name);
  return false;
}

// An empty `cover` stands for the job's coverage. The source name is taken from the point source
// only when the target is the point coverage, so a source "parcels" imported as "copy" gives the
// pair ("PARCELS_ID", "COPY-ID").
AttributeTarget feature_target(const ImportJob& job, FeatureClass feature_class,
                               std::string_view cover) {
  const std::string target = cover.empty() ? job.cover : std::string(cover);
  const bool of_points = !job.point_cover.empty() && target == job.point_cover;
  const SourceCoverage& source = of_points ? job.transfer.point_source : job.transfer.source;
  return {target,
          feature_class,
          "",
          {{upper(source.name) + "_ID", upper(EFILE(target)) + "-ID"}},
          target};
}

// `own_id_` is made from the member `module_`, as the parameter has been moved from by then. This
// depends on `module_` being declared before `own_id_` in the class.
OwnAttributes::OwnAttributes(ImportJob& job, InputModule module, AttributeTarget target)
    : job_(&job),
      module_(std::move(module)),
      target_(std::move(target)),
      own_id_(module_.key("ATPR", "RCID")) {
  // Only the first standard pair supplies the user id, so a target must list the source coverage's
  // id ahead of measures and the like.
  if (!target_.standard.empty())
    user_id_.emplace(module_.key("ATTP", target_.standard.front().first));
}

Result<std::optional<OwnAttributes>> OwnAttributes::open(ImportJob& job, InputModule& objects,
                                                         AttributeTarget target,
                                                         std::string_view own_module) {
  if (!f123_seek_fld(objects.ddr(), "ATID")) return std::optional<OwnAttributes>();
  // The first record is only peeked at: the position is kept and restored below, so that the
  // caller's loop still starts with that record.
  const iso8211::Reader::Position start = objects.reader().position();
  const iso8211::Record* first = objects.next();
  // A damaged first record is reported once, here; going back would forget it and read it again.
  if (objects.failed()) return Status::failed;
  const std::string named = first ? std::string(trim(text_of(*first, "ATID", "MODN"))) : "";
  objects.reader().restore(start);
  // A module without records names no attribute module, nor one whose first record names none.
  if (first == nullptr && own_module.empty()) return std::optional<OwnAttributes>();
  // A first record without a module name is fatal only if the caller named no module either;
  // otherwise `own_module` serves, and it also wins over a name that was read.
  if (first != nullptr && named.empty()) {
    INFORM(" Error reading subfield ATID->MODN from record 1.");
    if (own_module.empty()) return Status::failed;
  }
  Result<OwnAttributes> attributes =
      of(job, std::move(target), own_module.empty() ? std::string_view(named) : own_module);
  if (!attributes) return Status::failed;
  // This key belongs to the objects' module, not the attribute module. Tables made through `of`
  // alone have none, and `referred_id` then searches by field name.
  attributes->referring_id_.emplace(objects.key("ATID", "RCID"));
  return std::optional<OwnAttributes>(*std::move(attributes));
}

Result<OwnAttributes> OwnAttributes::of(ImportJob& job, AttributeTarget target,
                                        std::string_view module, RecordOrder order) {
  auto input = open_module(find_catd_file(job.transfer, module), {"OwnAttributes"});
  if (!input) return Status::failed;
  OwnAttributes attributes(job, *std::move(input), std::move(target));
  // Indexing comes before `define`, so a damaged module is found out before a table is made for
  // it.
  if (order == RecordOrder::by_id && attributes.find_records(module) != Status::ok)
    return Status::failed;
  if (attributes.define(module) != Status::ok) return Status::failed;
  return attributes;
}

Status OwnAttributes::find_records(std::string_view attribute_module) {
  places_.emplace();
  while (true) {
    // Taken before the read, since restoring it must make the following `next` return this same
    // record.
    const iso8211::Reader::Position place = module_.reader().position();
    const iso8211::Record* record = module_.next();
    if (record == nullptr) break;
    // A record without a readable id is reported and left out of the index, so no object can reach
    // it.
    const std::optional<std::int64_t> id = integer_of(*record, own_id_);
    if (!id) {
      INFORM(" Read %1%'s ATPR->RCID subfield fail.", attribute_module);
    } else if (!places_->emplace(*id, place).second) {
      INFORM(" %1% has the record id %2% twice; the first is used.", attribute_module, *id);
    }
  }
  // A null record means the end or damage alike; only `failed` tells them apart.
  if (module_.failed()) return Status::failed;
  module_.rewind();
  return Status::ok;
}

std::optional<std::int64_t> OwnAttributes::referred_id(const iso8211::Record& object) const {
  const std::optional<iso8211::Subfield> referring =
      referring_id_ ? object.find(*referring_id_) : object.find("ATID", "RCID");
  return referring ? integer_of(*referring) : std::nullopt;
}

// In step, `object` is not looked at and the module simply advances. By id, the reader jumps to
// the indexed place, so objects may come in any order and several may share a record. An object
// without a readable id gets null with no message from here.
const iso8211::Record* OwnAttributes::record_of(const iso8211::Record& object) {
  if (!places_) return module_.next();
  const std::optional<std::int64_t> id = referred_id(object);
  const auto found = id ? places_->find(*id) : places_->end();
  if (found == places_->end()) {
    if (id) INFORM(" %1% has no record %2%.", attribute_module_, *id);
    return nullptr;
  }
  module_.reader().restore(found->second);
  return module_.next();
}

Status OwnAttributes::define(std::string_view attribute_module) {
  attribute_module_ = attribute_module;
  map_ = cc_ddr_xrefmap(module_.ddr());
  if (scan_max_data_len(module_, map_) != Status::ok) return Status::failed;
  // The first three entries never become items: the loop below skips what is already ignored and
  // so cannot bring them back. The size test covers a shorter map.
  for (std::size_t i = 0; i < map_.entries.size() && i < 3; ++i)
    map_.entries[i].ignored = true;

  const std::string extension = feature_table_extension(target_.feature_class, target_.subclass);
  // An existing table is refused, not replaced, so this test has to precede `DABCAT`.
  if (DABEAT(target_.cover, target_.feature_class, target_.subclass)) {
    INFORM(" Already exist cover.%1%.", extension);
    return Status::failed;
  }
  table_ = DABCAT(target_.cover, target_.feature_class, target_.subclass);
  if (!table_) {
    INFORM(" Error creating %1% feature attribute table.", extension);
    return Status::failed;
  }

  // Subfields named for a standard item go into it; any other is an attribute like the rest.
  std::vector<std::pair<XrefEntry*, std::string_view>> standard;
  // `standard` keeps pointers into `map_.entries`, so entries must not be added or removed until
  // the last loop over it is done. Matching entries are ignored for now, which keeps
  // `lab2itm_tbldef` from defining items of their own for them.
  for (XrefEntry& entry : map_.entries) {
    if (entry.ignored || entry.label.tag != "ATTP") continue;
    for (const auto& [label, item] : target_.standard) {
      if (!equal_ignoring_case(entry.label.label, label)) continue;
      entry.ignored = true;
      standard.emplace_back(&entry, item);
    }
  }
  const ItemRules rules{.control = &job_->control};
  Result<NamLst> to_index = lab2itm_tbldef(*table_, map_, rules, job_->transfer, module_);
  if (!to_index) return Status::failed;
  to_index_ = *std::move(to_index);
  // Now that the other items are defined, each standard entry is switched on again and pointed at
  // the table's existing item: PARCELS_ID, say, at COPY-ID.
  for (const auto& [entry, item] : standard) {
    entry->ignored = false;
    entry->item = IRDITM(*table_, DABORD(*table_, item));
  }
  // Built last, because it works from the map and the standard entries have their items only now.
  copier_.emplace(module_.ddr(), map_);
  blank_ = DABIBF(*table_);
  row_ = blank_;
  return Status::ok;
}

bool OwnAttributes::next(const iso8211::Record& object) {
  // Starting from the blank keeps values of the previous object out of a row that sets fewer
  // items.
  row_ = blank_;
  current_ = record_of(object);
  // Null has three causes. Damage gives false; so does an in-step module that has run out, after a
  // message. By id it only means that no record was found: the result is true and the row goes on
  // without attributes.
  if (current_ == nullptr) {
    if (module_.failed()) return false;
    if (!places_) {
      NONFTL(" %1% ends before the attribute record of %2% %3%.", module_.path(),
             feature_table_extension(target_.feature_class, target_.subclass),
             referred_id(object).value_or(0));
    }
    return places_.has_value();
  }
  const std::optional<iso8211::Subfield> referring =
      referring_id_ ? object.find(*referring_id_) : object.find("ATID", "RCID");
  const std::optional<iso8211::Subfield> own_subfield = current_->find(own_id_);
  const std::optional<std::int64_t> own = own_subfield ? integer_of(*own_subfield) : std::nullopt;
  // The two ids are mostly spelled alike, and then read alike.
  const bool alike = referring && own_subfield && referring->value == own_subfield->value &&
                     referring->format.type == own_subfield->format.type;
  // When both subfields have the same text and type, the integer already read is reused instead of
  // being converted again.
  const std::optional<std::int64_t> referred =
      alike ? own : (referring ? integer_of(*referring) : std::nullopt);
  const MismatchTexts texts = mismatch_texts(target_.feature_class);
  if (!referred) INFORM(" Error reading subfield ATID->RCID.");
  if (!own) INFORM(texts.unreadable, attribute_module_);
  // Compared only when both ids could be read. If the object names 12 and the record says 13, the
  // message appears and record 13 is still used.
  if (referred && own && *referred != *own) {
    INFORM(texts.mismatch, attribute_module_, *referred, *own);
  }
  return true;
}

Status OwnAttributes::write(std::int32_t number) {
  // The attributes are copied here, after the caller's settings on `row()`, and not in `next`.
  // Without a current record the row is written with just the blank and those settings; a failed
  // copy writes no row.
  if (current_ != nullptr && copier_->copy(*current_, row_) != Status::ok) return Status::failed;
  if (DABPUT(*table_, number, row_) != Status::ok) {
    INFORM(" Error save DABL record %1%. ", number);
    return Status::failed;
  }
  return Status::ok;
}

Status OwnAttributes::finish() {
  // Damage met while reading ends here, before relates are recorded or indexes built.
  if (module_.failed()) return Status::failed;
  static_cast<void>(catx_relput_fat(*job_, target_.relates_cover, target_.feature_class,
                                    target_.subclass, attribute_module_));
  // Needs the table still open. A failed index is reported but does not fail the import; the
  // result is that of closing the table.
  for (const std::string& item : to_index_) {
    if (inxitmC(*table_, item) != Status::ok) NONFTL(" Error building item index");
  }
  return table_.close();
}

}  // namespace zor::sdts
