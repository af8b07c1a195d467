/*
 * Keeps a state for each open channel and reads and writes numbered records through it. A read
 * fetches the bytes from the store and unpacks them with the precision of the channel; a write
 * measures the record and packs it into room given by the store. `read_next` goes on from the
 * position in the state, which `rewind` sets back, while `advance` goes on from a number kept by
 * the caller, so several loops can share a channel.
 */
#include "platform/vkfeat/features/channels.h"

#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/record_packing.h"

namespace zor {
namespace {

struct ChannelState {
  std::shared_ptr<RecordStore> store;
  FeatureAccess access;
  Precision precision;
  std::int32_t position = 0;  ///< the last record read in sequence
  // The last record read or written with success, by whatever function; 0 before the first.
  std::int32_t current = 0;
  std::string bytes{};  ///< kept from record to record for its capacity
};

// There is one table for each kind of record, so a handle is looked up among channels of its own
// kind.
template <class Record>
HandleTable<FeatureChannel<Record>, ChannelState> channels;

template <class Record>
Owned<FeatureChannel<Record>> attach(std::shared_ptr<RecordStore> store, FeatureAccess access,
                                     Precision precision) {
  // Without a store no state is made, and the caller gets an empty owner.
  if (!store) return {};
  return Owned(channels<Record>.emplace(ChannelState{std::move(store), access, precision}));
}

template <class Record>
Status unpack_into(std::string_view bytes, Precision precision, Record& record) {
  return RecordPacking<Record>::unpack(bytes, precision, record);
}
// Chosen for `ArcEnds` because a plain function wins over an equally good template.
Status unpack_into(std::string_view bytes, Precision /*precision*/, ArcEnds& ends) {
  return unpack_ends(bytes, ends);
}

/// Reads the record by number into `target`: the record, or the part of it that `unpack_into`
/// takes from the record's bytes.
template <class Record, class Target>
FeatureRead read_into(FeatureChannel<Record> channel, std::int32_t number, Target& target) {
  ChannelState* state = channels<Record>.find(channel);
  if (state == nullptr) return FeatureRead::failed;
  std::string_view bytes;
  const FeatureRead outcome = state->store->read(number, state->bytes, bytes);
  // A gap or the end leaves `current` as it was, and so does a record that cannot be unpacked.
  if (outcome != FeatureRead::ok) return outcome;
  if (unpack_into(bytes, state->precision, target) != Status::ok) return FeatureRead::failed;
  state->current = number;
  return FeatureRead::ok;
}

/// Reads the first record behind `number` that is not a gap.
template <class Record, class Target>
FeatureRead read_after(FeatureChannel<Record> channel, std::int32_t& number, Target& target) {
  for (std::int32_t next = number + 1;; ++next) {
    const FeatureRead outcome = read_into(channel, next, target);
    if (outcome == FeatureRead::gap) continue;
    // `number` moves to a damaged record too, so the next call goes on behind it, but it stays put
    // at the end. From 4, with 5 a gap and 6 readable, it becomes 6; if the end comes at 6, it
    // stays 4.
    if (outcome != FeatureRead::end) number = next;
    return outcome;
  }
}

template <class Record, class Target>
bool advance_into(FeatureChannel<Record> channel, std::int32_t& number, Target& target) {
  const ChannelState* state = channels<Record>.find(channel);
  // False stands for the end or a damaged record, so a channel that is not open is told apart from
  // both here.
  if (state == nullptr) FATAL("Feature channel %1% is not open.", channel.number);
  const FeatureRead outcome = read_after(channel, number, target);
  if (outcome == FeatureRead::failed) {
    // `read_after` has moved `number` to the damaged record, so the message names that one.
    ERROR("Record %1% of %2% is damaged.", number, state->store->path());
  }
  return outcome == FeatureRead::ok;
}

}  // namespace

template <class Record>
auto FeatureFile<Record>::open(const std::string& path, FeatureAccess access, Precision precision)
    -> Owned<Channel> {
  const StoreLayout layout = RecordPacking<Record>::layout(precision);
  return attach<Record>(RecordStore::open(path, layout, access), access, precision);
}

template <class Record>
auto FeatureFile<Record>::create(const std::string& path, Precision precision) -> Owned<Channel> {
  const StoreLayout layout = RecordPacking<Record>::layout(precision);
  return attach<Record>(RecordStore::create(path, layout), FeatureAccess::update, precision);
}

template <class Record>
Status FeatureFile<Record>::close(Channel channel) {
  // The state leaves the table before the flush, so the channel is closed even if that fails. The
  // result of the flush is passed on, as the caller has no later chance to learn of it through
  // this channel.
  const auto state = channels<Record>.remove(channel);
  if (!state) return Status::failed;
  return state->access == FeatureAccess::update ? state->store->flush() : Status::ok;
}

template <class Record>
std::int32_t FeatureFile<Record>::count(Channel channel) {
  const ChannelState* state = channels<Record>.find(channel);
  return state != nullptr ? state->store->count() : 0;
}

template <class Record>
std::uint64_t FeatureFile<Record>::size(Channel channel) {
  const ChannelState* state = channels<Record>.find(channel);
  return state != nullptr ? state->store->size() : 0;
}

template <class Record>
std::int32_t FeatureFile<Record>::current(Channel channel) {
  const ChannelState* state = channels<Record>.find(channel);
  return state != nullptr ? state->current : 0;
}

template <class Record>
FeatureRead FeatureFile<Record>::read(Channel channel, std::int32_t number, Record& record) {
  // Leaves `position` alone, so reads by number may come between calls of `read_next`.
  return read_into(channel, number, record);
}

template <class Record>
FeatureRead FeatureFile<Record>::read_next(Channel channel, std::int32_t& number, Record& record) {
  ChannelState* state = channels<Record>.find(channel);
  if (state == nullptr) return FeatureRead::failed;
  // The position is handed over by reference and moves with the read. At the end `number` gets the
  // last position reached, not the one behind it.
  const FeatureRead outcome = read_after(channel, state->position, record);
  number = state->position;
  return outcome;
}

template <class Record>
bool FeatureFile<Record>::advance(Channel channel, std::int32_t& number, Record& record) {
  return advance_into(channel, number, record);
}

template <class Record>
bool FeatureFile<Record>::advance(Channel channel, std::int32_t& number, ArcEnds& ends)
  requires std::same_as<Record, Arc>
{
  return advance_into(channel, number, ends);
}

template <class Record>
void FeatureFile<Record>::rewind(Channel channel) {
  // The next `read_next` starts from record 1 again; `current` is kept.
  if (ChannelState* state = channels<Record>.find(channel)) state->position = 0;
}

template <class Record>
Status FeatureFile<Record>::write(Channel channel, std::int32_t number, const Record& record) {
  /// The record packed straight into the room that the store gives it.
  struct Packing final : RecordFill {
    // Refers to the record without copying it, which is enough because the object is a temporary
    // that lasts for the one call of the store's `write`.
    Packing(const Record& record, Precision precision) : record(record), precision(precision) {}
    void operator()(std::span<char> room) const override {
      static_cast<void>(RecordPacking<Record>::pack_into(record, precision, room));
    }
    const Record& record;
    Precision precision;
  };
  ChannelState* state = channels<Record>.find(channel);
  if (state == nullptr || state->access != FeatureAccess::update) return Status::failed;
  // Sized first, which also tells whether it keeps within its limits: once packing has begun,
  // it cannot fail.
  const std::optional<std::size_t> size =
      RecordPacking<Record>::packed_size(record, state->precision);
  if (!size ||
      state->store->write(number, *size, Packing(record, state->precision)) != Status::ok) {
    return Status::failed;
  }
  state->current = number;
  return Status::ok;
}

template <class Record>
Result<std::int32_t> FeatureFile<Record>::append(Channel channel, const Record& record) {
  // Numbers start at 1: with a count of 12 the new record is 13. For a channel that is not open
  // the count is 0, and `write` then fails.
  const std::int32_t number = count(channel) + 1;
  if (write(channel, number, record) != Status::ok) return Status::failed;
  return number;
}

// The member templates are defined in this source file, so a kind of record needs its line here
// before other sources can link against them.
template struct FeatureFile<Arc>;
template struct FeatureFile<Label>;
template struct FeatureFile<Polygon>;
template struct FeatureFile<Centroid>;
template struct FeatureFile<Annotation>;
template struct FeatureFile<Link>;
template struct FeatureFile<EditMask>;
template struct FeatureFile<Tolerance>;
template struct FeatureFile<Box>;
template struct FeatureFile<RegionMember>;
template struct FeatureFile<Tic>;
template struct FeatureFile<PolygonSummary>;
template struct FeatureFile<PointSummary>;

}  // namespace zor
