/*
 * Composes ISO 8211 modules byte by byte and takes them apart again. `foreign_module` puts a DDR
 * in front of the numbered data records, and `build_record` lays out both kinds. `parse_module`
 * goes the other way with one view that `take_directory` and `take_fields` shorten from the front,
 * so a directory has to be taken before its fields. The DDR is read first because its formats
 * decide in which data fields a unit terminator becomes "|".
 */
#include "transfers/plain_modules.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace zor::test {
namespace {

std::string value_of(const PlainFields& fields, std::string_view tag) {
  const auto found = std::ranges::find(fields, tag, &PlainFields::value_type::first);
  return found == fields.end() ? "absent" : found->second;
}

// A tag without a description yields "absent", which has no "B(" in it, so its field counts as
// text.
bool is_binary(const PlainFields& descriptions, std::string_view tag) {
  return value_of(descriptions, tag).find("B(") != std::string::npos;
}

/// `kind` is bytes 5 to 11 of the leader; when it is empty, there is only the field area.
std::string build_record(std::string_view kind, const PlainFields& fields) {
  std::string directory;
  std::string area;
  for (const auto& [tag, data] : fields) {
    // The length counts the field terminator and the position is relative to the field area: "AB"
    // and then "CDE" get lengths 3 and 4 at positions 0 and 3.
    directory += fmt::format("{}{:06}{:07}", tag, data.size() + 1, area.size());
    area += data + '\x1e';
  }
  if (kind.empty()) return area;
  // The leader takes 24 bytes and the terminator of the directory one more. Two fields add 2 * 17
  // bytes of entries, which makes the base 59. A length that does not fit into five digits is
  // written as 0.
  const std::size_t base = 25 + directory.size();
  const std::size_t length = base + area.size();
  return fmt::format("{:05}{}{:05}   6704{}\x1e{}", length > 99'999 ? 0 : length, kind, base,
                     directory, area);
}

void require(bool holds, std::string_view what) {
  if (!holds) throw std::runtime_error("malformed module: " + std::string(what));
}

std::size_t number_in(std::string_view text, std::size_t first, std::size_t width) {
  const std::string digits(text.substr(first, width));
  require(digits.size() == width && digits.find_first_not_of("0123456789") == digits.npos,
          "number");
  return std::stoul(digits);
}

using Directory = std::vector<std::pair<std::string, std::size_t>>;

Directory take_directory(std::string_view& bytes) {
  const std::size_t base = number_in(bytes, 12, 5);
  const std::size_t length_size = number_in(bytes, 20, 1);
  const std::size_t position_size = number_in(bytes, 21, 1);
  require(bytes.substr(22, 2) == "04", "entry map");

  Directory directory;
  std::size_t at = 24;
  std::size_t area = 0;
  for (; at + 1 < base; at += 4 + length_size + position_size) {
    // Fields have to lie in directory order without gaps, since `take_fields` finds them by adding
    // up lengths.
    require(number_in(bytes, at + 4 + length_size, position_size) == area, "field position");
    area +=
        directory.emplace_back(bytes.substr(at, 4), number_in(bytes, at + 4, length_size)).second;
  }
  require(at + 1 == base && bytes.at(at) == '\x1e', "end of the directory");
  require(number_in(bytes, 0, 5) == (base + area > 99'999 ? 0 : base + area), "record length");
  bytes.remove_prefix(base);
  return directory;
}

PlainFields take_fields(std::string_view& bytes, const Directory& directory,
                        const PlainFields& ddr) {
  PlainFields fields;
  for (const auto& [tag, length] : directory) {
    require(length > 0 && bytes.size() >= length && bytes[length - 1] == '\x1e', "end of " + tag);
    std::string& data = fields.emplace_back(tag, bytes.substr(0, length - 1)).second;
    // The DDR itself is read with an empty `ddr`, so all its fields count as text.
    if (!is_binary(ddr, tag)) std::ranges::replace(data, '\x1f', '|');
    bytes.remove_prefix(length);
  }
  return fields;
}

}  // namespace

std::string with_terminators(std::string text) {
  std::ranges::replace(text, '|', '\x1f');
  return text;
}

std::string big_endian(const std::vector<std::int32_t>& values) {
  std::string bytes;
  for (const std::int32_t value : values) {
    for (const int shift : {24, 16, 8, 0}) {
      bytes += static_cast<char>(value >> shift);
    }
  }
  return bytes;
}

std::string foreign_module(const PlainFields& descriptions, const std::vector<PlainFields>& records,
                           char leader) {
  PlainFields ddr = {{"0000", "0000;&FOREIGN"}, {"0001", "0100;&DDF RECORD IDENTIFIER"}};
  for (const auto& [tag, text] : descriptions) {
    ddr.emplace_back(tag, with_terminators(text));
  }
  std::string bytes = build_record("2L   06", ddr);

  std::size_t number = 0;
  for (const PlainFields& record : records) {
    // The fixed width keeps this field at one length. With leader 'R' the later records rely on
    // the first directory, so their other fields must keep their lengths too.
    PlainFields fields = {{"0001", fmt::format("{:6}", ++number)}};
    for (const auto& [tag, data] : record) {
      fields.emplace_back(tag, is_binary(descriptions, tag) ? data : with_terminators(data));
    }
    bytes +=
        build_record(leader == 'R' && number > 1 ? "" : fmt::format(" {}     ", leader), fields);
  }
  return bytes;
}

std::string PlainModule::field(std::size_t number, std::string_view tag) const {
  return value_of(records.at(number - 1), tag);
}

std::string PlainModule::description(std::string_view tag) const { return value_of(ddr, tag); }

PlainModule parse_module(std::string_view bytes) {
  PlainModule module;
  require(bytes.substr(5, 7) == "2L   06", "leader of the DDR");
  Directory directory = take_directory(bytes);
  module.ddr = take_fields(bytes, directory, {});

  while (!bytes.empty()) {
    // Once an 'R' is read, the directory stays in force and no more leaders are expected: three
    // records leave "DDD" or just "R".
    if (!module.leaders.ends_with('R')) {
      module.leaders += bytes.at(6);
      require(module.leaders.back() == 'D' || module.leaders.back() == 'R', "leader identifier");
      directory = take_directory(bytes);
    }
    module.records.push_back(take_fields(bytes, directory, module.ddr));
  }
  return module;
}

}  // namespace zor::test
