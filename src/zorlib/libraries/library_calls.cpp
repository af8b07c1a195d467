/*
 * Forwards the map-library routines through one table of function pointers, so that callers need
 * no direct link to the code that carries them out. Each wrapper tests the entry it needs and,
 * where that is unset, gives a fixed answer or does nothing. The fixed answers are chosen to fit
 * the callers' normal paths: names count as coverages, tile loops end at once and index channels
 * stay closed. The display has to call install_library_calls before real answers can come back.
 */
#include "zorlib/libraries/library_calls.h"

namespace zor {
namespace {

// The one table that all the wrappers share. Its entries start as null, which is what selects the
// fixed answers.
LibraryCalls installed;

/// What the channel routines answer while no library is installed: no channel opens.
constexpr std::int32_t no_channel = -1;

}  // namespace

// Copies the whole table over the old one, so the caller's copy need not live on. An entry left
// unset in the new table goes back to its fixed answer, even if it was set before.
void install_library_calls(const LibraryCalls& calls) { installed = calls; }

const LibraryCalls& installed_library_calls() { return installed; }

// A default LibraryName has status 1, no library layer, and not a negative status, which would
// mean a name that failed to resolve.
LibraryName LIBPRS(std::string_view name) {
  return installed.parse ? installed.parse(name) : LibraryName{};
}

std::optional<std::string> LIBLOC(std::string_view library) {
  return installed.location ? installed.location(library) : std::nullopt;
}

LibraryNameKind LIBSTA(std::string_view name) {
  return installed.start_scan ? installed.start_scan(name) : LibraryNameKind::coverage;
}

LibraryNameKind LIBFUL(std::string_view name, std::string& full_name) {
  if (installed.full_name) return installed.full_name(name, full_name);
  // The output is filled here as well, so a caller can go on with `full_name` without looking at
  // the kind.
  full_name = name;
  return LibraryNameKind::coverage;
}

std::int32_t libkindC(std::string_view name) {
  return installed.kind ? installed.kind(name) : static_cast<std::int32_t>(LibraryKind::coverage);
}

LibraryTemplate LIBTPL(std::string_view name) {
  return installed.template_path ? installed.template_path(name) : LibraryTemplate{};
}

// 1 says no library layer, so the caller treats the name as a single coverage and not as a failed
// scan.
std::int32_t libstaC(std::string_view name) {
  return installed.scan_status ? installed.scan_status(name) : 1;
}

std::int32_t libnxt2C(bool every_bitmap_tile, bool every_tile, std::string& path) {
  if (installed.next_tile) return installed.next_tile(every_bitmap_tile, every_tile, path);
  // 1 is the end of the tiles, which stops a caller's loop on its first turn; the path is emptied
  // so that none from an earlier call is left in it.
  path.clear();
  return 1;
}

void libendC() {
  if (installed.end_scan) installed.end_scan();
}

std::int32_t qlibslC() { return installed.in_selection && installed.in_selection() ? 1 : 0; }

std::int32_t libvalC(std::int32_t option, std::string& text) {
  if (installed.value) return installed.value(option, text);
  text.clear();
  return 0;
}

// For callers that want only the number; the text goes into a local string and is dropped.
std::int32_t libvalC(std::int32_t option) {
  std::string text;
  return libvalC(option, text);
}

std::int32_t libval2C(std::int32_t option, std::int32_t slot, std::string& text) {
  if (installed.value2) return installed.value2(option, slot, text);
  text.clear();
  // -1 means no tiling handle. 0 is not used for that here, unlike in libvalC.
  return -1;
}

void libbxsC(const std::array<double, 4>& box) {
  if (installed.select_box) installed.select_box(box);
}

void libubmC(Bitmap tiles) {
  if (installed.select_bitmap) installed.select_bitmap(tiles);
}

// The installed routine returns a bare Bitmap, and wrapping it in Owned passes it to the caller as
// an owned one. Without the routine the result is an empty Owned.
Owned<Bitmap> libt2iC(Bitmap positions) {
  return installed.positions_to_ids ? Owned<Bitmap>{installed.positions_to_ids(positions)}
                                    : Owned<Bitmap>{};
}

std::int32_t libeqsC(std::string_view expression, FeatureClass feature_class,
                     std::string_view subclass) {
  return installed.select_expression
             ? installed.select_expression(expression, feature_class, subclass)
             : -1;
}

std::int32_t libkysC(FeatureClass feature_class, std::string_view subclass, std::string_view item,
                     TableHandle keys, std::string_view key_item, Bitmap chosen) {
  return installed.select_keys
             ? installed.select_keys(feature_class, subclass, item, keys, key_item, chosen)
             : -1;
}

void libmapeC() {
  if (installed.map_extent) installed.map_extent();
}

void libiniC() {
  if (installed.initialise) installed.initialise();
}

void libfinC() {
  if (installed.finish) installed.finish();
}

std::int32_t lfcexiC(std::string_view name, FeatureClass feature_class, std::string_view subclass) {
  return installed.class_exists ? installed.class_exists(name, feature_class, subclass) : -1;
}

void hidonC() {
  if (installed.hidden_on) installed.hidden_on();
}

void hidoffC() {
  if (installed.hidden_off) installed.hidden_off();
}

// The null test comes first and cuts the expression short, so no feature counts as hidden while
// the entry is unset.
bool HIDCHK(std::int32_t identifier) { return installed.hidden && installed.hidden(identifier); }

std::int32_t HIDINF(std::int32_t code) {
  return installed.hidden_info ? installed.hidden_info(code) : 0;
}

std::int32_t ctiexiC(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
                     std::string_view item) {
  return installed.cti_exists ? installed.cti_exists(layer, feature_class, subclass, item) : 0;
}

// The fixed answer is negative, as a failed opening is, so one test for a value below 0 covers
// both cases.
std::int32_t ctiopnC(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
                     std::string_view item, std::int32_t access) {
  return installed.cti_open ? installed.cti_open(layer, feature_class, subclass, item, access)
                            : no_channel;
}

void cticlsC(std::int32_t channel) {
  if (installed.cti_close) installed.cti_close(channel);
}

std::int32_t ctitopC(std::int32_t channel) {
  return installed.cti_top ? installed.cti_top(channel) : no_channel;
}

// -2 and not -1: -1 would tell the caller that the index was searched and the key is absent.
std::int32_t ctiseekC(std::int32_t channel, double key, std::string_view text, std::int32_t kind) {
  return installed.cti_seek ? installed.cti_seek(channel, key, text, kind) : -2;
}

// 0 reports a failure, where -1 would claim a proper end of the entries. A loop that runs while
// the answer is 1 stops either way, and `entry` is left as it was.
std::int32_t ctinextC(std::int32_t channel, CtiEntry& entry) {
  return installed.cti_next ? installed.cti_next(channel, entry) : 0;
}

std::int32_t ctitopmsC(std::int32_t channel) {
  return installed.cti_top_ms ? installed.cti_top_ms(channel) : no_channel;
}

std::int32_t ctiseekmsC(std::int32_t channel, double key, std::string_view text,
                        std::int32_t kind) {
  return installed.cti_seek_ms ? installed.cti_seek_ms(channel, key, text, kind) : -2;
}

std::int32_t ctinextmsC(std::int32_t channel, CtiEntry& entry) {
  return installed.cti_next_ms ? installed.cti_next_ms(channel, entry) : 0;
}

std::int32_t ctiforcemsC(std::int32_t channel, std::string_view coverage) {
  return installed.cti_force_ms ? installed.cti_force_ms(channel, coverage) : no_channel;
}

// `entries` is set only by the installed routine; on the fixed negative answer it keeps its old
// value, so the status has to be tested before the span is used.
std::int32_t ctiforcemsC(std::int32_t channel, std::int32_t tile, std::string_view coverage,
                         std::span<const KeyedSlot>& entries) {
  return installed.cti_force_tile_ms ? installed.cti_force_tile_ms(channel, tile, coverage, entries)
                                     : no_channel;
}

std::int32_t ctinrecsmsC(std::int32_t channel) {
  return installed.cti_records_ms ? installed.cti_records_ms(channel) : 0;
}

CtiEntries ctientriesC(std::int32_t channel) {
  return installed.cti_entries ? installed.cti_entries(channel) : CtiEntries{};
}

// 0 stands for a channel that is not open, in line with the empty entries that ctientriesC gives
// in the same state.
std::uint64_t ctiopeningC(std::int32_t channel) {
  return installed.cti_opening ? installed.cti_opening(channel) : 0;
}

}  // namespace zor
