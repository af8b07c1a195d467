/*
 * Keeps a table of byte sequences read from a text file and answers questions about it by binary
 * search. `codeset_read` empties the table and passes the file line by line to `read_line`, which
 * checks the fields and hands them to `codeset_add`. Adding places an entry in two sorted lists,
 * one by bytes and one by code, so lookups may follow at once. `codeset_encode` searches the first
 * list; decoding, members and glyphs go through the second. The functions share the one table of
 * `code_set()`.
 */
#include "fonts/index/code_set.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "fonts/index/fields.h"
#include "fonts/index/font_index.h"
#include "support/file.h"

namespace zor::fonts {

namespace {

struct Entry {
  std::uint32_t code = 0;
  std::int32_t glyph = 0;
  std::int32_t truetype_glyph = 0;
  CodeBytes bytes{};
  int length = 0;
  int member = 1;

  [[nodiscard]] std::span<const std::uint8_t> sequence() const {
    return std::span(bytes).first(static_cast<std::size_t>(length));
  }
};

/// The entries and their two orders. Equal keys keep the newest first.
struct CodeSet {
  // In the order they were added; the two lists below hold positions in it, which stay right when
  // the vector grows and moves.
  std::vector<Entry> entries;
  std::vector<std::uint32_t> by_bytes;
  std::vector<std::uint32_t> by_code;
};

CodeSet& code_set() {
  static CodeSet state;
  return state;
}

/// Byte order: the common leading bytes, then the shorter first.
bool bytes_before(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// The first byte ends up highest: 81 40 hexadecimal gives 0x8140. Sequences of different length
// can share a code, as 41 and 00 41 do.
std::uint32_t code_of(std::span<const std::uint8_t> bytes) {
  std::uint32_t code = 0;
  for (const std::uint8_t b : bytes)
    code = code << 8 | b;
  return code;
}

const Entry* entry_of_bytes(std::span<const std::uint8_t> bytes) {
  const CodeSet& set = code_set();
  const auto at = std::ranges::lower_bound(set.by_bytes, bytes, bytes_before, [&](std::uint32_t i) {
    return set.entries[i].sequence();
  });
  // The search stops at the first sequence not before `bytes`, which may be a different one.
  if (at == set.by_bytes.end() || !std::ranges::equal(set.entries[*at].sequence(), bytes)) {
    return nullptr;
  }
  return &set.entries[*at];
}

const Entry* entry_of_code(std::uint32_t code) {
  const CodeSet& set = code_set();
  const auto at = std::ranges::lower_bound(set.by_code, code, std::less{},
                                           [&](std::uint32_t i) { return set.entries[i].code; });
  if (at == set.by_code.end() || set.entries[*at].code != code) return nullptr;
  return &set.entries[*at];
}

// `from_chars` takes no plus sign, so one is removed first. `12abc` reads as 12; on failure
// `value` is left alone.
bool read_number(std::string_view text, std::int64_t& value) {
  // As a C conversion reads it: leading digits count, whatever follows.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc{} || end == text.data()) return false;
  value = v;
  return true;
}

bool fits_int32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// Reads one line: byte sequence, member, glyph and an optional TrueType glyph, 0 when absent. The
// result is the status `codeset_read` passes on. A line of fewer than three fields is skipped
// without error.
int read_line(std::string_view line) {
  const auto fields = fontindex_parse_list(line);
  if (fields.size() < 3) return 0;
  std::int64_t member = 0, glyph = 0, truetype_glyph = 0;
  if (!read_number(fields[1].text, member)) return 3;
  if (!read_number(fields[2].text, glyph) || !fits_int32(glyph)) return 4;
  if (fields.size() > 3 &&
      (!read_number(fields[3].text, truetype_glyph) || !fits_int32(truetype_glyph)))
    return 9;
  // A member past the range of int is as far outside 1..8 as any: codeset_add refuses it.
  const int member_number = fits_int32(member) ? static_cast<int>(member) : 0;
  const auto add = [&](CodeBytes& bytes, int length, int count) {
    const int refused = codeset_add(bytes, length, member_number, static_cast<std::int32_t>(glyph),
                                    static_cast<std::int32_t>(truetype_glyph), count);
    // A member of 9, refused with 3, thus comes out as 103.
    return refused == 0 ? 0 : 100 + refused;
  };
  const std::string& text = fields[0].text;
  CodeBytes bytes{};
  if (fields[0].quoted) {
    if (text.size() > 4) return 5;
    std::copy(text.begin(), text.end(), bytes.begin());
    return add(bytes, static_cast<int>(text.size()), 1);
  }
  if (const auto dash = text.find('-'); dash != std::string::npos) {
    CodeBytes last{};
    const int first_length = codeset_parse_hex(std::string_view(text).substr(0, dash), bytes);
    const int last_length = codeset_parse_hex(std::string_view(text).substr(dash + 1), last);
    // Sides of different lengths would carry into bytes the range does not have.
    if (first_length == 0 || last_length == 0 || first_length != last_length) return 6;
    const auto span_of = [](const CodeBytes& b, int n) {
      return std::span(b).first(static_cast<std::size_t>(n));
    };
    // Both ends belong to the range: 8140-817E runs from 0x8140 to 0x817E, 63 entries.
    const std::uint32_t from = code_of(span_of(bytes, first_length));
    const std::uint32_t to = code_of(span_of(last, last_length));
    if (to < from) return 7;
    if (to - from + 1 > 256) return 8;
    return add(bytes, first_length, static_cast<int>(to - from + 1));
  }
  const int length = codeset_parse_hex(text, bytes);
  if (length == 0) return 6;
  return add(bytes, length, 1);
}

}  // namespace

void codeset_reset() {
  CodeSet& set = code_set();
  set.entries.clear();
  set.by_bytes.clear();
  set.by_code.clear();
}

std::size_t codeset_count() { return code_set().entries.size(); }

// Bytes before a bad pair are already written when it answers 0, so `bytes` counts only after a
// result above 0.
int codeset_parse_hex(std::string_view text, CodeBytes& bytes) {
  if (text.size() % 2 != 0 || text.size() > 8 || text.empty()) return 0;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // Both digits must be used up, or `4G` would pass as 4.
    if (error != std::errc{} || end != text.data() + i + 2) return 0;
    bytes[i / 2] = static_cast<std::uint8_t>(value);
  }
  return static_cast<int>(text.size() / 2);
}

int codeset_add(CodeBytes& bytes, int length, int member, std::int32_t glyph,
                std::int32_t truetype_glyph, int count) {
  CodeSet& set = code_set();
  if (count < 0) return 4;
  count = std::max(count, 1);
  // Limits are checked for each entry, so a range that meets the capacity stops partway with
  // status 1, and the entries before it stay.
  for (int n = 0; n < count; ++n) {
    if (set.entries.size() >= codeset_capacity) return 1;
    if (length < 1 || length > 4) return 2;
    if (member < 1 || member > 8) return 3;
    // Glyph numbers of a range wrap as 32-bit values rather than overflow.
    const auto step = [n](std::int32_t g) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(g) +
                                       static_cast<std::uint32_t>(n));
    };
    Entry entry{0, step(glyph), step(truetype_glyph), bytes, length, member};
    entry.code = code_of(entry.sequence());
    const auto index = static_cast<std::uint32_t>(set.entries.size());
    set.entries.push_back(entry);
    // `lower_bound` lands before equal keys, and the lookups take the first match, so a later
    // definition hides an earlier one.
    const auto by_bytes =
        std::ranges::lower_bound(set.by_bytes, entry.sequence(), bytes_before,
                                 [&](std::uint32_t i) { return set.entries[i].sequence(); });
    set.by_bytes.insert(by_bytes, index);
    const auto by_code = std::ranges::lower_bound(
        set.by_code, entry.code, std::less{}, [&](std::uint32_t i) { return set.entries[i].code; });
    set.by_code.insert(by_code, index);
    // The next sequence: the last byte one higher, carrying once into the byte before it.
    const auto last = static_cast<std::size_t>(length - 1);
    // 81 FF goes to 82 00; a single byte FF goes to 00 with nothing to carry into.
    if (++bytes[last] == 0 && last > 0) ++bytes[last - 1];
  }
  return 0;
}

int codeset_read(const std::string& path) {
  // Comes first, so a file that cannot be opened leaves the set empty.
  codeset_reset();
  const auto text = read_whole_file(path);
  if (!text) return 2;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::size_t take = end == std::string_view::npos ? rest.size() : end + 1;
    if (const int status = read_line(rest.substr(0, take)); status != 0) return status;
    rest.remove_prefix(take);
  }
  return code_set().entries.empty() ? codeset_without_entries : 0;
}

std::vector<std::uint32_t> codeset_encode(std::string_view text) {
  std::vector<std::uint32_t> codes;
  // Read as unsigned bytes, since a signed char of a byte above 127 would turn into a huge code.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t taken = 1;
    std::uint32_t code = bytes[at];
    // Longest first, so that a short entry does not cut off a longer one. One-byte entries are not
    // looked up, as their code is the byte itself. With just 81 40 entered, the bytes 81 40 41
    // give 0x8140 and 0x41.
    for (std::size_t n = std::min<std::size_t>(4, bytes.size() - at); n >= 2; --n) {
      if (const Entry* entry = entry_of_bytes(bytes.subspan(at, n))) {
        code = entry->code;
        taken = n;
        break;
      }
    }
    codes.push_back(code);
    at += taken;
  }
  return codes;
}

std::string codeset_decode(std::span<const std::uint32_t> codes) {
  std::string bytes;
  for (const std::uint32_t code : codes) {
    // The entry goes first, even for a code below 256: if 00 41 is the newest entry for 0x41, both
    // bytes come out.
    if (const Entry* entry = entry_of_code(code)) {
      for (const std::uint8_t b : entry->sequence())
        bytes += static_cast<char>(b);
    } else if (code < 256) {
      bytes += static_cast<char>(code);
    }
  }
  return bytes;
}

int codeset_font_of(std::uint32_t code) {
  const Entry* entry = entry_of_code(code);
  return entry ? entry->member : 1;
}

// The TrueType number is used only if the member can be looked up and is a TrueType font, so the
// answer can change with the selected font set.
std::int32_t codeset_glyph_of(std::uint32_t code) {
  const Entry* entry = entry_of_code(code);
  if (!entry) return 0;
  const auto member = fontidx_set_member(entry->member);
  return member.status == 0 && member.font.type == FontType::truetype ? entry->truetype_glyph
                                                                      : entry->glyph;
}

}  // namespace zor::fonts
