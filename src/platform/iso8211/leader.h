// The leader and the directory that stand before the fields of a record. Private to the library.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/iso8211/description.h"
#include "platform/iso8211/record.h"

namespace zor::iso8211 {

inline constexpr std::size_t leader_size = 24;
/// The leader identifier of the DDR.
inline constexpr char ddr_leader_id = 'L';
/// The field controls that we write, as in "1600;&".
inline constexpr std::size_t written_control_length = 6;

/// Where one field lies in the field area of its record.
struct DirectoryEntry {
  std::string_view tag;
  std::size_t length = 0;  ///< the field terminator included
  std::size_t position = 0;
};

struct Leader {
  /// Nothing when the 24 `bytes` are not a leader.
  [[nodiscard]] static std::optional<Leader> parse(std::string_view bytes);

  /// The bytes between the leader and the field area, the directory's terminator included.
  [[nodiscard]] std::size_t directory_size() const { return base_address - leader_size; }
  [[nodiscard]] std::size_t entry_size() const { return tag_size + length_size + position_size; }
  /// The size of a field area whose fields end at `extent`; nothing when the record is too short.
  [[nodiscard]] std::optional<std::size_t> area_size(std::size_t extent) const;
  /// The entry at the start of `bytes`; nothing when its numbers are not numbers.
  [[nodiscard]] std::optional<DirectoryEntry> entry(std::string_view bytes) const;

  std::size_t record_length = 0;  ///< 0 when it is above 99,999 and only the directory tells it
  std::size_t base_address = 0;   ///< of the field area
  char id = ' ';
  std::size_t length_size = 0;
  std::size_t position_size = 0;
  std::size_t tag_size = 0;
};

/// What only the leader of a DDR holds.
struct DdrLeader {
  [[nodiscard]] static std::optional<DdrLeader> parse(std::string_view bytes);

  FileTraits traits;
  std::size_t control_length = 0;
};

/// A field that is about to be written, directly behind the one before it.
struct FieldExtent {
  static constexpr std::size_t tag_size = 4;

  std::array<char, tag_size> tag{};
  std::size_t length = 0;

  friend bool operator==(const FieldExtent&, const FieldExtent&) = default;
};

/// Sets `out` to the leader and directory of a data record. False when they cannot express it.
[[nodiscard]] bool data_record_head(LeaderId id, std::span<const FieldExtent> fields,
                                    std::string& out);
/// The same for a DDR with field controls of six characters.
[[nodiscard]] bool ddr_head(const FileTraits& traits, std::span<const FieldExtent> fields,
                            std::string& out);

}  // namespace zor::iso8211
