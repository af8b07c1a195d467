// ISO 8211 files built and taken apart by hand. Nothing here shares code with the record library,
// so it can stand for other people's software.
//
// In every text, "|" stands for the unit terminator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zor::test {

/// Tags and what they hold, without the field terminator.
using PlainFields = std::vector<std::pair<std::string, std::string>>;

/// Turns each "|" into the unit terminator.
[[nodiscard]] std::string with_terminators(std::string text);

/// 32-bit integers, the most significant byte first.
[[nodiscard]] std::string big_endian(const std::vector<std::int32_t>& values);

/// A module as another producer writes it, with wide entry maps. `descriptions` are the data fields
/// of the DDR ("1600;&LINE|MODN!RCID|(A,I)"); the control fields and record identifiers are added.
/// A
/// "|" in the data of a field whose format is binary stays what it is. With leader 'R', only the
/// first record has a leader and a directory.
[[nodiscard]] std::string foreign_module(const PlainFields& descriptions,
                                         const std::vector<PlainFields>& records,
                                         char leader = 'D');

struct PlainModule {
  /// The data of the first field of that tag in record `number` (from 1); "absent" without one.
  [[nodiscard]] std::string field(std::size_t number, std::string_view tag) const;
  [[nodiscard]] std::string description(std::string_view tag) const;

  PlainFields ddr;
  std::vector<PlainFields> records;
  std::string leaders;  ///< The identifier of each data-record leader in the file.
};

/// Throws unless every length, position and terminator in `bytes` is exactly right. Unit
/// terminators come back as "|", except in fields whose format has a binary subfield.
[[nodiscard]] PlainModule parse_module(std::string_view bytes);

}  // namespace zor::test
