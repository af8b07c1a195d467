/*
 * Reads and writes the fixed columns of the 24-byte leader and the directory entries behind it.
 * Reading refuses a leader whose sizes cannot frame a directory; the sizes it accepts then tell
 * Leader::entry where to cut. Writing goes through record_head, which first measures the fields to
 * choose the narrowest entry numbers and then fills a blank buffer, and ddr_head adds the columns
 * that only a DDR sets.
 */
#include "platform/iso8211/leader.h"

#include <algorithm>

#include "support/text.h"

namespace zor::iso8211 {
namespace {

/// A stretch of the leader.
struct Columns {
  std::size_t first;
  std::size_t width;

  [[nodiscard]] std::string_view of(std::string_view leader) const {
    return leader.substr(first, width);
  }
};

constexpr Columns record_length_at{0, 5};
constexpr Columns level_at{5, 1};
constexpr Columns id_at{6, 1};
constexpr Columns code_extension_at{7, 1};
constexpr Columns control_length_at{10, 2};
constexpr Columns base_address_at{12, 5};
constexpr Columns character_set_at{17, 3};
constexpr Columns length_size_at{20, 1};
constexpr Columns position_size_at{21, 1};
constexpr Columns reserved_at{22, 1};
constexpr Columns tag_size_at{23, 1};

constexpr std::size_t largest_in_leader = 99'999;
constexpr std::size_t widest_entry_number = 9;

/// At most nine digits, with zeros or blanks before them.
std::optional<std::size_t> number(std::string_view text) {
  // Blanks alone, or no text, give 0; a blank behind a digit gives nothing.
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  std::size_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

std::size_t digit_count(std::size_t value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) {
    ++count;
  }
  return count;
}

void put(std::string& out, Columns columns, std::size_t value) {
  // Fills from the right, so 166 in five columns becomes "00166"; digits beyond the width are
  // dropped without notice.
  for (std::size_t i = columns.width; i > 0; --i, value /= 10) {
    out[columns.first + i - 1] = static_cast<char>('0' + value % 10);
  }
}

bool record_head(char id, std::span<const FieldExtent> fields, std::string& out) {
  if (fields.empty()) return false;
  std::size_t area = 0;
  std::size_t longest = 0;
  for (const FieldExtent& field : fields) {
    area += field.length;
    longest = std::max(longest, field.length);
  }
  const std::size_t length_size = digit_count(longest);
  // Fields lie back to back, so the last one has the largest position. Lengths 5 and 120 give
  // position 5, hence one digit beside three for the lengths, entries of 8 bytes and a base of 24
  // + 2 * 8 + 1 = 41.
  const std::size_t position_size = digit_count(area - fields.back().length);
  const std::size_t entry_size = FieldExtent::tag_size + length_size + position_size;
  const std::size_t base = leader_size + fields.size() * entry_size + 1;
  if (base > largest_in_leader || std::max(length_size, position_size) > widest_entry_number) {
    return false;
  }

  out.assign(base, ' ');
  // Zero stands for a length that five digits cannot hold; area_size then goes by the directory.
  put(out, record_length_at, base + area > largest_in_leader ? 0 : base + area);
  out[id_at.first] = id;
  put(out, base_address_at, base);
  put(out, length_size_at, length_size);
  put(out, position_size_at, position_size);
  put(out, reserved_at, 0);
  put(out, tag_size_at, FieldExtent::tag_size);

  std::size_t entry = leader_size;
  std::size_t position = 0;
  for (const FieldExtent& field : fields) {
    std::ranges::copy(field.tag, &out[entry]);
    put(out, {entry + FieldExtent::tag_size, length_size}, field.length);
    put(out, {entry + FieldExtent::tag_size + length_size, position_size}, position);
    entry += entry_size;
    position += field.length;
  }
  out.back() = field_terminator;
  return true;
}

}  // namespace

std::optional<Leader> Leader::parse(std::string_view bytes) {
  if (bytes.size() < leader_size) return std::nullopt;
  const auto record_length = number(record_length_at.of(bytes));
  const Leader leader{.record_length = record_length.value_or(0),
                      .base_address = number(base_address_at.of(bytes)).value_or(0),
                      .id = bytes[id_at.first],
                      .length_size = number(length_size_at.of(bytes)).value_or(0),
                      .position_size = number(position_size_at.of(bytes)).value_or(0),
                      .tag_size = number(tag_size_at.of(bytes)).value_or(0)};
  // Numbers that failed to parse are 0 by now and refused here, though a record length that reads
  // as 0 passes. The base address must leave room for one entry and the terminator, which also
  // keeps directory_size from wrapping below zero.
  const bool sound = record_length && leader.length_size > 0 && leader.position_size > 0 &&
                     leader.tag_size > 0 && leader.base_address > leader_size + leader.entry_size();
  return sound ? std::optional(leader) : std::nullopt;
}

std::optional<std::size_t> Leader::area_size(std::size_t extent) const {
  if (record_length == 0 || base_address + extent > largest_in_leader) return extent;
  // With base 41 and extent 125, a record length of 165 gives nothing, while 170 gives 129, the
  // spare bytes included.
  if (record_length < base_address + extent) return std::nullopt;
  return record_length - base_address;
}

std::optional<DirectoryEntry> Leader::entry(std::string_view bytes) const {
  // `bytes` must hold a whole entry, for substr throws when it starts past the end. The tag
  // returned is a view of `bytes`.
  const auto length = number(bytes.substr(tag_size, length_size));
  const auto position = number(bytes.substr(tag_size + length_size, position_size));
  if (!length || !position) return std::nullopt;
  return DirectoryEntry{bytes.substr(0, tag_size), *length, *position};
}

std::optional<DdrLeader> DdrLeader::parse(std::string_view bytes) {
  if (bytes.size() < leader_size || bytes[id_at.first] != ddr_leader_id) return std::nullopt;
  // A blank or unreadable level becomes 0 and is refused below; a blank control length passes as
  // 0.
  const std::size_t level = number(level_at.of(bytes)).value_or(0);
  const auto control_length = number(control_length_at.of(bytes));
  if (level < 1 || level > 3 || !control_length) return std::nullopt;
  return DdrLeader{.traits = {.interchange_level = static_cast<int>(level),
                              .inline_code_extension = bytes[code_extension_at.first],
                              .character_set = std::string(character_set_at.of(bytes))},
                   .control_length = *control_length};
}

bool data_record_head(LeaderId id, std::span<const FieldExtent> fields, std::string& out) {
  return record_head(static_cast<char>(id), fields, out);
}

bool ddr_head(const FileTraits& traits, std::span<const FieldExtent> fields, std::string& out) {
  // This replaces the whole of `out`, so the DDR's own columns can only be filled afterwards.
  if (!record_head(ddr_leader_id, fields, out)) return false;
  put(out, level_at, static_cast<std::size_t>(traits.interchange_level));
  out[code_extension_at.first] = traits.inline_code_extension;
  put(out, control_length_at, written_control_length);
  // Copies at most three characters; a shorter set leaves the blanks behind it.
  traits.character_set.copy(&out[character_set_at.first], character_set_at.width);
  return true;
}

}  // namespace zor::iso8211
