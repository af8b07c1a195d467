// The channels of one feature class, numbered from 1, of which one at a time is current.
//
//   ChannelClass<TableChannelRecord> tables("ICT channel %1% not valid");
//   const auto slot = tables.take_slot();             // a fresh record, current
//   auto& record = tables.select(channel);          // FATAL "ICT channel %1% not valid" if unknown
//
// Every routine of a class makes its channel current on entry and then works on `current()`. The
// records of the other channels stay where they are, so a switch costs a lookup and nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"

namespace zor::channels {

/// Creation hands out this base plus the slot. Alias and box tables are known by the bare slot.
inline constexpr std::int32_t channel_base = 1000000;

enum class Numbering { based, bare };

/// The status words that the channel routines share; others are given with their routines.
namespace channel_status {
inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t inactive = 1;  ///< The feature is deleted or replaced.
inline constexpr std::int32_t failed = -1;
inline constexpr std::int32_t bad_channel = -2;
inline constexpr std::int32_t not_open = -10;     ///< The file or table needed is not open.
inline constexpr std::int32_t below_one = -20;    ///< A feature number below 1.
inline constexpr std::int32_t no_channel = -100;  ///< No channel on that coverage: create one.
}  // namespace channel_status

/// What the opening and creation routines answer.
struct ChannelAnswer {
  std::int32_t channel = 0;
  std::int32_t status = 0;
};

/// The slot that a channel number designates: the number less the base when it is at least the
/// base (for a class numbered that way), else the number itself. 0 or less designates none.
[[nodiscard]] constexpr std::int32_t slot_of(std::int32_t channel, Numbering numbering) {
  return numbering == Numbering::based && channel >= channel_base ? channel - channel_base
                                                                  : channel;
}

/// The traditional operation codes of the class managers.
enum class ManagerOp {
  reset = 1,              ///< a fresh record with the class's defaults, current
  select = 2,             ///< current; the slot must be open or suspended
  select_unchecked = -2,  ///< current, whatever its open word
  save = 3,               ///< keep what the current record holds; nothing to copy here
};

/// Whether a slot is in use: free (never used or its creation failed), open, or suspended (closed,
/// its files closed, waiting to be opened again by coverage name).
enum class OpenWord { free = 0, open = 1, suspended = -1 };

/// `Record` is default-constructible with the class's reset values and has a member
/// `OpenWord open_word`.
template <class Record>
class ChannelClass {
 public:
  /// `invalid_message` names the slot as %1%.
  explicit ChannelClass(std::string_view invalid_message, Numbering numbering = Numbering::based)
      : invalid_message_(invalid_message), numbering_(numbering) {}
  ChannelClass(const ChannelClass&) = delete;
  ChannelClass& operator=(const ChannelClass&) = delete;

  /// Carries out `op` on the channel's slot and answers the slot that is current afterwards.
  /// Selecting a slot that was never reset, or with `select` one that is free, ends the command
  /// with FATAL and the class's message. Selecting a slot of 0 or less makes none current
  /// and leaves `current()` on the record it was on, which `select` tests as it would that slot's:
  /// while no channel was ever made, or the last one is free, slot 0 is not valid.
  std::int32_t manage(std::int32_t channel, ManagerOp op) {
    const auto slot = slot_of(channel, numbering_);
    switch (op) {
      case ManagerOp::reset:
        shared_ = slot > 0 ? &(saved_[slot] = Record{}) : &(unsaved_ = Record{});
        break;
      case ManagerOp::select:
      case ManagerOp::select_unchecked:
        if (slot > 0 && slot != current_) shared_ = &saved_record(slot);
        if (op == ManagerOp::select && shared_->open_word == OpenWord::free) {
          invalid(slot);
        }
        break;
      case ManagerOp::save: break;
    }
    current_ = slot;
    return slot;
  }

  /// Makes the channel current, FATAL when it is not open or suspended, and gives its record.
  Record& select(std::int32_t channel) {
    manage(channel, ManagerOp::select);
    return *shared_;
  }

  /// The record of the current slot.
  [[nodiscard]] Record& current() { return *shared_; }
  [[nodiscard]] std::int32_t current_slot() const { return current_; }
  /// The highest slot handed out so far.
  [[nodiscard]] std::int32_t slot_count() const { return slot_count_; }

  /// The record of a slot without making it current; none for a slot never reset.
  [[nodiscard]] Record* find(std::int32_t slot) {
    const auto found = saved_.find(slot);
    return found == saved_.end() ? nullptr : &found->second;
  }

  /// Whether the channel's slot was ever handed out; a slot of 0 or less always was, as it
  /// designates the record last current.
  [[nodiscard]] bool was_made(std::int32_t channel) {
    const auto slot = slot_of(channel, numbering_);
    return slot <= 0 || find(slot) != nullptr;
  }

  /// Whether the channel is open, without making it current.
  [[nodiscard]] bool is_open(std::int32_t channel) {
    const auto* record = find(slot_of(channel, numbering_));
    return record != nullptr && record->open_word == OpenWord::open;
  }

  /// The first free slot, else a new one, reset and current.
  std::int32_t take_slot() {
    std::int32_t slot = 1;
    while (slot <= slot_count_ && find(slot) != nullptr &&
           find(slot)->open_word != OpenWord::free) {
      ++slot;
    }
    if (slot > slot_count_) slot_count_ = slot;
    return manage(slot, ManagerOp::reset);
  }

  /// The first open or suspended channel on the coverage `path` (a channel's full name), without
  /// making it current; none when there is none or no path.
  [[nodiscard]] Record* on_coverage(const std::optional<std::string>& path) {
    Record* found = nullptr;
    for_each_slot([&](std::int32_t, Record& record) {
      if (!path || record.open_word == OpenWord::free || record.coverage != *path) return false;
      found = &record;
      return true;
    });
    return found;
  }

  /// The number that callers are given for a slot.
  [[nodiscard]] std::int32_t number_of(std::int32_t slot) const {
    return numbering_ == Numbering::based ? channel_base + slot : slot;
  }

  /// Every slot from 1 to the slot count, for the scans of the opening routines.
  template <class Visit>
  void for_each_slot(Visit&& visit) {
    for (std::int32_t slot = 1; slot <= slot_count_; ++slot) {
      if (auto* record = find(slot)) {
        if (visit(slot, *record)) return;
      }
    }
  }

 private:
  Record& saved_record(std::int32_t slot) {
    const auto found = saved_.find(slot);
    if (found == saved_.end()) invalid(slot);
    return found->second;
  }

  [[noreturn]] void invalid(std::int32_t slot) const { FATAL(invalid_message_, slot); }

  std::string invalid_message_;
  Numbering numbering_;
  std::map<std::int32_t, Record> saved_;
  Record unsaved_{};  ///< What a reset of slot 0 or less gives.
  Record* shared_ = &unsaved_;
  std::int32_t current_ = 0;
  std::int32_t slot_count_ = 0;
};

/// The items that every class answers before it selects the channel: 100 the current slot, and 75
/// whether the channel is open (it becomes current; a channel never made is not open and changes
/// nothing). None for the others.
template <class Record>
[[nodiscard]] std::optional<std::int32_t> unselected_item(ChannelClass<Record>& channels,
                                                          std::int32_t channel, std::int32_t item) {
  if (item == 100) return channels.current_slot();
  if (item != 75) return std::nullopt;
  if (!channels.was_made(channel)) return 0;
  channels.manage(channel, ManagerOp::select_unchecked);
  return channels.current().open_word == OpenWord::open ? 1 : 0;
}

/// The opening protocol of the classes: the first open or suspended channel that `matches`
/// counts one more opening; a suspended one is taken up again by `reopen`, which says why when it
/// cannot, and is then freed by `release`. Status 0, -100 when none matches, -1 when reopening
/// fails.
template <class Record, class Matches, class Reopen, class Release>
ChannelAnswer open_channel(ChannelClass<Record>& channels, Matches&& matches, Reopen&& reopen,
                           Release&& release) {
  std::int32_t found = 0;
  channels.for_each_slot([&](std::int32_t slot, Record& record) {
    if (record.open_word == OpenWord::free || !matches(record)) return false;
    found = slot;
    return true;
  });
  if (found == 0) {
    return {channels.number_of(channels.slot_count()), channel_status::no_channel};
  }
  auto& record = channels.select(found);
  const auto number = channels.number_of(found);
  if (record.open_word == OpenWord::open) {
    ++record.open_count;
    return {number, channel_status::ok};
  }
  record.open_count = 1;
  if (!reopen(record)) {
    release(found);
    return {number, channel_status::failed};
  }
  record.open_word = OpenWord::open;
  return {number, channel_status::ok};
}

/// The closing protocol: one opening less; the last one suspends the channel, after `suspend`
/// has closed its files. A channel suspended already stays as it is: its files and the channels
/// it holds were given back once.
template <class Record, class Suspend>
void close_channel(ChannelClass<Record>& channels, std::int32_t channel, Suspend&& suspend) {
  auto& record = channels.select(channel);
  if (record.open_count <= 0) {
    record.open_count = 0;
    return;
  }
  if (--record.open_count > 0) return;
  suspend(record);
  record.open_word = OpenWord::suspended;
}

}  // namespace zor::channels
