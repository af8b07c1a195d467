/*
 * Reads keyword lines, checks their values and writes them into fixed columns of the header
 * record, the common attribute part or the project name. SLFHDR feeds the lines to one
 * HeaderReader; the first word of a line picks a rule, whose form picks the method that takes the
 * remaining tokens. The tokenizer holds the current line, so the methods share its position and
 * must take tokens in order. After the last line `finish` derives corners and lattice from what
 * has been stored, and hands the header over.
 */
#include "app/slfbridge/export/header_file.h"

#include <algorithm>
#include <array>

#include "app/slfbridge/format/failure.h"
#include "app/slfbridge/format/header_keywords.h"
#include "platform/vkbase/record_format.h"
#include "project/definition/words.h"
#include "zorlib/commands/token_readers.h"
#include "zorlib/files/formatted_files.h"

namespace zor::slf {
namespace {

constexpr std::string_view routine = "SLFHDR";
constexpr std::size_t line_width = 80;
constexpr std::size_t word_width = 32;
constexpr std::size_t resolution_decimals = 3;
constexpr double usual_resolution = 0.01;
constexpr std::size_t first_filled_column = 592;

struct FixedText {
  std::size_t column;
  std::string_view text;
};

/// What the record holds before any line is read; no side is matched then.
constexpr auto fixed_texts = std::to_array<FixedText>({
    {1, "DSI    1DSIG"},
    {89, "DSSG"},
    {163, "DSPGGEOSEC"},
    {178, "WGEWGE"},
    {187, " .   MSL"},
    {357, "DSMP"},
    {452, "DSHG"},
    {531, "000000000000000000000"},
});

// The class as a bit to test against `ValueRule::accepts`. Zero fits no rule, so a token of
// another kind is refused.
unsigned class_of(TokenCode code) {
  switch (code) {
    case token::word: return a_word;
    case token::ambiguous: return an_abbreviation;
    case token::integer: return an_integer;
    case token::real: return a_real;
    case token::placeholder: return a_placeholder;
    // The release code DS reads as the projection vocabulary's word for decimal seconds.
    case project::word::decimal_seconds: return the_word_ds;
    default: return 0;
  }
}

void put_integer(std::string& record, Columns columns, std::int32_t value, std::size_t digits) {
  std::string text;
  append_integer_field(text, value, columns.width(), digits);
  columns.put(record, text);
}

// Good for one file: `finish` moves the header out. The file name is only viewed and must outlive
// the reader.
class HeaderReader {
 public:
  explicit HeaderReader(std::string_view file) : file_(file) {
    for (const auto& [column, text] : fixed_texts)
      header_.record.replace(column - 1, text.size(), text);
    std::fill(header_.record.begin() + first_filled_column - 1, header_.record.end(), block_fill);
  }

  /// False for the line that ends the reading.
  bool read_line(std::string_view line) {
    // What stands beyond column 80 is ignored.
    LINPUT(line.substr(0, line_width));
    const Token first = PRSLKS(From::same_line);
    PRSCLK();
    // A blank line is skipped.
    if (first.code == token::end_of_line) return true;
    // Tested before the token class, so that END stops the reading whatever class it was given.
    if (first.text == "END") return false;
    if (first.code != token::word) {
      fail_in(routine, "Each line in %1% must start with a valid Keyword", file_);
    }
    const auto rule = std::ranges::find(header_keywords(), first.text, &KeywordRule::keyword);
    if (rule == header_keywords().end()) {
      fail_in(routine, "Invalid keyword: %1% found in %2%.", first.text, file_);
    }
    label_ = rule->label;
    read_values(*rule);
    return true;
  }

  ExportHeader finish(const Box& extent) {
    if (!origin_) fail_in(routine, "The %1% file must contain coordinates of the origin.", file_);
    std::string& record = header_.record;
    // The last character of each stored origin coordinate is its hemisphere letter, and the
    // corners take the same letters.
    const char north_or_south = field::origin_latitude.of(record).back();
    const char east_or_west = field::origin_longitude.of(record).back();
    field::south.put(record, corner_text(extent.ymin, latitude, north_or_south));
    field::west.put(record, corner_text(extent.xmin, longitude, east_or_west));
    field::north.put(record, corner_text(extent.ymax, latitude, north_or_south));
    field::east.put(record, corner_text(extent.xmax, longitude, east_or_west));

    // The resolution counts as the record states it, for that is what a reader will scale by.
    double resolution = lenient_real(field::resolution.of(record));
    // Zero counts as not stated: the product decides, and failing that 0.01 holds. A typed 0.0004
    // ends here too, since the record keeps three decimals and reads 0.000.
    if (resolution == 0) {
      resolution = resolution_of_product(field::product.of(record)).value_or(usual_resolution);
    }
    header_.lattice = Lattice(*origin_, resolution);
    return std::move(header_);
  }

 private:
  void read_values(const KeywordRule& rule) {
    switch (rule.form) {
      case LineForm::plain: return read_plain(rule);
      case LineForm::data_set: return read_data_set(rule.values);
      case LineForm::handling: return read_handling(rule.values[0]);
      case LineForm::resolution: return read_resolution(rule.values[0]);
      case LineForm::origin: return read_origin(rule.values);
      case LineForm::match: return read_match(rule.values);
    }
  }

  [[noreturn]] void refuse(const ValueRule& value) const {
    if (value.form_precedes_file) fail_in(routine, value.if_refused, label_, value.form, file_);
    fail_in(routine, value.if_refused, label_, file_, value.form);
  }

  /// The next value; nothing at the end of the line.
  [[nodiscard]] std::optional<Token> take(const ValueRule& value) const {
    Token next = PRSLKS(From::same_line);
    if (next.code == token::end_of_line) return std::nullopt;
    if ((class_of(next.code) & value.accepts) == 0) refuse(value);
    // PRSINT works on the token still pending, so it has to come before PRSCLK takes it.
    if (next.code == token::integer && !PRSINT(From::same_line)) refuse(value);
    PRSCLK();
    return next;
  }

  [[nodiscard]] std::optional<Token> take_or_warn(const ValueRule& value) const {
    auto next = take(value);
    if (!next && !value.if_missing.empty()) INFORM(value.if_missing, file_, label_);
    return next;
  }

  std::string& text_of(Destination destination) {
    if (destination == Destination::header_record) return header_.record;
    return destination == Destination::common_part ? header_.common_part : header_.project_name;
  }

  void read_plain(const KeywordRule& rule) {
    for (const ValueRule& value : rule.values) {
      const auto next = take_or_warn(value);
      // The first missing value ends the line, so at most one is reported and the columns of the
      // rest stay as they were.
      if (!next) return;
      // A placeholder leaves its columns untouched, and the next value is read.
      if (next->code == token::integer) {
        put_integer(text_of(rule.destination), value.columns, next->integer, value.least_digits);
      } else if (next->code != token::placeholder) {
        value.columns.put(text_of(rule.destination), next->text);
      }
    }
  }

  /// Series, sheet and overlay codes may be typed apart or run together.
  void read_data_set(std::span<const ValueRule> values) {
    auto word = take_or_warn(values[0]);
    if (!word) return;
    // A word longer than the series field holds series and sheet in one, so it fills both fields.
    // Otherwise `last` narrows to the sheet field, once the sheet has been read as a word of its
    // own.
    Columns last{field::series.first, field::sheet.last};
    if (word->text.size() <= field::series.width()) {
      if (word->code != token::placeholder) field::series.put(header_.record, word->text);
      if (word = take_or_warn(values[1]); !word) return;
      if (word->code == token::integer) word->text = sheet_number(*word);
      last = field::sheet;
    }
    if (word->code != token::placeholder) last.put(header_.record, word->text);

    // Characters past the fields are overlay codes: if `last` had 20 columns, a word of 23
    // characters would bring three.
    const bool has_codes = word->text.size() > last.width();
    if (has_codes) set_overlays(std::string_view(word->text).substr(last.width()));
    auto codes = take(values[2]);
    if (!codes && !has_codes)
      fail_in(routine, "No overlay code found in %1% for %2%.", file_, label_);
    for (; codes; codes = take(values[2]))
      set_overlays(codes->text);
  }

  static std::string sheet_number(const Token& number) {
    std::string text;
    append_integer_field(text, number.integer, field::sheet.width());
    return std::string(trim(text));
  }

  void set_overlays(std::string_view codes) {
    for (const char code : codes) {
      // The place of a letter gives both its column and its theme: the third letter has place 2,
      // goes to the third overlay column and is theme 3. `last_overlay` follows the order of
      // typing, not that of the letters.
      const std::size_t place = theme_letters.find(code);
      if (place == std::string_view::npos) {
        fail_in(routine, "Invalid overlay code found in %1% for %2%.", file_, label_);
      }
      header_.record[field::overlays.first - 1 + place] = code;
      header_.last_overlay = static_cast<Theme>(place + 1);
    }
  }

  void read_handling(const ValueRule& value) {
    std::string text;
    while (const auto word = take(value))
      text += word->text.substr(0, word_width) + ' ';
    // Cuts what is too long; a shorter text replaces only its own length, and the columns after it
    // stay as they were.
    text.resize(std::min(text.size(), field::handling.width()));
    header_.record.replace(field::handling.first - 1, text.size(), text);
  }

  void read_resolution(const ValueRule& value) {
    const auto number = take_or_warn(value);
    if (!number) return;
    std::string text;
    append_real_field(text, number->real, value.columns.width(), resolution_decimals);
    // A closing asterisk shows that the number did not fit its columns. Zero passes and is dealt
    // with in `finish`.
    if (number->real < 0 || text.back() == '*') refuse(value);
    value.columns.put(header_.record, text);
  }

  void read_origin(std::span<const ValueRule> values) {
    // Looks without taking, so that a placeholder gets the message for a missing origin and not a
    // refusal.
    const bool is_left_out = PRSLOK(From::same_line) == token::placeholder;
    const auto north = is_left_out ? std::nullopt : take(values[0]);
    if (!north)
      fail_in(routine, "Origin coordinates must be provided under %1% in %2%.", label_, file_);
    const auto east = take(values[1]);
    if (!east)
      fail_in(routine, "Long of the origin must be provided under %1% in %2%.", label_, file_);
    origin_ = ORGSET(north->text, east->text);
    if (!origin_) {
      fail_in(routine, "In %1% Lat & Long of origin must be %2% & %3% respectively.", file_,
              values[0].form, values[1].form);
    }
    // Stored only after ORGSET has accepted both; `finish` reads the hemispheres from these
    // columns.
    values[0].columns.put(header_.record, north->text);
    values[1].columns.put(header_.record, east->text);
  }

  void read_match(std::span<const ValueRule> values) {
    constexpr int least_dated = 100;
    const auto side_word = take_or_warn(values[0]);
    if (!side_word) return;
    const std::string& name = side_word->text;
    const auto code = take(values[1]);
    const auto date = code ? take(values[2]) : std::nullopt;
    // Without both code and date nothing is stored; the message is that of the first one missing.
    if (!date) return INFORM(values[code ? 2 : 1].if_missing, name, file_, label_);
    // Dates from 1 to 99 are warned of but still stored; 0 passes without a warning.
    if (date->integer > 0 && date->integer < least_dated) {
      INFORM("Warning: Bad format for %1% Match/Merge date in %2% for %3%.", name, file_, label_);
    }
    // Only the first letter of the name counts; an empty name fits no side.
    const std::size_t side = name.empty() ? std::string_view::npos : side_letters.find(name[0]);
    if (side == std::string_view::npos) {
      fail_in(routine, "Invalid keyword %1% under %2% in %3%.", name, label_, file_);
    }
    put_integer(header_.record, match_code_field(side), code->integer, values[1].least_digits);
    put_integer(header_.record, match_date_field(side), date->integer, values[2].least_digits);
  }

  std::string_view file_;
  std::string_view label_;  ///< Of the line being read.
  ExportHeader header_;
  std::optional<Point> origin_;
};

}  // namespace

// END or the end of the file stops the reading, and lines after END are not read. The extent is
// needed only for the corners.
ExportHeader SLFHDR(std::string_view header_file, const Box& extent) {
  const auto unit = AOPEN(header_file);
  if (!unit) fail_in(routine, "Unable to open header file %1%.", header_file);
  HeaderReader reader(header_file);
  for (std::string_view line;;) {
    const File::Read read = read_record(*unit, line);
    if (read == File::Read::end) break;
    if (read != File::Read::ok) fail_in(routine, "Error reading %1%.", header_file);
    if (!reader.read_line(line)) break;
  }
  return reader.finish(extent);
}

}  // namespace zor::slf
