/*
 * Reads the catalogue modules of a transfer into its list of modules, and the cross references
 * into theirs. `rd_stat` runs the readers in order: STAT makes the entries and gives their record
 * counts, then CATD and CATS look entries up by name, fill in more and add those that are missing.
 * The counts from STAT are used as soon as they are known, since the functions that open a module
 * pass them on to its `InputModule`, which then fails at an early end. The remaining functions
 * serve modules that are looked up or opened once the catalogue is there.
 */
#include "app/sdtsbridge/transfer/catalog.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr std::string_view bad_catalog_ddr = " Error Reading DDR %1%. ";

/// The subfields of one field of a record.
struct FieldValues {
  [[nodiscard]] bool has(std::string_view label) const {
    return record.find(tag, label).has_value();
  }
  [[nodiscard]] std::string text(std::string_view label) const {
    return std::string(trim_right(text_of(record, tag, label)));
  }
  // A subfield without an integer value counts as 0, so callers cannot tell it from a 0 that was
  // written.
  [[nodiscard]] std::int64_t integer(std::string_view label) const {
    return integer_of(record, tag, label).value_or(0);
  }

  // Held by reference, so a `FieldValues` must not outlive the record that `next` handed out.
  const iso8211::Record& record;
  std::string_view tag;
};

/// Whether a catalogue's name of a module is written in the characters that names are.
bool names_a_module(std::string_view name) {
  // Takes printable ASCII without blanks. Bytes above 0x7f fail whether char is signed or not: as
  // negative values they fail the first comparison, as positive ones the second.
  return !name.empty() && std::ranges::all_of(name, [](char c) { return c > ' ' && c < '\x7f'; });
}

/// Hands `use` each record with the module name that its subfield `name_label` gives.
template <class Use>
CatalogStatus for_each_record(InputModule& module, const ModuleLayout& layout,
                              std::string_view name_label, std::string_view routine, Use use) {
  // Stops at the first record without a usable name. The records before it have been handed to
  // `use` already, so a failed read leaves the list partly filled.
  while (const iso8211::Record* record = module.next()) {
    const FieldValues values{*record, layout.type()};
    std::string name = values.text(name_label);
    if (!names_a_module(name)) {
      // The debug form puts the name in quotes and escapes control characters, so that a damaged
      // name can be seen in the message.
      NONFTL(" %1%: Record %2% of %3% names no module: %4%", routine, module.records_read(),
             module.path(), fmt::format("{:?}", name));
      return CatalogStatus::failed;
    }
    use(values, std::move(name));
  }
  // `next` gives null at the end and on an error alike, so the module has to be asked which it
  // was.
  return module.failed() ? CatalogStatus::failed : CatalogStatus::ok;
}

ModuleEntry& add_described(ModuleList& modules, std::string name, std::string description,
                           std::string_view routine) {
  ModuleEntry& entry = modules.new_mod_entry(std::move(name));
  entry.description = std::move(description);
  if (const auto type = get_mod_type(entry.name, entry.description)) {
    entry.type = *type;
  } else {
    // The entry stays in the list, with the type that `new_mod_entry` gave it.
    NONFTL(" %1%: Fail to get module's type for <%2%> <%3%> ", routine, entry.name,
           entry.description);
  }
  return entry;
}

/// STAT may give a field tag in place of the description.
std::string described_type(std::string referred) {
  // Any text of four characters is taken for a tag, except LINE in upper or lower case, which is
  // kept as a description.
  const bool is_tag = referred.size() == 4 && !equal_ignoring_case(referred, "LINE");
  if (is_tag) return std::string(get_label_name(referred));
  return referred;
}

CatalogStatus read_statistics(Transfer& transfer, CatalogUse use) {
  const bool optional = use == CatalogUse::describe_master;
  auto module =
      open_mod_by_name(transfer, "STAT",
                       {"rd_stat", optional ? "" : " Error opening transfer statistics module.",
                        bad_catalog_ddr, " rd_stat: Error on end123file STAT."});
  if (!module) {
    // Only a STAT that cannot be opened is excused. One that opens and then proves bad fails the
    // read, even for a master directory.
    const bool excused = optional && module.error() == OpenStatus::cannot_open;
    return excused ? CatalogStatus::ok : CatalogStatus::failed;
  }
  const CatalogStatus read = for_each_record(
      *module, layouts::stat, "MNRF", "rd_stat", [&](const FieldValues& stat, std::string name) {
        ModuleEntry& entry = add_described(transfer.modules, std::move(name),
                                           described_type(stat.text("MNTF")), "rd_stat");
        entry.record_count = stat.integer("NREC");
        entry.address_count = stat.integer("NSAD");
      });
  if (read != CatalogStatus::ok) return read;
  // The module counts its own records too, which is known once they are read: the end is read
  // again, against that count.
  expect_listed_records(transfer, "STAT", *module);
  // The record itself is of no interest; the call is made for the error that `failed` then shows.
  static_cast<void>(module->next());
  return module->failed() ? CatalogStatus::failed : CatalogStatus::ok;
}

CatalogStatus rd_catd(Transfer& transfer, CatalogUse use) {
  auto module = open_mod_by_name(
      transfer, use == CatalogUse::describe_master ? "MDIR" : "CATD",
      {"rd_catd", " Error opening transfer catalog/directory module.", bad_catalog_ddr});
  if (!module) return CatalogStatus::failed;

  return for_each_record(*module, layouts::catd, "NAME", "rd_catd",
                         [&](const FieldValues& catd, const std::string& name) {
                           // An entry made from STAT keeps the description and type that it got
                           // there; TYPE is used just for a module that STAT did not list.
                           ModuleEntry* entry = transfer.modules.named(name);
                           if (!entry)
                             entry = &add_described(transfer.modules, name, catd.text("TYPE"),
                                                    "rd_catd");
                           entry->file = catd.text("FILE");
                           entry->record = catd.integer("RECD");
                           entry->external = starts_with_ignoring_case(catd.text("EXTR"), "Y");
                           entry->version = static_cast<int>(catd.integer("MVER"));
                           entry->comment = catd.text("COMT");
                         });
}

CatalogStatus check_layer(const Transfer& transfer) {
  // No layer, or one that starts with a star, names none in particular, so there is nothing to
  // look for.
  if (transfer.layer.empty() || transfer.layer.starts_with('*')) return CatalogStatus::ok;
  std::vector<std::string_view> available;
  std::set<std::string_view> seen;
  for (const ModuleEntry& entry : transfer.modules) {
    if (!entry.aggregate || entry.aggregate->empty()) continue;
    const std::string_view layer = *entry.aggregate;
    // Compared before the filter below, so a layer with a star inside its name can still be
    // matched, though it is not offered in the list.
    if (equal_ignoring_case(layer, transfer.layer)) return CatalogStatus::ok;
    // `seen` drops repeats while `available` keeps the order of the modules. Both hold views into
    // the entries, which stay unchanged here because the transfer is const.
    if (layer.find('*') == layer.npos && seen.insert(layer).second) available.push_back(layer);
  }

  const Location& location = transfer.location;
  INFORM(" SDTS/TVP layer  %1%  does not exist in %2% ", transfer.layer,
         (location.directory.empty() ? "." : location.directory) + '/' + location.prefix);
  if (!available.empty()) INFORM(" Available layers are: ");
  for (const std::string_view layer : available) {
    INFORM("\t %1% ", layer);
  }
  return CatalogStatus::no_such_layer;
}

CatalogStatus rd_cats(Transfer& transfer) {
  auto module = open_mod_by_name(
      transfer, "CATS",
      {"rd_cats", " Error opening transfer catalog/spatial domain module.", bad_catalog_ddr});
  if (!module) return CatalogStatus::failed;

  const CatalogStatus read = for_each_record(
      *module, layouts::cats, "NAME", "rd_cats",
      [&](const FieldValues& cats, const std::string& name) {
        ModuleEntry* entry = transfer.modules.named(name);
        if (!entry) {
          entry = &add_described(transfer.modules, name, cats.text("TYPE"), "rd_cats");
          // CATD gave no file for this module, so the name comes from the rule for file names, in
          // lower case.
          entry->file = lower(mod_file_name(transfer, name).name);
        }
        // DOMN is taken whenever the record has it, even if blank; MAP is read only in its
        // absence.
        entry->map = cats.text(cats.has("DOMN") ? "DOMN" : "MAP");
        entry->theme = cats.text("THEM");
        entry->aggregate = cats.text("AGOB");
        entry->aggregate_type = cats.text("AGTP");
        entry->domain_comment = cats.text("COMT");
      });
  // The layers are known only after the last record, as `check_layer` goes by the `aggregate` of
  // each entry.
  return read == CatalogStatus::ok ? check_layer(transfer) : read;
}

}  // namespace

CatalogStatus rd_stat(Transfer& transfer, CatalogUse use) {
  // Clearing first also means that STAT is opened without a count left from an earlier read.
  transfer.modules.clear();
  CatalogStatus status = read_statistics(transfer, use);
  if (status == CatalogStatus::ok) status = rd_catd(transfer, use);
  if (status == CatalogStatus::ok && use != CatalogUse::describe_master) status = rd_cats(transfer);
  return status;
}

Status rd_catx(Transfer& transfer) {
  const LocatedModule located = find_catd_file(transfer, "CATX");
  // A transfer that does not list CATX is in order and simply has no cross references.
  if (located.entry == nullptr) return Status::ok;
  auto module = open_module(located, {"rd_catx"});
  if (!module) return Status::failed;

  // A module without records skips the loop and gets the message about its name.
  bool well_named = !module->at_end();
  while (const iso8211::Record* record = module->next()) {
    const FieldValues catx{*record, layouts::catx.type()};
    well_named = catx.text("MODN") == "CATX";
    // The rows before the misnamed record are kept, and the status below depends on read errors
    // alone.
    if (!well_named) break;
    transfer.cross_references.append({catx.text("NAM1"), catx.text("TYP1"), catx.text("NAM2"),
                                      catx.text("TYP2"), catx.text("COMT")});
  }
  if (!well_named) INFORM(" rd_catx: Invalid module name.");
  return status_of(!module->failed());
}

Status read_only_record(const LocatedModule& module, const ModuleLayout& layout,
                        std::string_view name, const ReadTexts& texts, std::string_view wrong_name,
                        const std::function<void(const iso8211::Record&)>& use) {
  auto input = open_module(module, texts);
  if (!input) return Status::failed;
  const iso8211::Record* record = input->next();
  // Has to come before the name test, because `record` is null after an error as well as in an
  // empty module.
  if (input->failed()) return Status::failed;

  // An empty module has an empty name here. It is reported as misnamed if `wrong_name` is given
  // and passed over silently if not; both return ok, so a caller that needs the record must note
  // whether `use` ran.
  const std::string own_name = record ? FieldValues{*record, layout.type()}.text("MODN") : "";
  if (!wrong_name.empty() && own_name != name) {
    INFORM(wrong_name, texts.routine, own_name);
  } else if (record != nullptr) {
    use(*record);
    if (!input->at_end()) INFORM(" More than one records in %1% module.", name);
  }
  return Status::ok;
}

void expect_listed_records(const Transfer& transfer, std::string_view name, InputModule& opened) {
  // A module that the list does not hold gets no count to meet.
  if (const ModuleEntry* entry = transfer.modules.named(name)) {
    opened.expect_records(entry->record_count);
  }
}

Result<InputModule, OpenStatus> open_mod_by_name(const Transfer& transfer, std::string_view module,
                                                 const ReadTexts& texts) {
  auto opened = InputModule::open(mod_file_name(transfer, module).path, texts);
  if (opened) expect_listed_records(transfer, module, *opened);
  return opened;
}

Result<InputModule, OpenStatus> open_module(const LocatedModule& module, const ReadTexts& texts,
                                            std::span<const NeededSubfield> needed) {
  if (module) {
    auto opened = InputModule::open(module.path, texts, needed);
    // A module can be located without a catalogue entry, and then there is no count to pass on.
    if (opened && module.entry != nullptr) opened->expect_records(module.entry->record_count);
    return opened;
  }
  // An empty text keeps this silent, as `rd_catx` does by giving only its routine name. The status
  // is the one that `rd_stat` uses for a file that will not open.
  if (!texts.cannot_open.empty()) NONFTL(texts.cannot_open, module.shown);
  return OpenStatus::cannot_open;
}

}  // namespace zor::sdts
