/*
 * Resolves a name written with periods to a library slot and a layer, and derives from that the
 * full name, the kind of the name and whether a feature class exists. `LIBPRS` does the work: it
 * splits the name, finds the slot of a given library, looks the layer up in the name index and,
 * only when that fails, asks whether a coverage or table has the name. The other routines build on
 * it, while `LIBTPL` goes through a scan that it starts and ends itself. Slots count from 1, and 0
 * stands for none.
 */
#include "display/layers/libraries/library_names.h"

#include <optional>

#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_state.h"
#include "display/layers/libraries/library_table.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/table_specification.h"

namespace zor::layers {
namespace {

constexpr std::size_t name_width = 128;
constexpr std::size_t full_layer_width = 32;

/// The parts of a name with at least one period, the leading one dropped.
struct NameParts {
  std::string database;
  std::string library;
  std::string layer;
};

// The body "towns" is a layer alone, "usa.towns" gives library USA and layer TOWNS, and
// "db.usa.towns" adds database DB. Periods after the second stay in the layer.
NameParts split_name(std::string_view body) {
  const auto first = body.find('.');
  if (first == std::string_view::npos) return {{}, {}, upper(body)};
  const auto second = body.find('.', first + 1);
  if (second == std::string_view::npos) {
    return {{}, upper(body.substr(0, first)), upper(body.substr(first + 1))};
  }
  return {upper(body.substr(0, first)), upper(body.substr(first + 1, second - first - 1)),
          upper(body.substr(second + 1))};
}

bool is_plain_library(const LibrarySlot& slot) { return !slot.tiled; }

/// The slot a given library names, or the message why none does.
std::int32_t slot_of_library(ParsedName& parsed, std::string& message) {
  // The first pass wants an exact match: a tiled library must agree on the database too, whereas a
  // plain one is taken whatever database was named. The lowest slot wins.
  for (std::int32_t number = 1; number <= library_slots; ++number) {
    const LibrarySlot& slot = library_slot(number);
    if (slot.is_set && trim_right(slot.name) == parsed.library &&
        (is_plain_library(slot) || slot.database == parsed.database)) {
      return number;
    }
  }
  // The second pass goes by the library's name alone. If USA is set in slots 2 and 5 under two
  // databases, "usa.towns" matches neither above, and a count of 2 makes it not unique.
  std::int32_t named = 0;
  std::int32_t holder = 0;
  for (std::int32_t number = 1; number <= library_slots; ++number) {
    const LibrarySlot& slot = library_slot(number);
    if (slot.is_set && trim_right(slot.name) == parsed.library) {
      ++named;
      holder = number;
    }
  }
  if (named > 1) {
    message = MESSUB("Library %1% is not unique.", parsed.library);
    return 0;
  }
  // A single holder is accepted only when the name gave no database, and its database is then
  // filled in. A database that was given but differs ends in "not set".
  if (named == 1 && parsed.database.empty()) {
    parsed.database = library_slot(holder).database;
    return holder;
  }
  message = MESSUB("Library %1% not set.", parsed.library);
  return 0;
}

/// The set slots that hold the layer, lowest first.
std::vector<std::int32_t> slots_holding(std::string_view layer) {
  std::vector<std::int32_t> holders;
  auto slots = BITCRE();
  if (!slots || MTMAP(*library_state().name_index, layer_key(layer), 1, *slots) != Status::ok) {
    // A failed lookup looks like a layer that no slot holds, so `LIBPRS` reports it as not found.
    return holders;
  }
  for (auto n = BITNXT(*slots, 1); n != 0 && n <= library_slots; n = BITNXT(*slots, n + 1))
    holders.push_back(n);
  return holders;
}

/// Whether a coverage or table of the name exists, which makes it no library layer.
bool names_a_dataset(std::string_view name) {
  if (CEXIST(name)) return true;
  return DABEXF(DABPTH(name)) != TableExistence::none;
}

/// The layer's entry in the library's "layers" table.
std::optional<LibraryLayer> layer_entry(const LibrarySlot& slot, std::string_view layer) {
  const std::array names{std::string(layer)};
  auto scan = MLLSTA(slot.location, names);
  if (!scan) return std::nullopt;
  auto entry = MLLNXT(*scan);
  // Ended before the result is looked at, so the scan is closed whether or not an entry came.
  MLLEND(*scan);
  return entry;
}

}  // namespace

ParsedName LIBPRS(std::string_view name, Messages messages) {
  ParsedName parsed;
  name = trim_right(name.substr(0, std::min(name.size(), name_width)));
  // These names leave before any lookup and without a message. A layer given without its library
  // therefore needs a leading period, as in ".towns", which is dropped for the split below.
  if (name.find('.') == std::string_view::npos || name.starts_with("..") || EFILE(name) != name) {
    return parsed;
  }
  std::string message;
  const NameParts parts = split_name(name.starts_with('.') ? name.substr(1) : name);
  parsed.database = parts.database;
  parsed.library = parts.library;
  parsed.layer = parts.layer;
  const bool library_given = !parsed.library.empty();
  std::int32_t taken = 0;
  if (library_given) {
    taken = slot_of_library(parsed, message);
    if (taken == 0) parsed.status = NameStatus::library_not_set;
  }
  if (!library_given || taken != 0) {
    std::vector<std::int32_t> holders = slots_holding(parsed.layer);
    // A given library narrows the holders to its own slot: {2, 5} with slot 5 taken leaves {5}. So
    // `layer_not_unique` can arise only when no library was given.
    if (library_given) {
      holders = std::ranges::find(holders, taken) != holders.end() ? std::vector{taken}
                                                                   : std::vector<std::int32_t>{};
    }
    if (holders.empty()) {
      message = MESSUB("Layer %1% not found.", parsed.layer);
      parsed.status = NameStatus::layer_not_found;
    } else if (holders.size() > 1) {
      message = MESSUB("Layer %1% is not unique!", parsed.layer);
      parsed.status = NameStatus::layer_not_unique;
    } else {
      const LibrarySlot& slot = library_slot(holders.front());
      parsed.slot = holders.front();
      parsed.library = slot.name;
      parsed.database = slot.tiled ? slot.database : parsed.database;
      parsed.status = NameStatus::layer;
      return parsed;
    }
  }
  // The managed database of this system registers no names, so its step answers nothing here.
  parsed.slot = 0;
  // Asked only after the library lookup has failed, so a library layer takes precedence over a
  // dataset of the same name. When a dataset exists, the message held back until now is dropped.
  if (names_a_dataset(name)) {
    parsed.status = NameStatus::no_library_layer;
    return parsed;
  }
  if (messages == Messages::on && !message.empty()) NONFTL("%1%", message);
  return parsed;
}

ParsedName LIBPLY(std::string_view name) { return LIBPRS(name, Messages::on); }

ParsedName LIBPQL(std::string_view name) {
  ParsedName parsed = LIBPLY(name);
  // Database DB and library USA give "DB.USA" in the library field; the database field stays
  // filled.
  if (!is_blank(parsed.database)) {
    parsed.library = std::string(trim_right(parsed.database)) + "." + parsed.library;
  }
  return parsed;
}

TemplatePath LIBTPL(std::string_view name) {
  const ScanStatus started = LIBSTA(name);
  if (started != ScanStatus::started) return {static_cast<std::int32_t>(started), {}};
  // A reference into the shared scan, so the path has to be built before `LIBEND` below.
  const auto& scan = library_state().scan;
  const LibrarySlot& slot = library_slot(scan.library);
  TemplatePath path;
  path.path = scan.table < 0 ? MLNAME(slot.location, "", LibraryPart::index)
                             : MLNAME(slot.location, scan.coverage, LibraryPart::member);
  LIBEND();
  return path;
}

NameKind LIBKIND(std::string_view name) {
  // Messages are off because an unresolved name is an ordinary answer here, `unresolved`, and not
  // an error.
  const ParsedName parsed = LIBPRS(name, Messages::off);
  switch (parsed.status) {
    case NameStatus::no_library_layer:
      return tabspec_splitC(name) ? NameKind::managed_table : NameKind::coverage;
    case NameStatus::managed_layer: return NameKind::managed_layer;
    case NameStatus::layer:
      return is_blank(parsed.database) ? NameKind::plain_layer : NameKind::tiled_layer;
    default: return NameKind::unresolved;
  }
}

FullName LIBFUL(std::string_view name) {
  const ParsedName parsed = LIBPLY(name);
  if (parsed.status != NameStatus::layer) return {parsed.status, {}};
  const LibrarySlot& slot = library_slot(parsed.slot);
  std::string layer = parsed.layer.substr(0, std::min(parsed.layer.size(), full_layer_width));
  // Pads the layer to 32 characters: TOWNS in the plain library USA gives ".USA.TOWNS" and 27
  // blanks. A tiled library puts its database, up to the first blank, before the leading period.
  layer.resize(full_layer_width, ' ');
  std::string full = "." + std::string(trim_right(slot.name)) + "." + layer;
  if (slot.tiled) {
    const auto blank = slot.database.find(' ');
    full = slot.database.substr(0, blank) + full;
  }
  return {NameStatus::layer, upper(full)};
}

std::int32_t LFCEXI(std::string_view name, FeatureClass feature_class, std::string_view subclass) {
  const ParsedName parsed = LIBPLY(name);
  if (static_cast<std::int32_t>(parsed.status) < 0) return -1;
  if (parsed.status == NameStatus::no_library_layer) {
    return static_cast<std::int32_t>(CFCEXI(name, feature_class, subclass));
  }
  const LibrarySlot& slot = library_slot(parsed.slot);
  // The index coverage has a fixed place in the library, so this layer is answered without an
  // entry in the "layers" table.
  if (parsed.layer == "INDEX") {
    return static_cast<std::int32_t>(
        CFCEXI(MLNAME(slot.location, "", LibraryPart::index), feature_class, subclass));
  }
  const auto entry = layer_entry(slot, parsed.layer);
  // A layer that the name index knows but the library's table does not list gets the same -1 as an
  // unresolved name.
  if (!entry) return -1;
  // The path is made from the coverage named in the entry, which need not be the layer's own name.
  return static_cast<std::int32_t>(
      CFCEXI(MLNAME(slot.location, entry->coverage, LibraryPart::member), feature_class, subclass));
}

}  // namespace zor::layers
