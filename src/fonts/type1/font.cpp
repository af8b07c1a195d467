/*
 * Opens a Type 1 font, reads its header and hinting values, and finds and runs its glyph programs.
 * t1_open parses the clear text up to "eexec", then the encrypted part up to the start of
 * CharStrings, where it records a resume point instead of loading glyphs. A lookup first tries the
 * entries already loaded, then reopens the file and loads entries in file order until the wanted
 * name turns up, so each search continues where the last one stopped. The glyph found becomes
 * current_, which t1_make_bitmap and t1_scale run and which must therefore be selected first.
 * Subrs and glyph entries are charged to the memory pool before their bytes are stored, and every
 * parsing step reports failure through a status that ends the work.
 */
#include "fonts/type1/font.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "fonts/raster/numeric.h"
#include "fonts/type1/encodings.h"

namespace zor::fonts::type1 {

namespace {

// The back end's statuses, as the font manager passes them on.
constexpr FontStatus font_matrix_syntax{301};
constexpr FontStatus eexec_short{302};
constexpr FontStatus no_private{303};
constexpr FontStatus len_iv_syntax{304};
constexpr FontStatus std_vw_syntax{305};
constexpr FontStatus std_hw_syntax{306};
constexpr FontStatus blue_values_syntax{307};
constexpr FontStatus other_blues_syntax{308};
constexpr FontStatus blue_scale_syntax{309};
constexpr FontStatus blue_shift_syntax{310};
constexpr FontStatus subrs_syntax{312};
constexpr FontStatus subr_index_outside{313};
constexpr FontStatus charstrings_syntax{314};
constexpr FontStatus too_many_charstrings{315};
constexpr FontStatus subrs_no_memory{316};
constexpr FontStatus subr_no_memory{317};
constexpr FontStatus charstrings_no_memory{318};
constexpr FontStatus name_no_memory{319};
constexpr FontStatus charstring_no_memory{320};
constexpr FontStatus file_unopened{324};
constexpr FontStatus file_short{325};
constexpr FontStatus code_not_listed{333};
constexpr FontStatus snap_h_syntax{337};
constexpr FontStatus snap_v_syntax{338};
constexpr FontStatus font_bbox_syntax{348};

constexpr std::int32_t max_entries = 32767;      // the 16-bit counts of the tables
constexpr std::int32_t max_data_length = 65535;  // one charstring or Subrs entry

[[nodiscard]] std::int16_t to_i16(double v) {
  // The conversion's error flag is dropped, so a value that does not fit causes no failure status
  // here.
  std::uint16_t error = 0;
  return fx_to_i16(v, error);
}

/// A stem width or snap value in whole character units, rounded from sixteenths.
[[nodiscard]] std::int16_t whole_units(const Token& t) {
  // 84.5 becomes 1352 sixteenths, and (1352 + 8) >> 4 gives 85. The intermediate value is 16 bits
  // wide, so only widths below 2048 units fit.
  const std::int16_t sixteenths = to_i16(t.number() * 16);
  return static_cast<std::int16_t>((sixteenths + 8) >> 4);
}

/// The numbers of a "[" list of at most `limit` values into `out`; `fail` on another opener, on
/// one value too many, or at the end of input. The token that ends the list is consumed.
template <typename Store>
FontStatus read_list(FontReader& reader, std::size_t limit, FontStatus fail, Store store) {
  if (!reader.t1_next_token() || !reader.token().opens_list()) return fail;
  for (std::size_t count = 0;; ++count) {
    if (!reader.t1_next_token()) return fail;
    // Whatever is not a number ends the list, not just a closing bracket. The limit is tested
    // after this, so a list of exactly `limit` values passes.
    if (!reader.token().is_number()) return FontStatus::ok;
    if (count == limit) return fail;
    if (const auto status = store(count, reader.token()); status != FontStatus::ok) return status;
  }
}

// Zone values come in pairs of lower and upper edge. Even positions are lower edges and move down
// by the fuzz, odd ones move up, so each zone grows at both ends.
[[nodiscard]] bool fuzz_sign_minus(std::size_t i) { return i % 2 == 0; }

/// The next token when it is a number, or an integer where `integer_only`; null otherwise.
[[nodiscard]] const Token* next_number(FontReader& reader, bool integer_only) {
  // The result points at the reader's own token, so callers use it before they read another.
  if (!reader.t1_next_token()) return nullptr;
  const Token& t = reader.token();
  if (integer_only ? t.kind != TokenKind::integer : !t.is_number()) return nullptr;
  return &t;
}

// Returns a copy, so a caller can hold one integer while it reads the next, as parse_subr does
// with index and length.
[[nodiscard]] std::optional<std::int32_t> next_integer(FontReader& reader) {
  if (const Token* t = next_number(reader, true)) return t->integer;
  return std::nullopt;
}

/// Whether the next token is a string of at most 60 bytes found inside one of `words`.
[[nodiscard]] bool string_within(FontReader& reader,
                                 std::initializer_list<std::string_view> words) {
  // The token is consumed whether it matches or not. Case counts: "Bold" matches "Bold", but
  // "bold" does not.
  if (!reader.t1_next_token()) return false;
  const Token& s = reader.token();
  if (s.kind != TokenKind::string || s.text.size() > 60) return false;
  // The font's word is looked for inside the fixed words, not the other way round.
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return word.find(s.text) != std::string_view::npos;
  });
}

/// A one-value list "[w]" of StdHW or StdVW into `width`, in whole character units.
FontStatus read_std_width(FontReader& reader, FontStatus fail, std::int16_t& width) {
  if (!reader.t1_next_token() || !reader.token().opens_list()) return fail;
  // Only the first value is read. The rest of the list is left to the loop in parse_private, which
  // passes over tokens it has no use for.
  if (!reader.t1_next_token() || !reader.token().is_number()) return fail;
  width = whole_units(reader.token());
  return FontStatus::ok;
}

/// A StemSnapH or StemSnapV list into `list`; `count` changes only when a value was read.
template <typename List>
FontStatus read_snap_list(FontReader& reader, FontStatus fail, List& list, std::int16_t& count) {
  std::size_t read = 0;
  const auto status = read_list(reader, snap_list_limit, fail, [&](std::size_t i, const Token& t) {
    list[i] = whole_units(t);
    read = i + 1;
    return FontStatus::ok;
  });
  // Also done when the list failed for being too long, so the count agrees with the values already
  // stored.
  if (read > 0) count = static_cast<std::int16_t>(read);
  return status;
}

/// The end of a Subrs entry after its bytes: "NP", or "noaccess put" after "RD".
FontStatus end_subr(FontReader& reader, DataForm form) {
  if (!reader.t1_next_token()) return subrs_syntax;
  // Only the "RD" form has its ending checked. After the other form the one token just read is
  // accepted, whatever it is.
  if (form == DataForm::rd && !reader.t1_is_np()) {
    if (!reader.t1_is_name("noaccess")) return subrs_syntax;
    if (!reader.t1_expect_name("put")) return subrs_syntax;
  }
  return FontStatus::ok;
}

// A linear search that returns a pointer into the table itself, or null. parse_clear_text
// subtracts the table's start from it to get the key's index.
template <typename Table>
[[nodiscard]] const typename Table::value_type* find_key(const Table& table,
                                                         std::string_view name) {
  const auto found =
      std::find_if(table.begin(), table.end(), [&](const auto& key) { return key.name == name; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace

// The font owns itself through `font` from the start, so each early return destroys what was
// built. The file's bytes live only as long as this call; t1_load_charstrings reads the file
// again.
t1_font_state::Opened t1_font_state::t1_open(const std::string& path, MemoryPool& pool) {
  std::unique_ptr<t1_font_state> font(new t1_font_state(path, pool));
  const auto stream = read_font_stream(path);
  if (!stream) return {file_unopened, nullptr};
  if (stream->bytes.size() < 6 && !stream->binary_segments) return {file_short, nullptr};
  // A first assumption from the file's layout. t1_parse_font replaces it with what the reader
  // found at the start of the encrypted part.
  font->hex_form_ = !stream->binary_segments;
  FontReader reader(stream->bytes, font->hex_form_);
  if (const auto status = font->t1_parse_font(reader, *stream); status != FontStatus::ok) {
    return {status, nullptr};
  }
  return {FontStatus::ok, std::move(font)};
}

// The order follows the file: clear text, start of the encrypted part, then "Private". With binary
// segments the start is known from the stream, and 0 means there is none; otherwise the reader
// looks at the bytes after "eexec".
FontStatus t1_font_state::t1_parse_font(FontReader& reader, const FontStream& stream) {
  if (const auto status = parse_clear_text(reader); status != FontStatus::ok) return status;
  if (stream.binary_segments) {
    if (stream.binary_start == 0) return eexec_short;
    reader.t1_begin_binary_part(stream.binary_start);
  } else if (!reader.t1_check_eexec_start()) {
    return eexec_short;
  }
  // Kept because t1_load_charstrings later builds a new reader and must give it the same form.
  hex_form_ = reader.hex_form();
  reader.t1_start_eexec();
  if (!reader.t1_skip_to_name("Private")) return no_private;
  return parse_private(reader);
}

FontStatus t1_font_state::parse_clear_text(FontReader& reader) {
  static constexpr std::array<KeyStep, 5> keys{{
      {"FontMatrix", &t1_font_state::read_font_matrix},
      {"Weight", &t1_font_state::read_weight, true},
      {"FamilyName", &t1_font_state::read_family_name, true},
      {"ItalicAngle", &t1_font_state::read_italic_angle, true},
      {"FontBBox", &t1_font_state::read_font_bbox, true},
  }};
  // One flag for each key, used only for keys marked as read once. For those the first occurrence
  // counts and later ones are skipped; FontMatrix is not marked, so its last occurrence counts.
  std::array<bool, keys.size()> seen{};
  while (reader.t1_next_token()) {
    const Token& t = reader.token();
    if (t.kind != TokenKind::name) continue;
    // The matrix is judged only here, once no later FontMatrix can replace it.
    if (t.text == "eexec") return usable_font_matrix() ? FontStatus::ok : font_matrix_syntax;
    const KeyStep* key = find_key(keys, t.text);
    if (!key ||
        (key->once && std::exchange(seen[static_cast<std::size_t>(key - keys.data())], true))) {
      continue;
    }
    if (const auto status = (this->*key->read)(reader); status != FontStatus::ok) return status;
  }
  return eexec_short;  // no "eexec": the six bytes after it are missing
}

FontStatus t1_font_state::read_font_matrix(FontReader& reader) {
  if (!reader.t1_next_token() || !reader.token().opens_list()) return font_matrix_syntax;
  for (double& value : font_matrix_) {
    // Each value must be present; a list that ends early fails the font, unlike FontBBox, which
    // tolerates it.
    if (!reader.t1_next_token() || !reader.token().is_number()) return font_matrix_syntax;
    value = reader.token().number();
  }
  return FontStatus::ok;
}

bool t1_font_state::usable_font_matrix() const {
  const auto& m = font_matrix_;
  // Tested separately because a determinant that is not a number compares unequal to 0 and would
  // pass. 0.001 0 0 0.001 has the determinant 0.000001 and is usable; a matrix with determinant 0
  // would flatten glyphs to a line.
  const bool finite = std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
  return finite && m[0] * m[3] - m[1] * m[2] != 0;
}

// This step and the next two only add style bits. Missing or unexpected values leave the bit clear
// and never fail the font.
FontStatus t1_font_state::read_weight(FontReader& reader) {
  if (string_within(reader, {"Bold"})) style_ |= t1_bold;
  return FontStatus::ok;
}

FontStatus t1_font_state::read_family_name(FontReader& reader) {
  if (string_within(reader, {"Univers", "Helvetica"})) style_ |= t1_sans_serif;
  return FontStatus::ok;
}

FontStatus t1_font_state::read_italic_angle(FontReader& reader) {
  // An angle such as -12 sets the italic bit; 0 does not.
  if (reader.t1_next_token() && reader.token().is_number() && reader.token().number() != 0) {
    style_ |= t1_italic;
  }
  return FontStatus::ok;
}

FontStatus t1_font_state::read_font_bbox(FontReader& reader) {
  if (!reader.t1_next_token()) return font_bbox_syntax;
  const Token& opener = reader.token();
  if (opener.kind != TokenKind::string && opener.kind != TokenKind::brace) return font_bbox_syntax;
  for (auto& value : font_bbox_) {
    if (!reader.t1_next_token()) return font_bbox_syntax;
    // A short box is accepted, and the values not given keep what they held before.
    if (!reader.token().is_number()) break;
    value = to_i16(reader.token().number());
  }
  return FontStatus::ok;
}

FontStatus t1_font_state::parse_private(FontReader& reader) {
  static constexpr std::array<KeyStep, 9> keys{{
      {"BlueValues", &t1_font_state::read_blue_values},
      {"OtherBlues", &t1_font_state::read_other_blues},
      {"BlueScale", &t1_font_state::read_blue_scale},
      {"BlueShift", &t1_font_state::read_blue_shift},
      {"StdHW", &t1_font_state::read_std_hw},
      {"StdVW", &t1_font_state::read_std_vw},
      {"StemSnapH", &t1_font_state::read_stem_snap_h},
      {"StemSnapV", &t1_font_state::read_stem_snap_v},
      {"lenIV", &t1_font_state::read_len_iv},
  }};
  // The integer read just before the current token. In "5 RD" it is the length of the binary data
  // that follows.
  std::optional<std::int32_t> remembered;
  bool subrs_seen = false;
  while (reader.t1_next_token()) {
    const Token& t = reader.token();
    if (t.kind == TokenKind::integer) {
      remembered = t.integer;
      continue;
    }
    // Taken and cleared at each token that is not an integer, so a number counts only for the
    // token directly after it.
    const std::optional<std::int32_t> count = std::exchange(remembered, std::nullopt);
    if (t.kind != TokenKind::name) continue;
    FontStatus status = FontStatus::ok;
    // Skips binary data that no other step has claimed; otherwise its bytes would be split into
    // tokens and could pass for keys. At most 65535 bytes are skipped.
    if (reader.t1_is_rd() != DataForm::none && count && *count > 0) {
      std::vector<std::uint8_t> skipped(
          static_cast<std::size_t>(std::min(*count, max_data_length)));
      reader.t1_read_data(skipped);
    } else if (t.text == "Subrs" && !std::exchange(subrs_seen, true)) {
      status = t1_parse_subrs(reader);
    } else if (t.text == "CharStrings") {
      // Parsing stops at CharStrings, so keys that come after it are not read.
      return t1_parse_charstrings(reader);
    } else if (const KeyStep* key = find_key(keys, t.text)) {
      status = (this->*key->read)(reader);
    }
    if (status != FontStatus::ok) return status;
  }
  // The input ends before CharStrings: the font was cut short, and its glyphs are lost.
  return charstrings_syntax;
}

FontStatus t1_font_state::read_blue_values(FontReader& reader) {
  FontHints& h = hints_;
  // A repeated BlueValues starts over. The reset also drops zones that OtherBlues added earlier,
  // since both share the bottom list.
  h.bottom_count = h.top_count = 0;
  // Fourteen values: the baseline pair and six top pairs, each widened by BlueFuzz.
  return read_list(reader, 14, blue_values_syntax, [&](std::size_t i, const Token& t) {
    const std::int16_t v = to_i16(t.number());
    // With a fuzz of 1, the values -15 0 700 715 give the bottom zone -16 to 1 and the top zone
    // 699 to 716.
    const auto fuzzed =
        static_cast<std::int16_t>(fuzz_sign_minus(i) ? v - h.blue_fuzz : v + h.blue_fuzz);
    if (i < 2) {
      h.bottom_zones[static_cast<std::size_t>(h.bottom_count++)] = fuzzed;
    } else {
      h.top_zones[static_cast<std::size_t>(h.top_count++)] = fuzzed;
    }
    return FontStatus::ok;
  });
}

FontStatus t1_font_state::read_other_blues(FontReader& reader) {
  FontHints& h = hints_;
  // Values are appended to the bottom zones after the pair from BlueValues, so that key has to be
  // read first.
  return read_list(reader, 10, other_blues_syntax, [&](std::size_t i, const Token& t) {
    // The limit of ten covers one list only. This check covers the shared array, which a repeated
    // OtherBlues would go on filling.
    if (static_cast<std::size_t>(h.bottom_count) >= zone_list_limit) return other_blues_syntax;
    const std::int16_t v = to_i16(t.number());
    h.bottom_zones[static_cast<std::size_t>(h.bottom_count++)] =
        static_cast<std::int16_t>(fuzz_sign_minus(i) ? v - h.blue_fuzz : v + h.blue_fuzz);
    return FontStatus::ok;
  });
}

FontStatus t1_font_state::read_blue_scale(FontReader& reader) {
  const Token* t = next_number(reader, false);
  if (!t) return blue_scale_syntax;
  std::uint16_t error = 0;
  // Stored in units of 1/32768, so 0.5 becomes 16384. The integer case multiplies in 64 bits, then
  // wraps to 32.
  hints_.blue_scale = t->kind == TokenKind::integer ? wrap_i32(std::int64_t{t->integer} * 32768)
                                                    : fx_to_i32(t->real * 32768, error);
  return FontStatus::ok;
}

FontStatus t1_font_state::read_blue_shift(FontReader& reader) {
  const Token* t = next_number(reader, false);
  if (!t) return blue_shift_syntax;
  hints_.blue_shift = to_i16(t->number());
  return FontStatus::ok;
}

FontStatus t1_font_state::read_std_hw(FontReader& reader) {
  return read_std_width(reader, std_hw_syntax, hints_.std_hw);
}

FontStatus t1_font_state::read_std_vw(FontReader& reader) {
  return read_std_width(reader, std_vw_syntax, hints_.std_vw);
}

FontStatus t1_font_state::read_stem_snap_h(FontReader& reader) {
  return read_snap_list(reader, snap_h_syntax, hints_.snap_h, hints_.snap_h_count);
}

FontStatus t1_font_state::read_stem_snap_v(FontReader& reader) {
  return read_snap_list(reader, snap_v_syntax, hints_.snap_v, hints_.snap_v_count);
}

FontStatus t1_font_state::read_len_iv(FontReader& reader) {
  const auto value = next_integer(reader);
  if (!value) return len_iv_syntax;
  // Entries read after this must be at least this long. A negative value is accepted, and the
  // length checks treat it as 0.
  len_iv_ = *value;
  return FontStatus::ok;
}

FontStatus t1_font_state::t1_parse_subrs(FontReader& reader) {
  if (const auto status = set_up_subrs(reader); status != FontStatus::ok) return status;
  // Each turn handles one "dup" entry. The first other token, after an optional "noaccess", ends
  // the array and is consumed, so "noaccess def" closes it as well as "def" does.
  while (true) {
    if (!reader.t1_next_token()) return subrs_syntax;
    if (reader.t1_is_name("noaccess") && !reader.t1_next_token()) return subrs_syntax;
    if (!reader.t1_is_name("dup")) return FontStatus::ok;
    if (const auto status = parse_subr(reader); status != FontStatus::ok) return status;
  }
}

FontStatus t1_font_state::set_up_subrs(FontReader& reader) {
  const auto n = next_integer(reader);
  if (!n || *n < 0 || *n > max_entries) return subrs_syntax;
  if (!reader.t1_expect_name("array")) return subrs_syntax;
  // The charge is taken before the old table is freed, so running out of memory leaves the old one
  // in place. A count of 0 is valid, so an empty charge then is no failure.
  auto table = PoolCharge::take(pool_, subr_entry_bytes * static_cast<std::size_t>(*n));
  if (!table && *n > 0) return subrs_no_memory;
  t1_free_subrs();
  subrs_table_ = std::move(table);
  subr_data_.resize(static_cast<std::size_t>(*n));
  return FontStatus::ok;
}

FontStatus t1_font_state::parse_subr(FontReader& reader) {
  const auto index = next_integer(reader);
  if (!index) return subrs_syntax;
  const auto length = next_integer(reader);
  if (!length) return subrs_syntax;
  // Indices run from 0 to one below the count given for the array. An entry may come in any order
  // and may leave gaps, which keep their initial state.
  if (*index < 0 || static_cast<std::size_t>(*index) >= subr_data_.size()) {
    return subr_index_outside;
  }
  // The data must hold at least the lenIV leading bytes: with lenIV 4, a length of 3 is refused
  // and 4 is accepted.
  if (*length < std::max(len_iv_, 0) || *length > max_data_length) return subrs_syntax;
  auto charge = PoolCharge::take(pool_, static_cast<std::size_t>(*length));
  if (!charge && *length > 0) return subr_no_memory;
  t1_subr& entry = subr_data_[static_cast<std::size_t>(*index)];
  entry.charge = std::move(charge);
  if (!reader.t1_next_token()) return subrs_syntax;
  const DataForm form = reader.t1_is_rd();
  if (form == DataForm::none) return subrs_syntax;
  // A repeated index replaces the earlier entry. The decrypted mark must be cleared with it,
  // because the new bytes come from the file still encrypted.
  entry.bytes.assign(static_cast<std::size_t>(*length), 0);
  entry.decrypted = false;
  entry.defined = true;
  // Must directly follow the "RD" token, since the data begins right behind it and any further
  // token read would eat into it.
  reader.t1_read_data(entry.bytes);
  return end_subr(reader, form);
}

void t1_font_state::t1_free_charstrings() {
  charstrings_.clear();
  loaded_names_.clear();
  loaded_ = 0;
  // Pointed into charstrings_, which is now empty. loaded_names_ holds indices into the same
  // vector and is cleared for the same reason.
  current_ = nullptr;
  charstrings_table_ = {};
}

void t1_font_state::t1_free_subrs() {
  subr_data_.clear();
  subrs_table_ = {};
}

void t1_font_state::t1_close() {
  t1_free_charstrings();
  t1_free_subrs();
}

// Sets up an empty table of the announced size and notes where the entries begin; no glyph is read
// yet.
FontStatus t1_font_state::t1_parse_charstrings(FontReader& reader) {
  t1_free_charstrings();
  // Passes over anything between "CharStrings" and its count.
  do {
    if (!reader.t1_next_token()) return charstrings_syntax;
  } while (reader.token().kind != TokenKind::integer);
  const std::int32_t n = reader.token().integer;
  if (n < 0 || n > max_entries) return charstrings_syntax;
  auto table = PoolCharge::take(pool_, charstring_entry_bytes * static_cast<std::size_t>(n));
  if (!table && n > 0) return charstrings_no_memory;
  charstrings_table_ = std::move(table);
  // Sized once for the whole font. Loading fills slots in place and never resizes, so current_ and
  // the pointers t1_component returns stay valid.
  charstrings_.resize(static_cast<std::size_t>(n));
  if (!reader.t1_skip_to_name("begin")) return charstrings_syntax;
  resume_ = reader.resume_point();
  charstrings_set_up_ = true;
  return FontStatus::ok;
}

FontStatus t1_font_state::load_entry(FontReader& reader, bool& found, std::string_view wanted) {
  if (!reader.t1_next_token()) return charstrings_syntax;
  // Reports the end of the dictionary. It is tested before the table's size, so a font with
  // exactly the announced number of glyphs ends normally and only a further entry is an error.
  if (reader.t1_is_name("end")) return FontStatus::not_in_font;
  if (loaded_ >= charstrings_.size()) return too_many_charstrings;
  if (reader.token().kind != TokenKind::name) return charstrings_syntax;
  t1_charstring& entry = charstrings_[loaded_];
  // A copy, because the following tokens replace the reader's current one.
  const std::string name = reader.token().text;
  if (!reader.t1_next_token() || reader.token().kind != TokenKind::integer) {
    return charstrings_syntax;
  }
  const std::int32_t length = reader.token().integer;
  if (length < std::max(len_iv_, 0) || length > max_data_length) return charstrings_syntax;
  if (!reader.t1_next_token()) return charstrings_syntax;
  const DataForm form = reader.t1_is_rd();
  if (form == DataForm::none) return charstrings_syntax;
  // Both charges are held in locals until both have succeeded, so a lack of memory leaves the slot
  // untouched.
  auto name_charge = PoolCharge::take(pool_, name.size() + 1);
  if (!name_charge) return name_no_memory;
  auto data_charge = PoolCharge::take(pool_, static_cast<std::size_t>(length));
  if (!data_charge && length > 0) return charstring_no_memory;
  entry.name_charge = std::move(name_charge);
  entry.data.charge = std::move(data_charge);
  entry.name = name;
  entry.data.bytes.assign(static_cast<std::size_t>(length), 0);
  entry.data.decrypted = false;
  entry.data.defined = true;
  reader.t1_read_data(entry.data.bytes);
  // If this fails, loaded_ has not advanced, so the slot is not counted as loaded and the next
  // attempt overwrites it.
  if (form == DataForm::rd && (!reader.t1_next_token() || !reader.t1_is_nd())) {
    return charstrings_syntax;
  }
  // Keeps the first of two entries with the same name; the second still takes up a slot.
  loaded_names_.try_emplace(entry.name, loaded_);
  if (entry.name == wanted) {
    current_ = &entry;
    found = true;
  }
  ++loaded_;
  return FontStatus::ok;
}

FontStatus t1_font_state::t1_load_charstrings(std::string_view name) {
  const auto stream = read_font_stream(path_);
  if (!stream) return file_unopened;
  // The resume point comes from an earlier reader, so it fits only if the file's bytes and the
  // form are the same as when it was taken.
  FontReader reader(stream->bytes, hex_form_);
  reader.t1_resume(resume_);
  for (bool found = false; !found;) {
    const auto status = load_entry(reader, found, name);
    if (status == FontStatus::not_in_font) return status;  // "end": read no further next time
    if (status != FontStatus::ok) return status;
    // Each whole entry moves the resume point, so entries kept before a failure are not read
    // again.
    resume_ = reader.resume_point();
  }
  return FontStatus::ok;
}

FontStatus t1_font_state::find(std::string_view name) {
  // Entries passed over in earlier searches are found here without touching the file. Once every
  // slot is filled, an unknown name is refused without reading either.
  if (const auto at = loaded_names_.find(std::string(name)); at != loaded_names_.end()) {
    current_ = &charstrings_[at->second];
    return FontStatus::ok;
  }
  if (loaded_ < charstrings_.size()) return t1_load_charstrings(name);
  return FontStatus::not_in_font;
}

// Keeps two failures apart: a code the name table does not list, and a listed name the font does
// not contain.
FontStatus t1_font_state::t1_new_char(std::uint32_t code) {
  if (code == 0) return FontStatus::not_in_font;
  const auto name = t1_code_to_name(code);
  if (!name) return code_not_listed;
  return find(*name);
}

t1_subr* t1_font_state::t1_component(std::int32_t code) {
  if (code < 0 || code > 255) return nullptr;
  // Components are named through StandardEncoding, not through the character codes t1_new_char
  // uses.
  const std::string_view name = t1_standard_encoding[static_cast<std::size_t>(code)];
  if (name.empty()) return nullptr;
  // find moves current_ to the component, but the accented glyph must stay the selected one, so it
  // is put back whether the search succeeded or not. Any failure, even one of memory or reading,
  // comes out as null.
  t1_charstring* const kept = current_;
  const bool found = find(name) == FontStatus::ok;
  t1_charstring* const component = current_;
  current_ = kept;
  return found ? &component->data : nullptr;
}

void t1_font_state::t1_set_matrix(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  // Hands over the hints as parsed from the Private dictionary, so the hinter gets them together
  // with each new matrix.
  hinter_.t1_set_matrix(hints_, a, b, c, d);
}

FontStatus t1_font_state::t1_make_bitmap(fm_char_desc& desc) {
  // Cleared before the check below, so a caller sees an empty outline even when no glyph is
  // selected.
  desc.line_count = desc.quad_count = desc.cubic_count = 0;
  if (!current_) return FontStatus::not_in_font;
  CharstringRun run(*this, hinter_, builder_);
  return run.t1_run_charstring(current_->data, desc, RunMode::full);
}

// Runs the glyph for its metrics only, into a local description, so no outline of the caller's is
// disturbed. An escapement of 1000 becomes (12500000 + 6223) / 12447 = 1004, where 6223 is half
// the divisor and rounds to nearest. The result 0 also stands for no selected glyph and for a
// program that failed.
std::int32_t t1_font_state::t1_scale() {
  if (!current_) return 0;
  fm_char_desc desc;
  CharstringRun run(*this, hinter_, builder_);
  if (run.t1_run_charstring(current_->data, desc, RunMode::metrics_only) != FontStatus::ok) {
    return 0;
  }
  // Type 1 escapements are kept in the em of 12447 units the manager's layout expects.
  return wrap_i32((std::int64_t{desc.escapement} * 12500 + 6223) / 12447);
}

}  // namespace zor::fonts::type1
