// The file of channel states: for each coverage with channels open, one record per feature class
// (and subclass) that names the channel's work files and copies its counts, so that whoever looks
// at the work directory can tell which files belong to which channel. Nothing in the system reads
// a record's content back: a writer reads the file only to find the record it replaces.
//
//   ChannelState state{.coverage = cover, .kind = StateKind::arc};
//   state.names[name_slot(NameSlot::a)] = extra_arc_file;
//   write_channel_state(state);          // replaces the arc record of `cover`, if there is one
//   OOPEND(cover, " ", StateKind::tic);  // removes the tic record
//
// The file lies in the channels' private work directory, named "xx", the last component of the
// coverage's path and ".tmp", cut to 32 characters. No failure is reported: a file that can be
// neither opened nor made leaves the channel without a record, and the channel goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::channels {

/// The class word of a record. Groups have none.
enum class StateKind : std::int32_t {
  table = 0,
  arc = 1,
  label = 2,
  tic = 3,
  annotation = 4,
  link = 5,
  section = 6,
  route = 7,
  polygon = 8,
  region = 9,
};

/// The eight name slots of a record, which each kind fills with its own files.
enum class NameSlot : std::size_t { a, b, c, d, e, f, g, h };

[[nodiscard]] constexpr std::size_t name_slot(NameSlot slot) {
  return static_cast<std::size_t>(slot);
}

/// One record. Names are held to 128 characters, blank-padded in the file; `words` are words 1 to
/// 14 of the record's counts.
struct ChannelState {
  std::string coverage;  ///< the coverage's full path, or the table's name
  StateKind kind = StateKind::table;
  std::string work_file;  ///< the per-feature file of the channel, blank when it has none
  std::array<std::string, 8> names;
  std::string subclass;  ///< annotation, section, route and region records only
  std::array<std::int32_t, 14> words{};

  /// Word `n`, counted from 1 as the record's layout counts it.
  [[nodiscard]] std::int32_t& word(std::size_t n) { return words.at(n - 1); }
};

/// The length of a record in the file: 367 four-byte words.
inline constexpr std::size_t channel_state_bytes = 1468;

/// Whether the kind's records are told apart by subclass as well.
[[nodiscard]] constexpr bool has_subclass(StateKind kind) {
  return kind == StateKind::annotation || kind == StateKind::section || kind == StateKind::route ||
         kind == StateKind::region;
}

/// The path of the state file of `coverage`.
[[nodiscard]] std::string channel_state_file(std::string_view coverage);

/// The record's bytes, big-endian, positions the kind leaves out blank or 0.
[[nodiscard]] std::string pack_channel_state(const ChannelState& state);

/// Writes `state` over the record of its kind (and subclass) in its coverage's file, or after the
/// last record when there is none.
void write_channel_state(const ChannelState& state);

/// Writes the record of a table channel: its table, its extra table (blank while none) and counts.
Status OOPICT(std::string_view table, std::string_view extra_table, std::int32_t initial_count,
              std::int32_t active_count, std::int32_t record_count, std::int32_t record_length);

/// Writes the record of a tic channel: its extra tic table and the tic table's counts.
Status OOPTCT(std::string_view coverage, std::string_view extra_table, std::int32_t record_count,
              std::int32_t record_length);

/// Removes the record of `kind` whose subclass is `subclass` from the file of `coverage`. A file
/// without one, or none at all, stays as it is.
Status OOPEND(std::string_view coverage, std::string_view subclass, StateKind kind);

}  // namespace zor::channels
