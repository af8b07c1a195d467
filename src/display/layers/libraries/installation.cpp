/*
 * Adapts the scan, name and cross-tile routines of the map libraries to the signatures of one
 * `LibraryCalls` table. Where a routine answers with an enum or a struct, a small function turns
 * it into the form the table holds; where the signatures already fit, a lambda without captures
 * forwards the call. `scan_calls` builds the scan and name entries, and `install_map_libraries`
 * adds the cross-tile entries to the same table before handing it over. No state is kept here:
 * scans and channels live behind the routines called.
 */
#include "display/layers/libraries/installation.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "display/layers/libraries/cross_tile_indexes.h"
#include "display/layers/libraries/library_names.h"
#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_table.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::layers {
namespace {

// The calls below are qualified: the runtime's forwarders of the same names are in view here.

LibraryName parse(std::string_view name) {
  // With messages on, `LIBPRS` itself reports a library or layer that it cannot find, so a caller
  // of this entry need not word its own message. The slot is 0 unless the status is that of a
  // layer.
  ParsedName parsed = layers::LIBPRS(name, Messages::on);
  return {static_cast<std::int32_t>(parsed.status), parsed.slot, std::move(parsed.database),
          std::move(parsed.library), std::move(parsed.layer)};
}

// Only `no_library_layer` becomes `coverage`; a scan that failed to start is answered as `layer`
// too. The `scan_status` entry runs the same `LIBSTA` and gives its status as a number, for
// callers that must tell these apart.
LibraryNameKind start_scan(std::string_view name) {
  return layers::LIBSTA(name) == ScanStatus::no_library_layer ? LibraryNameKind::coverage
                                                              : LibraryNameKind::layer;
}

LibraryNameKind full_name(std::string_view name, std::string& full) {
  FullName found = layers::LIBFUL(name);
  // `LIBFUL` leaves the name empty for a coverage, so the caller's own name is given back. A name
  // that does not resolve ends as `layer` with `full` empty.
  if (found.status == NameStatus::no_library_layer) {
    full = name;
    return LibraryNameKind::coverage;
  }
  full = std::move(found.name);
  return LibraryNameKind::layer;
}

LibraryTemplate template_path(std::string_view name) {
  TemplatePath found = layers::LIBTPL(name);
  return {found.status, std::move(found.path)};
}

std::int32_t cti_open(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
                      std::string_view item, std::int32_t access) {
  // One number carries both answers: status -1 gives -1, while status 0 with channel 3 gives 3,
  // the number to pass to the other cross-tile entries.
  const auto opened = layers::CTIOPN(layer, feature_class, subclass, item, access);
  return opened.status < 0 ? opened.status : opened.channel;
}

std::int32_t cti_next(std::int32_t channel, CtiEntry& entry) {
  // `entry_answer` turns status 0 into 1, keeps -1 and turns -2 and below into 0, so a loop runs
  // on while the answer is 1.
  return layers::entry_answer(layers::CTINEXT(channel, entry));
}

std::int32_t cti_next_ms(std::int32_t channel, CtiEntry& entry) {
  return layers::entry_answer(layers::CTINEXTMS(channel, entry));
}

LibraryCalls scan_calls() {
  // Designated initialisers must stand in the order in which `LibraryCalls` declares its fields,
  // so a new entry goes where the struct has it.
  return {
      .parse = parse,
      .location = [](std::string_view library) { return layers::LIBLOC(library); },
      .start_scan = start_scan,
      .full_name = full_name,
      .kind =
          [](std::string_view name) { return static_cast<std::int32_t>(layers::LIBKIND(name)); },
      .template_path = template_path,
      .scan_status =
          [](std::string_view name) { return static_cast<std::int32_t>(layers::LIBSTA(name)); },
      .next_tile =
          [](bool every_bitmap_tile, bool every_tile, std::string& path) {
            return layers::libnxt2C(every_bitmap_tile, every_tile, path);
          },
      .end_scan = [] { layers::LIBEND(); },
      .in_selection = [] { return layers::QLIBSL(); },
      .value = [](std::int32_t option, std::string& text) { return layers::libvalC(option, text); },
      .value2 = [](std::int32_t option, std::int32_t slot,
                   std::string& text) { return layers::libval2C(option, slot, text); },
      .select_box = [](const std::array<double, 4>& box) { layers::LIBBXS(box); },
      .select_bitmap = [](Bitmap tiles) { layers::LIBUBM(tiles); },
      .positions_to_ids = [](Bitmap positions) { return layers::LIBT2I(positions); },
      .select_expression =
          [](std::string_view expression, FeatureClass feature_class, std::string_view subclass) {
            return layers::LIBEQS(expression, feature_class, subclass);
          },
      .select_keys =
          [](FeatureClass feature_class, std::string_view subclass, std::string_view item,
             TableHandle keys, std::string_view key_item, Bitmap chosen) {
            return layers::LIBKYS(feature_class, subclass, item, keys, key_item, chosen);
          },
      .map_extent = [] { layers::LIBMAPE(); },
      .initialise = [] { layers::LIBINI(); },
      .finish = [] { layers::LIBFIN(); },
      .class_exists =
          [](std::string_view name, FeatureClass feature_class, std::string_view subclass) {
            // The answer is a number and not a truth value: `LFCEXI` gives -1 when the name does
            // not resolve, which a plain test for nonzero would take for a yes.
            return layers::LFCEXI(name, feature_class, subclass);
          },
      .hidden_on = [] { layers::HIDON(); },
      .hidden_off = [] { layers::HIDOFF(); },
      .hidden = [](std::int32_t identifier) { return layers::HIDCHK(identifier); },
      .hidden_info = [](std::int32_t code) { return layers::HIDINF(code); },
  };
}

}  // namespace

void install_map_libraries() {
  LibraryCalls calls = scan_calls();
  calls.cti_exists = [](std::string_view layer, FeatureClass feature_class,
                        std::string_view subclass, std::string_view item) {
    return layers::CTIEXI(layer, feature_class, subclass, item);
  };
  calls.cti_open = cti_open;
  calls.cti_close = [](std::int32_t channel) { layers::CTICLS(channel); };
  calls.cti_top = [](std::int32_t channel) { return layers::CTITOP(channel); };
  calls.cti_seek = [](std::int32_t channel, double key, std::string_view text, std::int32_t kind) {
    return layers::CTISEEK(channel, key, text, kind);
  };
  calls.cti_next = cti_next;
  calls.cti_top_ms = [](std::int32_t channel) { return layers::CTITOPMS(channel); };
  calls.cti_seek_ms = [](std::int32_t channel, double key, std::string_view text,
                         std::int32_t kind) { return layers::CTISEEKMS(channel, key, text, kind); };
  calls.cti_next_ms = cti_next_ms;
  // `CTIFORCEMS` has several forms under one name; the arguments in each lambda pick the one that
  // runs, here the form without a tile number.
  calls.cti_force_ms = [](std::int32_t channel, std::string_view coverage) {
    return layers::CTIFORCEMS(channel, coverage);
  };
  calls.cti_force_tile_ms = [](std::int32_t channel, std::int32_t tile, std::string_view coverage,
                               std::span<const KeyedSlot>& entries) {
    return layers::CTIFORCEMS(channel, tile, coverage, entries);
  };
  calls.cti_records_ms = [](std::int32_t channel) { return layers::CTINRECSMS(channel); };
  calls.cti_entries = [](std::int32_t channel) { return layers::CTIENTRIES(channel); };
  calls.cti_opening = [](std::int32_t channel) { return layers::CTIOPENING(channel); };
  // Comes last, so that the table handed over already holds the cross-tile entries assigned above.
  install_library_calls(calls);
}

}  // namespace zor::layers
