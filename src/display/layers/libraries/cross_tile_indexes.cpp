#include "display/layers/libraries/cross_tile_indexes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display/layers/libraries/library_names.h"
#include "display/layers/libraries/library_state.h"
#include "display/layers/libraries/library_table.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/locks/locks.h"

namespace zor::layers {
namespace {

constexpr int read_tries = 60;
/// Mapsection indexes that a reading channel keeps open after it moves on to another tile.
constexpr std::size_t kept_mapsections = 16;
constexpr std::size_t no_mapsection = static_cast<std::size_t>(-1);

/// Full names of mapsections that a channel remembers how they resolve.
constexpr std::size_t resolved_names = 64;

/// A tile's index read for a channel: the open one, or one kept while the channel reads other
/// tiles. A place without a coverage is free.
struct Mapsection {
  std::string coverage;
  Owned<KeyedTable> table;  ///< None for a tile without an index; every kept one has it.
  std::int32_t records = 0;
  /// The tile that the caller named it by, 0 for none: named by it again, it is found without
  /// its coverage's name being resolved and compared.
  std::int32_t tile = 0;
  std::uint64_t set_aside = 0;  ///< When, counted in the channel's set-asides.
};

struct CtiChannel {
  bool in_use = false;
  std::uint64_t opening = 0;  ///< Counted over every opening of a channel.
  std::int32_t library = 0;
  std::vector<std::int32_t> tile_ids;  ///< Of a library held in the managed database.
  std::int32_t lock = 0;
  std::string layer;
  FeatureClass feature_class = FeatureClass::table;
  std::string subclass;
  FileAccess access = FileAccess::read;
  std::string item;
  ItemDescriptor descriptor;
  Owned<KeyedTable> objects;
  /// The mapsections read, each in its place: a scan that goes by key meets each tile of its
  /// keys again and again, and reading its index anew each time would cost the tile's size. A
  /// turn to a kept one only changes the open place.
  std::vector<Mapsection> mapsections;
  std::size_t current = no_mapsection;  ///< The open one's place.
  KeyedTable mapsection;                ///< The open one's index, none without.
  /// The caller named the mapsection, which is then always the open one: a failed naming leaves
  /// the channel following the scan.
  bool forced = false;
  std::int32_t mapsection_records = 0;
  std::uint64_t set_aside = 0;
  /// Full names given to `CTIFORCEMS` and the directories they name.
  std::vector<std::pair<std::string, std::string>> resolved;
};

std::array<CtiChannel, cti_channels> open_channels;
std::uint64_t openings = 0;

std::array<CtiChannel, cti_channels>& channels() { return open_channels; }

CtiChannel& checked(std::int32_t channel, std::string_view entry) {
  if (channel < 1 || channel > cti_channels) {
    MESRTN(entry);
    FATAL("Invalid channel number.");
  }
  return open_channels[static_cast<std::size_t>(channel - 1)];
}

/// Where a layer's cross-tile index lies and what keys it.
struct ResolvedLayer {
  std::int32_t status = 0;
  std::int32_t library = 0;
  std::string full_name;
  std::string index_file;
  ItemDescriptor item;
};

/// Item types that cannot key an index: the item lookup answers a related item with type 3.
bool is_related(const ItemDescriptor& item) { return item.is_related(); }

ResolvedLayer resolve_layer(std::string_view layer, FeatureClass feature_class,
                            std::string_view subclass, std::string_view item, bool quiet) {
  const ParsedName parsed = LIBPRS(layer, Messages::on);
  if (parsed.status == NameStatus::no_library_layer) {
    if (!quiet) NONFTL("Layer %1% not found.", layer);
    return {-2};
  }
  if (parsed.status == NameStatus::managed_layer || parsed.layer == "INDEX") return {-1};
  if (parsed.status != NameStatus::layer) return {-2};
  const LibrarySlot& slot = library_slot(parsed.slot);
  const std::string full = std::string(trim_right(LIBFUL(layer).name));
  const std::array wanted{parsed.layer};
  auto layers = MLLSTA(slot.location, wanted);
  if (!layers) {
    if (!quiet) NONFTL("Unable to open LAYERS file.");
    return {-2};
  }
  const auto entry = MLLNXT(*layers);
  MLLEND(*layers);
  if (!entry) {
    if (!quiet) NONFTL("Layer %1% not found.", layer);
    return {-2};
  }
  const std::string cover = MLNAME(slot.location, entry->coverage, LibraryPart::member);
  const Table table = DABOAT(cover, feature_class, subclass);
  if (!table) {
    const auto name = DABCOV(DABZOR(cover), feature_class, subclass).name;
    if (quiet) return {-3};
    if (MESWHO() == "ZOREDIT") {
      INFORM("Unable to open %1% for template coverage.", name);
    } else {
      NONFTL("Unable to open %1% for template coverage.", name);
    }
    return {-3};
  }
  const auto descriptor = DABEXI(*table, item);
  if (!descriptor) {
    if (!quiet) NONFTL("Item %1% not found.", item);
    return {-4};
  }
  if (is_related(*descriptor)) {
    if (!quiet) NONFTL("Illegal index item!");
    return {-5};
  }
  return {0, parsed.slot, lower(full), DABCNM(*table, DABORD(*table, item)), *descriptor};
}

/// The layer's cross-tile index; none when it cannot be read, or when it names an INDEX record
/// that the library does not hold.
Owned<KeyedTable> open_objects(const ResolvedLayer& layer, FileAccess access) {
  const int tries = access == FileAccess::update ? 1 : read_tries;
  for (int attempt = 1; attempt <= tries; ++attempt) {
    if (auto objects = MTOPEN(layer.item, layer.index_file, access)) {
      if (!no_value_above(*objects, library_slot(layer.library).index_records())) return {};
      return objects;
    }
    if (attempt < tries) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return {};
}

void clear(CtiChannel& channel) {
  if (channel.in_use && channel.lock > 0) UNLOCK_LAYER(channel.lock);
  channel = {};
}

/// The mapsection of the scan's tile, or the status that refuses it.
std::int32_t wanted_mapsection(std::string& wanted, const CtiChannel& channel) {
  MESRTN("S_CTICHECKMS");
  if (LIBVAL(1).number != 1) {
    NONFTL("Layer mapsection scan is not active.");
    return -2;
  }
  if (lower(trim_right(LIBVAL(4).text)) != channel.layer) {
    NONFTL("CTI references a different layer than active layer scan.");
    return -2;
  }
  wanted = LIBVAL(3).text;
  if (is_blank(wanted)) {
    NONFTL("End of layer mapsection scan.");
    return -2;
  }
  return 0;
}

/// Whether the open mapsection is that coverage's.
bool is_current(const CtiChannel& channel, std::string_view coverage) {
  return channel.current != no_mapsection &&
         channel.mapsections[channel.current].coverage == coverage;
}

/// Sets the open mapsection aside, when it was read whole and the channel only reads; otherwise
/// its place is freed and its index closed.
void leave_mapsection(CtiChannel& channel) {
  if (channel.current == no_mapsection) return;
  Mapsection& left = channel.mapsections[channel.current];
  if (channel.access == FileAccess::read && left.table) {
    left.set_aside = ++channel.set_aside;
  } else {
    left = {};
  }
  channel.current = no_mapsection;
  channel.mapsection = {};
}

/// Makes the mapsection at `place` the open one.
void enter_mapsection(CtiChannel& channel, std::size_t place) {
  const Mapsection& entered = channel.mapsections[place];
  channel.current = place;
  channel.mapsection = entered.table ? *entered.table : KeyedTable{};
  channel.mapsection_records = entered.records;
}

/// Makes a kept mapsection the open one again, at its top as if it were read anew.
void reopen_mapsection(CtiChannel& channel, std::size_t place) {
  leave_mapsection(channel);
  enter_mapsection(channel, place);
  static_cast<void>(MTTOP(channel.mapsection));
}

/// A free place for a mapsection about to be read: when as many are kept as may be, the place of
/// the one set aside longest ago.
std::size_t free_place(CtiChannel& channel) {
  auto& places = channel.mapsections;
  const auto free =
      std::ranges::find_if(places, [](const Mapsection& m) { return m.coverage.empty(); });
  if (free != places.end()) return static_cast<std::size_t>(free - places.begin());
  if (places.size() <= kept_mapsections) {
    places.emplace_back();
    return places.size() - 1;
  }
  const auto oldest = std::ranges::min_element(places, {}, &Mapsection::set_aside);
  *oldest = {};
  return static_cast<std::size_t>(oldest - places.begin());
}

/// Forgets the mapsection at `place`, whose index is refused, so that naming it again reads it
/// anew and is refused again; `status` is the refusal's.
std::int32_t refuse_mapsection(CtiChannel& channel, std::size_t place, std::int32_t status) {
  channel.mapsections[place] = {};
  channel.current = no_mapsection;
  channel.mapsection = {};
  return status;
}

/// Reads the index of a coverage that the channel does not keep.
std::int32_t read_mapsection(CtiChannel& channel, const std::string& wanted) {
  const Table table = DABOAT(wanted, channel.feature_class, channel.subclass);
  if (!table) {
    NONFTL("Unable to open %1% for mapsection coverage.",
           DABCOV(DABZOR(wanted), channel.feature_class, channel.subclass).name);
    return -3;
  }
  const std::size_t place = free_place(channel);
  Mapsection& read = channel.mapsections[place];
  read.coverage = wanted;
  read.records = record_count(*table);
  enter_mapsection(channel, place);
  if (read.records == 0) return 2;
  const auto item = DABEXI(*table, channel.item);
  if (!item) {
    NONFTL("Item %1% not found.", channel.item);
    return refuse_mapsection(channel, place, -4);
  }
  if (is_related(*item)) {
    NONFTL("Illegal index item!");
    return refuse_mapsection(channel, place, -5);
  }
  read.table = MTOPEN(*item, DABCNM(*table, DABORD(*table, channel.item)), channel.access);
  // An index that names a feature the coverage does not hold is damaged.
  if (read.table && !no_value_above(*read.table, read.records)) read.table = {};
  enter_mapsection(channel, place);
  if (read.table) return 1;
  if (channel.feature_class == FeatureClass::point && read.records == 1) return 2;
  NONFTL("Unable to open Cross-tile index for mapsection %1%.", wanted);
  return refuse_mapsection(channel, place, -6);
}

std::int32_t open_mapsection(CtiChannel& channel, const std::string& wanted) {
  const auto kept = std::ranges::find(channel.mapsections, wanted, &Mapsection::coverage);
  if (kept != channel.mapsections.end()) {
    reopen_mapsection(channel, static_cast<std::size_t>(kept - channel.mapsections.begin()));
    return 1;
  }
  leave_mapsection(channel);
  return read_mapsection(channel, wanted);
}

/// The directory that a named mapsection resolves to. A scan by key names a few tiles again and
/// again, so a channel remembers how the full names it was given resolve; a relative one resolves
/// against the working directory of the moment.
std::string resolved_mapsection(CtiChannel& channel, std::string_view coverage) {
  const auto spelt = trim_right(coverage);
  if (!spelt.starts_with('/')) return ANAME(coverage, PathCode::directory);
  const auto known = std::ranges::find_if(
      channel.resolved, [&](const auto& resolved) { return resolved.first == spelt; });
  if (known != channel.resolved.end()) return known->second;
  std::string directory = ANAME(coverage, PathCode::directory);
  if (channel.resolved.size() == resolved_names) channel.resolved.erase(channel.resolved.begin());
  channel.resolved.emplace_back(std::string(spelt), directory);
  return directory;
}

std::int32_t check_mapsection(std::int32_t number) {
  CtiChannel& channel = checked(number, "S_CTICHECKMS");
  if (!channel.in_use) {
    MESRTN("S_CTICHECKMS");
    NONFTL("CTI channel not open.");
    return -1;
  }
  if (channel.forced) return 0;
  std::string wanted;
  if (const auto refused = wanted_mapsection(wanted, channel); refused != 0) return refused;
  if (is_current(channel, wanted)) return 0;
  return open_mapsection(channel, wanted);
}

/// Names the mapsection: 0, or the status that refuses it, when the channel follows the scan.
std::int32_t force_mapsection(CtiChannel& channel, std::string_view coverage) {
  const std::string wanted = resolved_mapsection(channel, coverage);
  const std::int32_t status = is_current(channel, wanted) ? 0 : open_mapsection(channel, wanted);
  channel.forced = status >= 0;
  return std::min(status, 0);
}

void take_entry(KeyedEntry& read, CtiEntry& entry) {
  entry.key = read.key.number;
  entry.text = std::move(read.key.text);
  entry.number = read.value;
}

std::int32_t next_entry(KeyedTable table, CtiEntry& entry) {
  KeyedEntry next;
  const NextStatus status = MTNEXT(table, next);
  if (status != NextStatus::entry) return static_cast<std::int32_t>(status);
  take_entry(next, entry);
  return 0;
}

/// The tile of a layer index entry's number: a managed library's entries name the tile by its
/// place.
std::int32_t tile_of(const CtiChannel& channel, std::int32_t number) {
  return zor::tile_of(channel.tile_ids, number);
}

}  // namespace

void CTIINI() {
  for (auto& channel : channels())
    channel = {};
}

void CTIFIN() {
  for (auto& channel : channels())
    clear(channel);
}

std::int32_t CTIEXI(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
                    std::string_view item) {
  const auto resolved = resolve_layer(layer, feature_class, subclass, item, false);
  if (resolved.status == -1) return 0;
  if (resolved.status == -2) return -1;
  if (resolved.status < 0) return resolved.status;
  return MEXIST(resolved.index_file) == Status::ok ? 1 : 0;
}

std::int64_t CTISTF(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
                    std::string_view item) {
  const ScopedMessageMode quiet(MessageMode::held);
  const auto resolved = resolve_layer(layer, feature_class, subclass, item, true);
  if (resolved.status != 0) return 0;
  const auto facts = STATF(resolved.index_file);
  return facts ? facts->modified : 0;
}

CtiOpen CTIOPN(std::string_view layer, FeatureClass feature_class, std::string_view subclass,
               std::string_view item, std::int32_t access) {
  if (access < 1 || access > 4) {
    MESRTN("CTIOPN");
    FATAL("Invalid access code.");
  }
  const bool writes = access == 2 || access == 4;
  auto& open = channels();
  const auto free = std::ranges::find_if(open, [](const CtiChannel& c) { return !c.in_use; });
  if (free == open.end()) {
    MESRTN("CTIOPN");
    FATAL("No more free channels.");
  }
  auto resolved = resolve_layer(layer, feature_class, subclass, item, false);
  if (resolved.status != 0) return {resolved.status, 0};
  std::int32_t lock = 0;
  if (writes) {
    const LockResult locked = LOCK_LAYER(layer, 2);
    if (locked.status == -2) return {-6, 0};
    if (locked.status != 0) {
      NONFTL("Unable to %1% lock Cross-tile index for layer %2%.", "WRITE", resolved.full_name);
      return {-1, 0};
    }
    lock = locked.lock;
  }
  auto objects = open_objects(resolved, writes ? FileAccess::update : FileAccess::read);
  if (!objects) {
    if (lock > 0) UNLOCK_LAYER(lock);
    NONFTL("Unable to open Cross-tile index for layer %1%.", resolved.full_name);
    return {-1, 0};
  }
  CtiChannel& channel = *free;
  channel = {};
  channel.in_use = true;
  channel.opening = ++openings;
  channel.library = resolved.library;
  const LibrarySlot& slot = library_slot(resolved.library);
  if (slot.tiled) channel.tile_ids = slot.tile_ids;
  channel.lock = lock;
  channel.layer = resolved.full_name;
  channel.feature_class = feature_class;
  channel.subclass = lower(subclass);
  channel.access = writes ? FileAccess::update : FileAccess::read;
  channel.item = lower(item);
  channel.descriptor = resolved.item;
  channel.objects = std::move(objects);
  return {0, static_cast<std::int32_t>(free - open.begin()) + 1};
}

void CTICLS(std::int32_t channel) { clear(checked(channel, "CTICLS")); }

std::int32_t CTITOP(std::int32_t number) {
  CtiChannel& channel = checked(number, "CTITOP");
  if (!channel.in_use) {
    MESRTN("CTITOP");
    NONFTL("CTI channel not open.");
    return -1;
  }
  return MTTOP(*channel.objects) == Status::ok ? 0 : -1;
}

std::int32_t CTISEEK(std::int32_t number, double key, std::string_view text,
                     std::int32_t /*kind*/) {
  CtiChannel& channel = checked(number, "CTISEEK");
  if (!channel.in_use) return -1;
  return static_cast<std::int32_t>(MTSEEK(*channel.objects, {key, std::string(text)}));
}

std::int32_t CTINEXT(std::int32_t number, CtiEntry& entry) {
  entry = {};
  CtiChannel& channel = checked(number, "CTINEXT");
  if (!channel.in_use) return -2;
  const std::int32_t status = next_entry(*channel.objects, entry);
  if (status >= -1) entry.number = tile_of(channel, entry.number);
  return status;
}

std::int32_t CTITOPMS(std::int32_t number) {
  const std::int32_t status = check_mapsection(number);
  if (status < 0) return status;
  CtiChannel& channel = checked(number, "CTITOPMS");
  if (channel.mapsection) static_cast<void>(MTTOP(channel.mapsection));
  return 0;
}

std::int32_t CTISEEKMS(std::int32_t number, double key, std::string_view text,
                       std::int32_t /*kind*/) {
  const std::int32_t status = check_mapsection(number);
  if (status < 0) return status;
  CtiChannel& channel = checked(number, "CTISEEKMS");
  if (!channel.mapsection) return -1;
  return static_cast<std::int32_t>(MTSEEK(channel.mapsection, {key, std::string(text)}));
}

std::int32_t CTINEXTMS(std::int32_t number, CtiEntry& entry) {
  entry = {};
  CtiChannel& channel = checked(number, "CTINEXTMS");
  if (!channel.mapsection) return -2;
  const std::int32_t status = next_entry(channel.mapsection, entry);
  if (status < -1) entry = {};
  return status;
}

std::int32_t CTIFORCEMS(std::int32_t number, std::string_view coverage) {
  CtiChannel& channel = checked(number, "CTIFORCEMS");
  if (!channel.in_use) {
    MESRTN("CTIFORCEMS");
    NONFTL("CTI channel not open.");
    return -1;
  }
  if (is_blank(coverage)) {
    channel.forced = false;
    return 0;
  }
  return force_mapsection(channel, coverage);
}

std::int32_t CTIFORCEMS(std::int32_t number, std::int32_t tile, std::string_view coverage,
                        std::span<const KeyedSlot>& entries) {
  const std::int32_t status = CTIFORCEMS(number, tile, coverage);
  if (status == 0) entries = keyed_entries(checked(number, "CTIFORCEMS").mapsection);
  return status;
}

std::int32_t CTIFORCEMS(std::int32_t number, std::int32_t tile, std::string_view coverage) {
  CtiChannel& channel = checked(number, "CTIFORCEMS");
  if (!channel.in_use) {
    MESRTN("CTIFORCEMS");
    NONFTL("CTI channel not open.");
    return -1;
  }
  if (tile <= 0 || is_blank(coverage)) return CTIFORCEMS(number, coverage);
  const auto named = std::ranges::find(channel.mapsections, tile, &Mapsection::tile);
  if (named != channel.mapsections.end()) {
    const auto place = static_cast<std::size_t>(named - channel.mapsections.begin());
    if (place != channel.current) reopen_mapsection(channel, place);
    channel.forced = true;
    return 0;
  }
  const std::int32_t status = force_mapsection(channel, coverage);
  // Only a full name stays the same tile's whatever the working directory.
  if (status == 0 && trim_right(coverage).starts_with('/')) {
    channel.mapsections[channel.current].tile = tile;
  }
  return status;
}

CtiEntries CTIENTRIES(std::int32_t number) {
  const CtiChannel& channel = checked(number, "CTIENTRIES");
  if (!channel.in_use) return {};
  return {keyed_entries(*channel.objects), channel.tile_ids, keyed_entries(channel.mapsection),
          channel.opening};
}

std::uint64_t CTIOPENING(std::int32_t number) { return checked(number, "CTIENTRIES").opening; }

std::int32_t CTINRECSMS(std::int32_t number) {
  CtiChannel& channel = checked(number, "CTINRECSMS");
  if (!channel.in_use) {
    MESRTN("CTINRECSMS");
    NONFTL("CTI channel not open.");
    return -1;
  }
  return channel.mapsection_records;
}

}  // namespace zor::layers
