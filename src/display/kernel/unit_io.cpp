#include "display/kernel/unit_io.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "display/kernel/device_entries.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/terminal_protocol.h"
#include "platform/vkbase/display_callbacks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::drawing {
namespace {

namespace number {
constexpr int open = 205;
constexpr int close = 206;
constexpr int read_text = 210;
constexpr int write_text = 211;
constexpr int read_words = 212;
constexpr int write_words = 213;
constexpr int read_binary = 214;
constexpr int write_binary = 215;
constexpr int name = 304;
constexpr int to_text = 311;
constexpr int to_integer = 312;
constexpr int to_codes = 180;
constexpr int from_codes = 181;
}  // namespace number

constexpr std::int32_t text_record = 80;
constexpr std::int32_t word_record = 20;
constexpr std::size_t word_bytes = 4;
constexpr std::int32_t most_created_records = 1'048'576;

struct Unit {
  std::optional<File> file;
  UnitMode mode = UnitMode::read;
  std::int32_t position = 0;  ///< 0 after the end of the file.
  std::int32_t records = 0;
  std::int32_t record_words = 0;
  std::array<std::int32_t, 6> name{};
  std::string path;
};

struct UnitTable {
  std::array<Unit, unit_count + 1> units;
  bool async_display = false;
};

UnitTable& table() {
  static UnitTable t;
  return t;
}

bool in_range(int unit) { return unit >= 1 && unit <= unit_count; }

Unit& unit_at(int unit) { return table().units[static_cast<std::size_t>(unit)]; }

bool name_letter(std::int32_t code) { return code >= 65 && code <= 122; }

bool binary(UnitMode mode) { return mode == UnitMode::update || mode == UnitMode::read; }

/// Where an existing file of `name` is: here, or among the installation's device files.
std::optional<std::string> existing_path(const std::string& name) {
  std::error_code failure;
  if (std::filesystem::is_regular_file(name, failure)) return name;
  if (name.find('/') != std::string::npos) return std::nullopt;
  return lower(ANAME(name, PathCode::plotters));
}

std::optional<File> open_existing(const std::string& name) {
  const auto path = existing_path(name);
  if (!path) return std::nullopt;
  auto opened = File::open(*path, File::Mode::read);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

std::optional<File> open_for_writing(const std::string& name) {
  auto opened = File::open(name, File::Mode::truncate);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

/// A missing file is made of `records` zero records, and removed again when that fails.
std::optional<File> open_for_update(const std::string& name, std::int32_t records) {
  std::error_code failure;
  if (!std::filesystem::exists(name, failure)) {
    if (failure) return std::nullopt;
    auto created = File::open(name, File::Mode::create);
    if (!created) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(records) * word_record * word_bytes;
    if (created->resize(size) != Status::ok || created->close() != Status::ok) {
      std::filesystem::remove(name, failure);
      return std::nullopt;
    }
  }
  auto opened = File::open(name, File::Mode::update);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

/// The mode's own checks of the counts; false after the refusal.
bool counts_fit(UnitMode mode, std::int32_t records, std::int32_t record_words) {
  if (!binary(mode)) return true;
  if (records < 1 || (mode == UnitMode::update && records > most_created_records)) {
    refuse(number::open, 5);
    return false;
  }
  if (record_words < 1) {
    refuse(number::open, 4);
    return false;
  }
  return true;
}

std::optional<File> open_in_mode(const std::string& name, UnitMode mode, std::int32_t records) {
  switch (mode) {
    case UnitMode::read_text:
    case UnitMode::read_unformatted:
    case UnitMode::read: return open_existing(name);
    case UnitMode::write_text:
    case UnitMode::write_unformatted: return open_for_writing(name);
    case UnitMode::update: return open_for_update(name, records);
  }
  return std::nullopt;
}

std::int32_t record_length(UnitMode mode, std::int32_t record_words) {
  switch (mode) {
    case UnitMode::read_text:
    case UnitMode::write_text: return text_record;
    case UnitMode::read: return record_words;
    default: return word_record;
  }
}

/// An open unit that `allowed` takes, or null after the refusal of `routine`: 1 a unit out of
/// range, 21 one not open, 22 one of another mode.
template <class Allowed>
Unit* usable(int routine, int unit, Allowed allowed) {
  if (!in_range(unit)) {
    refuse(routine, 1);
    return nullptr;
  }
  Unit& u = unit_at(unit);
  if (!u.file) {
    refuse(routine, 21);
    return nullptr;
  }
  if (!allowed(u.mode)) {
    refuse(routine, 22);
    return nullptr;
  }
  return &u;
}

/// The sequential unit of `mode`, or null after the refusal of `routine`.
Unit* sequential(int routine, int unit, UnitMode mode) {
  return usable(routine, unit, [mode](UnitMode m) { return m == mode; });
}

/// The unit for a read, which must not have met the end of its file.
Unit* readable(int routine, int unit, UnitMode mode) {
  Unit* u = sequential(routine, unit, mode);
  if (u && u->position < 1) {
    refuse(routine, 23);
    return nullptr;
  }
  return u;
}

void put_word(std::string& bytes, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>((word >> static_cast<unsigned>(shift)) & 0xFFU);
}

std::uint32_t word_at(std::span<const char> bytes, std::size_t i) {
  std::uint32_t value = 0;
  for (std::size_t b = 0; b < word_bytes; ++b)
    value = (value << 8U) | static_cast<unsigned char>(bytes[i * word_bytes + b]);
  return value;
}

/// The binary unit of record `record`, or null after the refusal of `routine`.
Unit* binary_unit(int routine, int unit, std::int32_t record, bool writing) {
  Unit* u = usable(routine, unit,
                   [writing](UnitMode m) { return writing ? m == UnitMode::update : binary(m); });
  if (u && (record < 1 || record > u->records)) {
    refuse(routine, 2);
    return nullptr;
  }
  return u;
}

}  // namespace

bool UIONAM(int unit, std::string_view name) {
  std::array<std::int32_t, 6> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i)
    codes[i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
  if (!name_letter(codes[0])) {
    refuse(number::name, 2);
    return false;
  }
  bool blank = false;
  for (std::size_t i = 1; i < codes.size(); ++i) {
    const bool digit = codes[i] >= '0' && codes[i] <= '9';
    if (codes[i] == ' ') {
      blank = true;
    } else if (!digit && !name_letter(codes[i])) {
      refuse(number::name, 12);
      return false;
    } else if (blank) {
      refuse(number::name, 22);
      return false;
    }
  }
  for (int other = 1; other <= unit_count; ++other) {
    if (other != unit && unit_at(other).file && unit_at(other).name == codes) {
      refuse(number::name, 21);
      return false;
    }
  }
  unit_at(unit).name = codes;
  return true;
}

void UIO(int unit, std::string_view name, UnitMode mode, std::int32_t records,
         std::int32_t record_words) {
  if (!in_range(unit)) return refuse(number::open, 1);
  const auto code = static_cast<std::int32_t>(mode);
  if (code < 1 || code > 6) return refuse(number::open, 3);
  Unit& u = unit_at(unit);
  if (u.file) return refuse(number::open, 21);
  static_cast<void>(IERRNM(1));
  if (!UIONAM(unit, name)) return;
  if (!counts_fit(mode, records, record_words)) return;
  const std::string lowered = lower(trim_right(name));
  std::optional<File> file = open_in_mode(lowered, mode, records);
  if (!file) return refuse(number::open, 22);
  u.file = std::move(file);
  u.mode = mode;
  u.position = 1;
  u.records = records;
  u.record_words = record_length(mode, record_words);
  u.path = u.file->path();
}

void UIOCLS(int unit, int remove) {
  if (!in_range(unit)) return refuse(number::close, 1);
  Unit& u = unit_at(unit);
  if (!u.file) return refuse(number::close, 21);
  if (u.file->close() != Status::ok) return refuse(number::close, 22);
  if (remove != 0) {
    std::error_code failure;
    std::filesystem::remove(u.path, failure);
  }
  u = Unit{};
}

void UIORDT(int unit, std::int32_t n, std::string& text, bool& end) {
  Unit* u = readable(number::read_text, unit, UnitMode::read_text);
  if (!u) return;
  if (n < 0 || n > text_record) return refuse(number::read_text, 2);
  std::string_view line;
  const File::Read read = u->file->read_line(line);
  if (read == File::Read::failed) return refuse(number::read_text, 24);
  end = read == File::Read::end;
  if (end) {
    u->position = 0;
    return;
  }
  std::string record(line.substr(0, text_record));
  record.resize(text_record, ' ');
  text = record.substr(0, static_cast<std::size_t>(n));
  ++u->position;
}

void UIOWRT(int unit, std::int32_t n, std::string_view text) {
  // The count is checked after the unit number but before whether the unit is open.
  if (!in_range(unit)) return refuse(number::write_text, 1);
  if (n < 0 || n > text_record) return refuse(number::write_text, 2);
  Unit* u = sequential(number::write_text, unit, UnitMode::write_text);
  if (!u || n == 0) return;
  std::string record(text.substr(0, static_cast<std::size_t>(n)));
  record.resize(text_record, ' ');
  record += '\n';
  if (u->file->write(record) != Status::ok) return refuse(number::write_text, 24);
  ++u->position;
}

void UIORDU(int unit, std::span<std::int32_t> words, bool& end) {
  Unit* u = readable(number::read_words, unit, UnitMode::read_unformatted);
  if (!u) return;
  if (words.size() > word_record) return refuse(number::read_words, 2);
  std::array<char, word_bytes> length{};
  const File::Read head = u->file->read(length);
  end = head == File::Read::end;
  if (end) {
    u->position = 0;
    return;
  }
  if (head != File::Read::ok) return refuse(number::read_words, 24);
  const std::uint64_t start = u->file->position();
  const std::uint64_t record_bytes = std::uint64_t{word_at(length, 0)} * word_bytes;
  if (record_bytes > u->file->size() - start) return refuse(number::read_words, 24);
  // The next read starts at the next record, whatever this one gives: the words asked for are
  // the head of the record, and asking for more than it holds is a failure.
  u->file->seek(start + record_bytes);
  if (words.size() * word_bytes > record_bytes) return refuse(number::read_words, 24);
  std::array<char, word_record * word_bytes> body{};
  const std::span wanted = std::span(body).first(words.size() * word_bytes);
  if (u->file->read_at(start, wanted) != File::Read::ok) return refuse(number::read_words, 24);
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<std::int32_t>(word_at(wanted, i));
  ++u->position;
}

void UIOWRU(int unit, std::span<const std::int32_t> words) {
  Unit* u = sequential(number::write_words, unit, UnitMode::write_unformatted);
  if (!u) return;
  std::string record;
  put_word(record, static_cast<std::uint32_t>(words.size()));
  for (const std::int32_t w : words)
    put_word(record, static_cast<std::uint32_t>(w));
  if (u->file->write(record) != Status::ok) return refuse(number::write_words, 24);
  ++u->position;
}

bool UIORDB(int unit, std::int32_t record, std::span<float> words) {
  Unit* u = binary_unit(number::read_binary, unit, record, false);
  if (!u) return false;
  const auto count = static_cast<std::size_t>(u->record_words);
  std::vector<char> bytes(count * word_bytes);
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * count * word_bytes;
  if (u->file->read_at(offset, bytes) != File::Read::ok) {
    refuse(number::read_binary, 24);
    return false;
  }
  for (std::size_t i = 0; i < count && i < words.size(); ++i)
    words[i] = std::bit_cast<float>(word_at(bytes, i));
  u->position = record;
  return true;
}

bool UIOWRB(int unit, std::int32_t record, std::span<const float> words) {
  Unit* u = binary_unit(number::write_binary, unit, record, true);
  if (!u) return false;
  const auto count = static_cast<std::size_t>(u->record_words);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    put_word(bytes, i < words.size() ? std::bit_cast<std::uint32_t>(words[i]) : 0U);
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * count * word_bytes;
  if (u->file->write_at(offset, bytes) != Status::ok || u->file->flush() != Status::ok) {
    refuse(number::write_binary, 24);
    return false;
  }
  u->position = record;
  return true;
}

bool unit_open(int unit) { return in_range(unit) && unit_at(unit).file.has_value(); }

std::array<std::int32_t, 6> unit_name(int unit) {
  return in_range(unit) ? unit_at(unit).name : std::array<std::int32_t, 6>{};
}

std::int32_t unit_record_words(int unit) {
  return unit_open(unit) ? unit_at(unit).record_words : 0;
}

UnitFacts unit_facts(int unit) {
  if (!unit_open(unit)) return {};
  const Unit& u = unit_at(unit);
  return {static_cast<std::int32_t>(u.mode), u.position, u.records, u.record_words};
}

bool unit_binary(int unit) { return unit_open(unit) && binary(unit_at(unit).mode); }

void close_all_units() {
  for (Unit& u : table().units) {
    if (u.file) static_cast<void>(u.file->close());
    u = Unit{};
  }
}

std::string INTARR(std::int32_t value, std::int32_t width) {
  const auto size = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(width)));
  std::string digits = std::to_string(std::abs(static_cast<std::int64_t>(value)));
  if (value < 0) digits.insert(digits.begin(), '-');
  if (digits.size() > size) {
    refuse(number::to_text, 21, ErrorClass::device_choice);
    return std::string(size, '*');
  }
  return std::string(size - digits.size(), ' ') + digits;
}

ParsedInteger ARRINT(std::int32_t n, std::string_view characters) {
  ParsedInteger parsed;
  if (n < 1 || n > 25) {
    refuse(number::to_integer, 1);
    return parsed;
  }
  std::string text(characters.substr(0, static_cast<std::size_t>(n)));
  text.resize(static_cast<std::size_t>(n), ' ');
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) {
    refuse(number::to_integer, 23);
    return parsed;
  }
  const bool negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  std::int64_t value = 0;
  const std::size_t first_digit = at;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > 2147483647) {
      refuse(number::to_integer, 22);
      parsed.value = static_cast<std::int32_t>(value / 10) * (negative ? -1 : 1);
      return parsed;
    }
  }
  if (at < text.size()) {
    parsed.stop = static_cast<std::int32_t>(at + 1);
    refuse(number::to_integer, 21, ErrorClass::device_choice);
  }
  if (at == first_digit) refuse(number::to_integer, 24, ErrorClass::device_choice);
  parsed.value = static_cast<std::int32_t>(negative ? -value : value);
  return parsed;
}

void TXTARR(std::int32_t n, std::string_view text, std::span<std::int32_t> codes) {
  if (n < 0) return refuse(number::to_codes, 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) && i < codes.size(); ++i)
    codes[i] = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
}

std::string ARRTXT(std::int32_t n, std::span<const std::int32_t> codes) {
  if (n < 0) {
    refuse(number::from_codes, 1);
    return {};
  }
  std::string text;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) && i < codes.size(); ++i)
    text += static_cast<char>(static_cast<std::uint32_t>(codes[i]) & 0xFFU);
  return text;
}

void UIOC80() { table().async_display = true; }

void UIOSUP(std::string_view name) {
  if (dev_query(name) == 0) return;
  if (trim_right(name).empty()) return NONFTL("Cannot open async display /dev/tty.");
  NONFTL("Cannot open async display %1%.", name);
}

std::int32_t uio_register_callbacks() {
  CALL_SetCall(device_flush_slot, VGKC81);
  CALL_SetCall(async_display_slot, UIOC80);
  return 0;
}

std::int32_t UIOREG() { return uio_register_callbacks(); }

bool async_display_open() { return table().async_display; }

void UIOINI() {
  KernelState& k = kernel();
  k.precision_exponent = 75;
  k.minimum_extent = 1.0e-5F;
  k.base_line_length = 132;
  k.baud_rate = 960;
  close_all_units();
  (void)UIOREG();
  table().async_display = false;
  UIOSUP("");
  UIOC80();
}

void VGKC81() {
  const KernelState& k = kernel();
  if (k.device == 0 || !k.vector_mode) return;
  DDCNTL(9, {}, {});
  DDBUFF({}, true);
}

}  // namespace zor::drawing
