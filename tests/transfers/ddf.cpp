/*
 * Cuts the records of an ISO 8211 module into labelled values, going by the descriptions in the
 * module itself. The constructor stores the descriptions first, because cut_up takes a field's
 * labels and formats from them. Bytes that do not fit throw instead of giving a partial field.
 * Afterwards line, value and column throw on an absent tag, while lines gives an empty text for
 * it.
 */
#include "transfers/ddf.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "harness/workspace.h"
#include "transfers/plain_modules.h"

namespace zor::test {
namespace {

constexpr char unit_end = '|';  // as `parse_module` shows it

void require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("not ISO 8211: " + what);
}

std::string take(const std::string& bytes, std::size_t& at, std::size_t count) {
  require(at + count <= bytes.size(), "data end too early");
  return bytes.substr(std::exchange(at, at + count), count);
}

// A separator at the very end adds no empty piece, and an empty text gives no pieces.
Texts pieces(const std::string& text, char separator) {
  Texts all;
  std::istringstream stream(text);
  for (std::string piece; std::getline(stream, piece, separator);) {
    all.push_back(piece);
  }
  return all;
}

std::string stripped(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text.erase(0, text.find_first_not_of(' '));
}

struct Format {
  char type = 'A';
  std::size_t width = 0;
};

// "((2B(32)))" is stripped to "2B(32)", where stoul reads the count 2 and the width 32, so two B
// formats result. Without a width it is 0, which means delimited.
std::vector<Format> formats_of(std::string text) {
  while (text.starts_with('(')) {
    text = text.substr(1, text.size() - 2);
  }
  std::vector<Format> formats;
  for (const std::string& piece : pieces(text, ',')) {
    const std::size_t letter = piece.find_first_not_of("0123456789");
    const std::size_t width = piece.size() > letter + 1 ? std::stoul(piece.substr(letter + 2)) : 0;
    formats.insert(formats.end(), letter > 0 ? std::stoul(piece) : 1, {piece[letter], width});
  }
  return formats;
}

// Big-endian two's complement. A negative number starts from -1 to fill the high bits: ff fe goes
// from -1 to -1 to -2.
std::string binary_value(const std::string& bytes) {
  std::int64_t value = (bytes.front() & 0x80) != 0 ? -1 : 0;
  for (const char byte : bytes) {
    value = value * 256 + (byte & 0xff);
  }
  return std::to_string(value);
}

DdfField cut_up(const std::string& bytes, const DdfDescription& description) {
  DdfField field{bytes, {}, {}};
  if (description.labels.empty()) return {bytes, {""}, {bytes}};
  const bool repeats = description.labels.starts_with('*');
  const Texts labels = pieces(description.labels.substr(repeats ? 1 : 0), '!');
  const std::vector<Format> formats = formats_of(description.formats);
  require(labels.size() == formats.size(), "formats of " + description.name);

  std::size_t at = 0;
  bool awaits_value = false;  // behind a unit terminator
  do {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const auto [type, width] = formats[i];
      require(i == 0 || awaits_value || at < bytes.size(), "no value for " + labels[i]);
      const std::size_t delimited = std::min(bytes.find(unit_end, at), bytes.size()) - at;
      // A binary value is taken by its width in bits, never by searching, since one of its bytes
      // may equal the terminator.
      const std::string value = take(bytes, at,
                                     type == 'B' ? width / 8
                                     : width > 0 ? width
                                                 : delimited);
      // Behind a skipped terminator a value must follow, even an empty one: "PC01|" with two
      // labels gives "PC01" and "". If the terminator ends the field after the last label, the
      // check below throws.
      awaits_value = width == 0 && at < bytes.size();
      if (awaits_value) ++at;
      field.labels.push_back(labels[i]);
      field.values.push_back(type == 'B' ? binary_value(value) : value);
    }
  } while (repeats && at < bytes.size());
  require(at == bytes.size() && !awaits_value, "bytes left over in " + description.name);
  return field;
}

}  // namespace

std::string DdfRecord::line(const std::string& tag) const {
  std::string text;
  for (const std::string& value : fields.at(tag).values) {
    text += '|' + stripped(value);
  }
  return text.substr(1);
}

const std::string& DdfRecord::value(const std::string& tag, const std::string& label) const {
  const DdfField& field = fields.at(tag);
  // An unknown label gives the index past the end, which at() turns into an exception.
  return field.values.at(
      static_cast<std::size_t>(std::ranges::find(field.labels, label) - field.labels.begin()));
}

Ddf::Ddf(const std::filesystem::path& file) {
  const PlainModule module = parse_module(read_file(file));
  leaders = module.leaders;
  for (const auto& [tag, text] : module.ddr) {
    Texts parts = pieces(text, unit_end);
    // Makes up for empty parts at the end, which pieces drops, so that a description without
    // labels or formats can still be indexed.
    parts.resize(3);
    descriptions[tag] = {parts[0].substr(0, 6), parts[0].substr(6), parts[1], parts[2]};
  }
  for (const PlainFields& fields : module.records) {
    DdfRecord& record = records.emplace_back();
    for (const auto& [tag, bytes] : fields) {
      record.fields[tag] = cut_up(bytes, descriptions.at(tag));
    }
  }
}

Texts Ddf::lines(const std::string& tag) const {
  Texts all;
  for (const DdfRecord& record : records) {
    all.push_back(record.has(tag) ? record.line(tag) : "");
  }
  return all;
}

Texts Ddf::column(const std::string& tag, const std::string& label) const {
  Texts all;
  for (const DdfRecord& record : records) {
    // Needs the field in each record: unlike lines, this throws where it is missing.
    all.push_back(stripped(record.value(tag, label)));
  }
  return all;
}

}  // namespace zor::test
