/*
 * Keeps a static table of numbered units, each holding at most one open binary file, and reads
 * fixed-length records from them as floats. UIO checks its arguments, opens the file and fills the
 * unit's entry; UIORDB then turns a record number into a byte offset and decodes that record;
 * UIOCLS closes the file and resets the entry, so that the unit can be opened again. A refused
 * call reports its routine and error number through refuse and returns early.
 */
#include "display/text/fonts/font_units.h"

#include <bit>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "display/kernel/entry.h"
#include "platform/vkbase/names.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::drawing::text {
namespace {

constexpr int open_routine = 205;
constexpr int close_routine = 206;
constexpr int read_routine = 214;
constexpr int name_routine = 304;
constexpr int array_routine = 180;
constexpr std::int32_t update_record_words = 20;
constexpr std::size_t word_bytes = 4;

// A unit counts as open exactly when `file` holds a value; the other fields mean nothing for
// reading until then.
struct Unit {
  std::optional<File> file;
  UnitMode mode = UnitMode::read;
  std::int32_t records = 0;
  std::int32_t record_words = 0;
  std::array<std::int32_t, 6> name{};
  std::string path;
};

// Indexed by the unit number itself, so entry 0 exists but in_range keeps callers away from it.
std::array<Unit, unit_count + 1>& units() {
  static std::array<Unit, unit_count + 1> table;
  return table;
}

bool in_range(int unit) { return unit >= 1 && unit <= unit_count; }

// One unbroken range from 'A' to 'z', so the codes between the two cases, such as '_' (95), pass
// as well.
bool name_letter(std::int32_t code) { return code >= 65 && code <= 122; }

/// The unit's short name from the first six characters; false after an error of routine 304.
bool check_name(int unit, std::string_view name) {
  std::array<std::int32_t, 6> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
  }
  if (!name_letter(codes[0])) {
    refuse(name_routine, 2);
    return false;
  }
  // Blanks may only pad the end: "AB" passes, while "AB C" is refused with 22 at the 'C'.
  bool blank = false;
  for (std::size_t i = 1; i < codes.size(); ++i) {
    const bool digit = codes[i] >= '0' && codes[i] <= '9';
    if (codes[i] == ' ') {
      blank = true;
    } else if (!digit && !name_letter(codes[i])) {
      refuse(name_routine, 12);
      return false;
    } else if (blank) {
      refuse(name_routine, 22);
      return false;
    }
  }
  for (int other = 1; other <= unit_count; ++other) {
    if (other != unit && units()[static_cast<std::size_t>(other)].file &&
        units()[static_cast<std::size_t>(other)].name == codes) {
      refuse(name_routine, 21);
      return false;
    }
  }
  // Stored before the file is opened, so a later refusal in UIO leaves the name on a closed unit.
  // The duplicate test above therefore has to look at `file` too.
  units()[static_cast<std::size_t>(unit)].name = codes;
  return true;
}

/// Where an existing file of `name` is: here, or among the installation's device files.
std::optional<std::string> existing_path(const std::string& name) {
  std::error_code failure;
  if (std::filesystem::is_regular_file(name, failure)) return name;
  if (name.find('/') != std::string::npos) return std::nullopt;
  // This path is not checked for existence; the open in UIO decides.
  return lower(ANAME(name, PathCode::plotters));
}

std::optional<File> open_for_update(const std::string& name, std::int32_t records) {
  std::error_code failure;
  if (!std::filesystem::exists(name, failure)) {
    if (failure) return std::nullopt;
    auto created = File::open(name, File::Mode::create);
    if (!created) return std::nullopt;
    // Ten records give 10 * 20 * 4 = 800 zero bytes. An existing file skips this step and keeps
    // its size.
    const std::string zeros(static_cast<std::size_t>(records) * update_record_words * word_bytes,
                            '\0');
    if (created->append(zeros) != Status::ok || created->close() != Status::ok) return std::nullopt;
  }
  auto opened = File::open(name, File::Mode::update);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

}  // namespace

void UIO(int unit, std::string_view name, UnitMode mode, std::int32_t records,
         std::int32_t record_words) {
  if (!in_range(unit)) return refuse(open_routine, 1);
  if (mode != UnitMode::update && mode != UnitMode::read) return refuse(open_routine, 3);
  Unit& u = units()[static_cast<std::size_t>(unit)];
  if (u.file) return refuse(open_routine, 21);
  static_cast<void>(IERRNM(1));
  if (!check_name(unit, name)) return;
  if (records < 1) return refuse(open_routine, 5);
  if (record_words < 1) return refuse(open_routine, 4);
  const std::string lowered = lower(trim_right(name));
  // Opened into a local first, so a failed open leaves the unit's entry closed.
  std::optional<File> file;
  if (mode == UnitMode::update) {
    file = open_for_update(lowered, records);
  } else if (const auto path = existing_path(lowered)) {
    if (auto opened = File::open(*path, File::Mode::read)) file = std::move(*opened);
  }
  if (!file) return refuse(open_routine, 22);
  u.file = std::move(file);
  u.mode = mode;
  u.records = records;
  // Update mode ignores the caller's record length, though UIO has already refused one below 1.
  u.record_words = mode == UnitMode::update ? update_record_words : record_words;
  u.path = u.file->path();
}

bool UIORDB(int unit, std::int32_t record, std::span<float> words) {
  const auto fail = [](int error) {
    refuse(read_routine, error);
    return false;
  };
  if (!in_range(unit)) return fail(1);
  Unit& u = units()[static_cast<std::size_t>(unit)];
  if (!u.file) return fail(21);
  if (record < 1 || record > u.records) return fail(2);
  const auto count = static_cast<std::size_t>(u.record_words);
  std::vector<char> bytes(count * word_bytes);
  // Records count from 1: record 3 of 20 words starts at byte 2 * 20 * 4 = 160. The product is
  // widened to 64 bits before multiplying, so large record numbers do not overflow.
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * count * word_bytes;
  if (u.file->read_at(offset, bytes) != File::Read::ok) return fail(24);
  // The whole record is read from the file, but a shorter `words` receives only its leading part.
  for (std::size_t i = 0; i < count && i < words.size(); ++i) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < word_bytes; ++b) {
      // The first byte ends up highest whatever the host's byte order: 3F 80 00 00 becomes
      // 0x3F800000, which is 1.0.
      value = (value << 8U) | static_cast<unsigned char>(bytes[i * word_bytes + b]);
    }
    words[i] = std::bit_cast<float>(value);
  }
  return true;
}

void UIOCLS(int unit, int remove) {
  if (!in_range(unit)) return refuse(close_routine, 1);
  Unit& u = units()[static_cast<std::size_t>(unit)];
  if (!u.file) return refuse(close_routine, 21);
  // After a failed close the entry stays as it is and the file is not removed.
  if (u.file->close() != Status::ok) return refuse(close_routine, 22);
  if (remove != 0) {
    std::error_code failure;
    std::filesystem::remove(u.path, failure);
  }
  // Resetting comes last because the removal above still needs `path`.
  u = Unit{};
}

bool unit_open(int unit) {
  return in_range(unit) && units()[static_cast<std::size_t>(unit)].file.has_value();
}

std::array<std::int32_t, 6> unit_name(int unit) {
  return in_range(unit) ? units()[static_cast<std::size_t>(unit)].name
                        : std::array<std::int32_t, 6>{};
}

std::int32_t unit_record_words(int unit) {
  return unit_open(unit) ? units()[static_cast<std::size_t>(unit)].record_words : 0;
}

void close_all_units() {
  for (Unit& u : units()) {
    if (u.file) static_cast<void>(u.file->close());
    u = Unit{};
  }
}

void TXTARR(std::int32_t n, std::string_view text, std::span<std::int32_t> codes) {
  if (n < 0) return refuse(array_routine, 1);
  // Stops at the end of `codes` even when `n` is larger. With n = 3, "AB" gives 65, 66, 32.
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) && i < codes.size(); ++i) {
    codes[i] = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
  }
}

}  // namespace zor::drawing::text
