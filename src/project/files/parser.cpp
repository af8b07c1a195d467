/*
 * Builds a projection definition from keyword lines, typed at the terminal or read from a file. A
 * loop reads one keyword, a handler takes that keyword's values from the rest of the line, and the
 * handler's verdict decides whether to go on, explain the usage or stop. PARAMETERS is the line
 * that completes a definition, so what it depends on, such as the projection and the datum, has to
 * come before it. Besides the definition, the handlers update datum values held in the program's
 * shared state, and the two have to stay in step. Datum, projection and spheroid lines can each
 * set the spheroid, so their order matters.
 */
#include "project/files/parser.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "project/definition/parameter_slots.h"
#include "project/definition/spheroids.h"
#include "project/definition/state.h"
#include "project/definition/words.h"
#include "project/files/datums_file.h"
#include "project/files/parameter_lines.h"
#include "project/files/usage.h"
#include "support/text.h"
#include "zorlib/commands/text_tokenizer.h"
#include "zorlib/commands/token_readers.h"

namespace zor::project {
namespace {

using Code = ProjectionCode;

/// What came of one line.
enum class Line {
  // The line took effect: PRJINI is run on the definition and the next line is read.
  accepted,
  closed,    ///< The definition is complete.
  misused,   ///< An error that the keyword's usage explains.
  rejected,  ///< Any other error.
};

// Pairs a word's token code with the value it stands for, so that each set of choices is a table
// and not a switch.
template <class Value>
struct Meaning {
  TokenCode code;
  Value value;
};

// A code that is not in the table gives nullopt. Most callers report that as a misuse, but
// z_units() takes it as the start of a name.
template <class Value, std::size_t Count>
std::optional<Value> meaning_of(TokenCode code, const std::array<Meaning<Value>, Count>& words) {
  const auto* found = std::ranges::find(words, code, &Meaning<Value>::code);
  return found == words.end() ? std::nullopt : std::optional(found->value);
}

constexpr auto flip_words =
    std::to_array<Meaning<Flip>>({{word::yes, Flip::yes}, {word::no, Flip::no}});

constexpr auto units_words = std::to_array<Meaning<Units>>({
    {word::radians, Units::radians},
    {word::feet, Units::feet},
    {word::meters, Units::meters},
    {word::decimal_seconds, Units::decimal_seconds},
    {word::decimal_degrees, Units::decimal_degrees},
    {word::decimal_minutes, Units::decimal_minutes},
    {word::packed_dms, Units::packed_dms},
});

constexpr auto z_units_words = std::to_array<Meaning<ZUnits>>(
    {{word::no, ZUnits::none}, {word::feet, ZUnits::feet}, {word::meters, ZUnits::meters}});

struct BuiltInDatum {
  Datum code;
  Spheroid spheroid;
  // Where this is empty, built_in_datum() leaves any following word unread, and in a file
  // checked() then rejects the line.
  std::optional<Datum> by_cnt{};  ///< For a datum that may be followed by a method.
};

constexpr auto datum_words = std::to_array<Meaning<BuiltInDatum>>({
    {word::nad27, {Datum::nad27, Spheroid::clarke1866, Datum::nad27_cnt}},
    {word::nad83, {Datum::nad83, imposed(Spheroid::grs1980), Datum::nad83_cnt}},
    {word::hpgn, {Datum::hpgn, imposed(Spheroid::grs1980)}},
    {word::old_hawaiian, {Datum::old_hawaiian, Spheroid::clarke1866}},
    {word::alaskan_islands, {Datum::alaskan_islands, Spheroid::clarke1866}},
});

// Two national grids fix their spheroid; nullopt means that the projection leaves the choice open.
std::optional<Spheroid> spheroid_of_grid(Code projection) {
  if (projection == Code::great_britain_grid) return Spheroid::airy;
  if (projection == Code::new_zealand_grid) return Spheroid::international1909;
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> spheroid_conflict(const Definition& definition, Spheroid spheroid) {
  if (definition.datum == Datum::nad27 && spheroid != Spheroid::clarke1866) {
    return "CLARKE1866 spheroid is required for NAD27 datum";
  }
  if (definition.datum == Datum::nad83 && spheroid != Spheroid::grs1980) {
    return "GRS1980 spheroid is required for NAD83 datum";
  }
  // Without a grid, value_or compares the spheroid with itself, so there is no conflict. For the
  // New Zealand grid and AIRY it compares international1909 with airy, and the INT1909 message
  // follows.
  if (spheroid_of_grid(definition.projection).value_or(spheroid) == spheroid) return std::nullopt;
  return definition.projection == Code::great_britain_grid
             ? "AIRY spheroid is required for GREATBRITAIN_GRID"
             : "INT1909 spheroid is required for NEWZEALAND_GRID";
}

namespace {

// The message comes out here and the keyword's usage after it, once run() sees the verdict.
Line misuse(std::string_view message) {
  INFORM(message);
  return Line::misused;
}

// A token that cannot be read counts as a plain word, so callers test a code and never a status.
TokenCode next_word() { return PRSTOK(From::same_line).value_or(token::word); }

/// The next token, if it is a number; anything else is left to be read.
std::optional<double> next_number() {
  // Looking before reading lets a caller try for a number and, failing that, read a word from the
  // same place.
  const TokenCode code = PRSLOK(From::same_line);
  if (code != token::integer && code != token::real) return std::nullopt;
  return *PRSDBL(From::same_line);
}

// Stops at the first token that is not a number, with the earlier elements already overwritten;
// pass a scratch array if a failure must change nothing.
bool next_numbers(std::span<double> values) {
  for (double& value : values) {
    const auto number = next_number();
    if (!number) return false;
    value = *number;
  }
  return true;
}

bool at_end_of_line() { return PRSLOK(From::same_line) == token::end_of_line; }

Line read_number(double& value) {
  const auto number = PRSDBL(From::same_line);
  if (!number) return Line::misused;
  value = *number;
  return Line::accepted;
}

// Text beyond `width` columns is cut off, not refused, and trailing blanks are dropped.
Line read_token(std::string& value, std::size_t width) {
  const auto text = PRSSTR(From::same_line);
  if (!text) return Line::misused;
  value = trim_right(columns(*text, 1, width));
  return Line::accepted;
}

/// A quoted token, or else the rest of the line up to a remark: a file written without quotes holds
/// a text with blanks or commas so, and none of it may be lost.
Line read_text(std::string& value, std::size_t width) {
  const TokenCode next = PRSLKS(From::same_line).code;
  if (next == token::quoted || next == token::end_of_line) return read_token(value, width);
  const auto rest = PRSRST(From::same_line);
  if (!rest) return Line::misused;
  const std::string_view text = trim_right(std::string_view(*rest).substr(0, rest->find("/*")));
  // A line that holds nothing but a remark has no value to give.
  if (text.empty()) return Line::misused;
  value = trim_right(columns(text, 1, width));
  return Line::accepted;
}

// 250 sets the flag and the distance, and 0 does so too, as a distance of zero; NO clears the flag
// and sets the distance to 0. On a misuse neither output is touched.
Line read_distance(bool& is_set, double& distance, std::string_view if_negative,
                   std::string_view if_other) {
  const auto number = next_number();
  if (number && *number < 0) return misuse(if_negative);
  if (!number && next_word() != word::no) return misuse(if_other);
  is_set = number.has_value();
  distance = number.value_or(0);
  return Line::accepted;
}

/// Selects the projection words for as long as it lives: vocabulary 2, or, in a program that has
/// only one, that one.
class ProjectionVocabulary {
 public:
  ProjectionVocabulary() {
    LNTVOC(-2);
    is_second_ = NVW() > 0;
    // With no words in the second vocabulary the previous one comes back at once, and the
    // destructor then has nothing to undo.
    if (!is_second_) LNTVOC(previous_vocabulary);
  }
  // A copy would restore the previous vocabulary a second time when it was destroyed.
  ProjectionVocabulary(const ProjectionVocabulary&) = delete;
  ProjectionVocabulary& operator=(const ProjectionVocabulary&) = delete;
  ~ProjectionVocabulary() {
    if (is_second_) LNTVOC(previous_vocabulary);
  }

 private:
  bool is_second_;
};

// Serves one parse: it changes the caller's definition in place, line by line, and holds the
// projection vocabulary until it is destroyed.
class Parser {
 public:
  Parser(Definition& definition, ParseMode mode) : definition_(definition), mode_(mode) {}

  Status run() {
    begin();
    for (;;) {
      const auto keyword = PRSTOK(From::new_line);
      // Counted before any test, so that empty lines and comments count too and messages give the
      // line's true place in the input.
      ++line_number_;
      if (keyword.error() == TokenStatus::end_of_input) return ended_early();
      const TokenCode code = keyword.value_or(token::word);
      if (code == token::end_of_line || code == word::comment) continue;
      // Leaving is a failure in both modes, and the changes made by earlier lines stay in the
      // definition.
      if (code == word::quit || code == word::end) return Status::failed;

      // The handler has to run first, since checked() looks at what it left on the line. A keyword
      // that could not be read is rejected without a usage text, for there is no keyword to
      // explain.
      const Line line = keyword ? checked(handle(code)) : Line::rejected;
      if (line == Line::closed) return Status::ok;
      if (line == Line::misused) report_usage(code);
      if (line == Line::accepted) {
        PRJINI(definition_, PRJGDR());
      } else if (mode_ == ParseMode::file) {
        // A file stops at its first bad line, while at the terminal the loop goes on and the user
        // can type the line again.
        return Status::failed;
      }
    }
  }

 private:
  /// A file's keyword line ends with its values, or with a remark after "/*" as its parameter
  /// lines do: other text after them is a line that damage joined to the next one (whose keyword
  /// is lost with it), or a mistake, never a value to drop.
  Line checked(Line line) {
    // Only accepted lines are checked. PARAMETERS ends as closed, by which time the reading may
    // have moved on to the lines after it.
    if (line != Line::accepted || mode_ != ParseMode::file || at_end_of_line()) return line;
    if (PRSLKS(From::same_line).text.starts_with("/*")) {
      PRSCLK();
      return line;
    }
    INFORM("PROJECT ERROR : Line %1% - Unexpected text after the values", line_number_);
    return Line::rejected;
  }

  /// At the terminal the end of the input is the user's answer; a file has been cut short.
  Status ended_early() const {
    if (mode_ == ParseMode::file) {
      if (line_number_ == 1) {
        INFORM("PROJECT ERROR : The file is empty");
      } else {
        // The read that found no line was counted as well: after 7 lines the eighth read fails,
        // and 7 is reported.
        INFORM("PROJECT ERROR : Line %1% - The file ends before PARAMETERS", line_number_ - 1);
      }
    }
    return Status::failed;
  }

  // Editing keeps the definition and only fills in what is unset; the other modes start from an
  // empty one. The defaults have to follow that reset, which would wipe them. The axes are cleared
  // in every mode, so a user-defined datum kept by editing needs its spheroid given again before
  // PARAMETERS.
  void begin() {
    set_axes({});
    if (mode_ != ParseMode::editing) {
      definition_ = {};
      reset_parameters();
    }
    if (definition_.flip == Flip{}) definition_.flip = Flip::no;
    if (definition_.units == Units{}) definition_.units = Units::meters;
    if (definition_.quadrant == Quadrant{}) definition_.quadrant = Quadrant::ne;
    PRJINI(definition_, PRJGDR());
  }

  void reset_parameters() {
    definition_.parameters = {};
    // In the full edition the scale starts at 1, for a scale of 0 would not be a neutral default.
    if (prjcmn().edition == Edition::full) definition_.parameters[standard_slot::scale] = 1;
  }

  // Changes the axes alone; the shift values of the datum stay as they are.
  void set_axes(Axes axes) {
    datum_values_.semi_major = axes.semi_major;
    datum_values_.semi_minor = axes.semi_minor;
  }

  Line handle(TokenCode keyword) {
    Definition& d = definition_;
    switch (keyword) {
      case word::flip: return flip();
      case word::x_shift: return read_number(d.x_shift);
      case word::y_shift: return read_number(d.y_shift);
      case word::quadrant: return quadrant();
      case word::projection: return projection();
      case word::densify:
        return read_distance(d.densify, d.densify_distance,
                             "DENSIFY units must NOT be less then 0.0", "INcorrect DENSIFY option");
      case word::generalize:
        return read_distance(d.generalize, d.generalize_distance,
                             "GENERALIZE units must NOT be less then 0.0",
                             "Incorrect GENERALIZE option");
      case word::zone: return zone(0);
      // Both zone keywords fill the same field, and the offset is what tells a FIPS zone from a
      // plain one.
      case word::fips_zone: return zone(fips_zone_offset);
      case word::units: return units();
      case word::z_units: return z_units();
      case word::spheroid: return spheroid();
      case word::datum: return datum();
      case word::format: return read_text(d.format, format_width);
      case word::show: return show();
      case word::parameters: return parameters();
      default:
        INFORM("PROJECT ERROR : Line %1% - Unrecognized keyword", line_number_);
        return Line::rejected;
    }
  }

  Line flip() {
    const auto flip = meaning_of(next_word(), flip_words);
    if (!flip) return misuse("Incorrect FLIP option");
    definition_.flip = *flip;
    return Line::accepted;
  }

  Line quadrant() {
    const TokenCode code = next_word();
    if (!word::quadrants.contains(code)) return misuse("Incorrect QUADRANT option");
    // The quadrant words have consecutive codes, so the distance from the base is the enumerator:
    // base + 2 becomes Quadrant 2. The range test above has to come first.
    definition_.quadrant = static_cast<Quadrant>(code - word::quadrants.base);
    return Line::accepted;
  }

  Line projection() {
    const TokenCode code = next_word();
    if (!word::projections.contains(code)) return misuse("Incorrect PROJECTION option");
    const auto chosen = static_cast<Code>(code - word::projections.base);
    // State plane needs a datum, and NAD27 is assumed only if none was given; a DATUM line before
    // or after this one still prevails.
    if (chosen == Code::state_plane && definition_.datum == Datum::not_given) {
      definition_.datum = Datum::nad27;
    }
    // The comparison is with the last PROJECTION line of this parse, not with the definition.
    // Repeating a projection keeps its parameters, but the first such line when editing clears
    // them, even if it names the projection already in use.
    if (chosen != last_chosen_) reset_parameters();
    definition_.projection = last_chosen_ = chosen;
    definition_.spheroid = spheroid_of_grid(chosen).value_or(definition_.spheroid);
    return Line::accepted;
  }

  Line zone(std::int32_t offset) {
    const auto number = PRSINT(From::same_line);
    if (!number) return Line::misused;
    // Tested by subtraction, because the sum itself could overflow. With offset 0 the largest
    // 32-bit number still passes; with an offset of n the limit is n lower. The offset must not be
    // negative.
    if (*number > std::numeric_limits<std::int32_t>::max() - offset) {
      NONFTL("Integer overflow.");
      return Line::misused;
    }
    definition_.zone = *number + offset;
    return Line::accepted;
  }

  Line units() {
    // A number is a factor for the user's own units: 0.5 selects Units::user with that factor,
    // while 0 and below are refused. A units word leaves the old factor in place, unused by that
    // choice.
    if (const auto factor = next_number()) {
      if (*factor <= 0) return misuse("Incorrect UNITS option");
      definition_.units = Units::user;
      definition_.units_factor = *factor;
      return Line::accepted;
    }
    const auto units = meaning_of(next_word(), units_words);
    if (!units) return misuse("Incorrect UNITS option");
    definition_.units = *units;
    return Line::accepted;
  }

  Line z_units() {
    if (const auto factor = next_number()) {
      if (*factor <= 0) return misuse("Incorrect ZUNITS option");
      definition_.z_units = ZUnits::user;
      definition_.z_units_factor = *factor;
      return Line::accepted;
    }
    // A word that names no units is the units' own name, read as text.
    const auto units = meaning_of(PRSLOK(From::same_line), z_units_words);
    // The word was only looked at. It is consumed if it is known, and otherwise left so that
    // read_text() gets the name from its first character.
    if (units) static_cast<void>(next_word());
    if (!units && read_text(definition_.z_units_name, z_units_name_width) != Line::accepted) {
      return Line::misused;
    }
    definition_.z_units = units.value_or(ZUnits::named);
    return Line::accepted;
  }

  Line spheroid() {
    const TokenCode code = next_word();
    const auto chosen = static_cast<Spheroid>(code - word::spheroids.base);
    // The range is tested before the lookup, and a spheroid word for which there are no axes is
    // refused like an unknown word.
    const auto axes = word::spheroids.contains(code) ? keyword_axes(chosen) : std::nullopt;
    if (!axes) return misuse("incorrect SPHEROID option");
    set_axes(*axes);
    if (const auto reason = spheroid_conflict(definition_, chosen)) {
      NONFTL(*reason);
      return Line::rejected;
    }
    definition_.spheroid = imposed(chosen);
    // Axes given earlier as numbers are dropped so that the keyword counts; show_parameters()
    // takes a semi-major slot of 0 to mean that there are none.
    definition_.parameters[axis_slot::semi_major] = 0;
    definition_.parameters[axis_slot::shape] = 0;
    return Line::accepted;
  }

  // Keywords are tried before the text is taken as the name of a datum to look up, so the order of
  // these tests matters. An empty line or token is a misuse, not a request for no datum.
  Line datum() {
    const Token first = PRSLKS(From::same_line);
    PRSCLK();
    if (first.code == token::end_of_line || first.code == token::empty) return Line::misused;
    if (first.code == word::user_defined) return user_defined_datum();
    if (const auto built_in = meaning_of(first.code, datum_words)) return built_in_datum(*built_in);
    if (first.code != word::none) return named_datum(first.text);
    definition_.datum = Datum::none;
    return Line::accepted;
  }

  Line built_in_datum(const BuiltInDatum& datum) {
    definition_.datum = datum.code;
    definition_.spheroid = datum.spheroid;
    // The method is optional: NAD27 alone or with NADCON stays Datum::nad27, and with CNT becomes
    // Datum::nad27_cnt.
    if (!datum.by_cnt || at_end_of_line()) return Line::accepted;
    const TokenCode method = next_word();
    if (method == word::cnt) definition_.datum = *datum.by_cnt;
    return method == word::cnt || method == word::nadcon ? Line::accepted : Line::misused;
  }

  Line user_defined_datum() {
    // Gathered in a local array, so that a bad number leaves the shared datum values alone. Three
    // numbers are enough, as 10 20 30, and the rest stay 0; a second group, once begun, has to be
    // complete.
    decltype(DatumParameters::shift) shift{};
    if (!next_numbers(std::span(shift).first(translations))) return misuse("Invalid DATUM syntax.");
    if (!at_end_of_line() && !next_numbers(std::span(shift).subspan(translations))) {
      return misuse("Incorrect DATUM syntax.");
    }
    datum_values_.shift = shift;
    definition_.datum = Datum::user_defined;
    return Line::accepted;
  }

  Line named_datum(std::string_view name) {
    // Without a method all the shift values are used, as with SEVEN. The method is checked before
    // the lookup, so a wrong one never gets as far as the datums file.
    const TokenCode method = at_end_of_line() ? word::seven : next_word();
    if (method != word::seven && method != word::three) return misuse("Invalid <method>.");
    const auto datum = find_datum(name);
    // Trouble with the datums file is not a mistake in the line, so the usage text is not shown
    // for it.
    if (datum.error() == DatumLookup::no_file || datum.error() == DatumLookup::damaged) {
      return Line::rejected;
    }
    if (!datum) return misuse("Invalid <name>.");
    prjcmn().datum_name = datum->name;
    // Replaces the axes along with the shift, so an earlier SPHEROID line no longer counts here.
    datum_values_ = datum->parameters;
    // THREE keeps the translations and zeroes every shift value after them.
    if (method == word::three) {
      std::ranges::fill(std::span(datum_values_.shift).subspan(translations), 0);
    }
    definition_.datum = Datum::named;
    definition_.spheroid = datum->spheroid.value_or(definition_.spheroid);
    return Line::accepted;
  }

  Line show() {
    constexpr std::size_t width = 32;
    std::string item;
    if (read_token(item, width) != Line::accepted) return Line::misused;
    // The item was read as text, so it is interpreted again to see whether it is the word
    // PARAMETERS; anything else goes to PRJSHOW.
    DINSET(item);
    if (DINTRP().code == word::parameters) return show_parameters();
    const auto answer = PRJSHOW(item);
    if (!answer) return Line::misused;
    INFORM("%1%", columns(*answer, 1, width));
    return Line::accepted;
  }

  Line show_parameters() {
    // Listing works on a copy, because PRJPAR may fill in defaults and fixed values even in show
    // mode.
    Definition copy = definition_;
    if (const double axis = copy.parameters[axis_slot::semi_major]; axis > 0) {
      INFORM("Parameters  %1% %2%", CHRNUM(axis, 3), CHRNUM(copy.parameters[axis_slot::shape], 3));
    } else {
      INFORM("Parameters");
    }
    const Status listed = PRJPAR(copy, {ParameterMode::show});
    KSLPRM("Project");
    return listed == Status::ok ? Line::accepted : Line::misused;
  }

  // Both numbers are read before either is stored, so a failure changes nothing. The semi-major
  // axis has to be above 0, and the shape slot receives the semi-minor axis. The shared datum
  // values get the same pair.
  bool read_axes() {
    Axes axes;
    if (read_number(axes.semi_major) != Line::accepted || axes.semi_major <= 0 ||
        read_number(axes.semi_minor) != Line::accepted) {
      return false;
    }
    definition_.parameters[axis_slot::semi_major] = axes.semi_major;
    definition_.parameters[axis_slot::shape] = axes.semi_minor;
    set_axes(axes);
    return true;
  }

  Line parameters() {
    if (!at_end_of_line() && !read_axes()) return Line::misused;
    // A user-defined datum brings only shift values, so its axes must come from an earlier
    // SPHEROID line or from the two numbers on this one.
    if (definition_.datum == Datum::user_defined && datum_values_.semi_major == 0) {
      INFORM("Spheroid parameters must be specified for the USER_DEFINED datum.");
      return Line::rejected;
    }
    if (PRJUCK(definition_.projection, definition_.units) != Status::ok) return Line::rejected;
    if (definition_.projection == Code::none) {
      INFORM("The PROJECTION is not defined");
      // With no projection there are no parameters to ask for, so after the message the definition
      // counts as complete and the parse succeeds.
      return Line::closed;
    }
    const Status read =
        PRJPAR(definition_, {.mode = ParameterMode::read, .is_file = mode_ == ParseMode::file});
    // PROJECT becomes "Project". The prompt is restored before the status is tested, so that a
    // failed read does not leave a parameter's prompt behind; an empty name has no front() to
    // take.
    KSLPRM(program_.empty() ? program_ : program_.front() + lower(program_.substr(1)));
    if (read != Status::ok) return Line::rejected;
    // Has to wait until the parameters are read, since that settles which of the two stereographic
    // codes is meant and the code is tested here.
    settle_spheroid();
    return Line::closed;
  }

  void settle_spheroid() {
    const Code code = definition_.projection;
    Spheroid& spheroid = definition_.spheroid;
    // Extended projections other than this stereographic code fall back to the sphere if their
    // spheroid's code is no higher than that of the sphere; a higher one is kept.
    if (is_extended(code) && code != Code::stereographic &&
        magnitude(spheroid) <= Spheroid::sphere) {
      spheroid = Spheroid::sphere;
    }
    // Applied last, so that a grid's own spheroid wins over whatever earlier lines chose.
    spheroid = spheroid_of_grid(code).value_or(spheroid);
  }

  /// The first three of a datum's shift values.
  static constexpr std::size_t translations = 3;

  Definition& definition_;
  const ParseMode mode_;
  const ProjectionVocabulary vocabulary_;
  const std::string program_ = KSLGPR();  ///< Its name is its prompt.
  // A reference into shared state, so changes to the datum values are seen outside the parser at
  // once and outlive it.
  DatumParameters& datum_values_ = prjcmn().datum(PRJGC1());
  // Starts as none even when editing, which projection() relies on.
  Code last_chosen_ = Code::none;
  std::int64_t line_number_ = 0;
};

}  // namespace

// The parser is a temporary, so the previous vocabulary is back by the time the caller gets the
// status.
Status PRJPRS(Definition& definition, ParseMode mode) { return Parser(definition, mode).run(); }

}  // namespace zor::project
