/*
 * Parses one statement of a control file, from its keyword to the end of its line. A table gives
 * for each keyword the places where it may stand, the number of arguments it needs and a rule for
 * each argument. The reader looks the keyword up, applies the rules in order while the line lasts,
 * and finishes with a step that some statements need. Bad arguments do not stop it: they are
 * logged, and most of them make the statement inactive. The tokens come from the shared command
 * interpreter, so every token that is looked at must also be consumed before the next is read.
 */
#include "app/sdtsbridge/control/statements.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/sdtsbridge/control/vocabulary.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/item.h"
#include "support/text.h"
#include "zorlib/commands/line_interpreter.h"
#include "zorlib/commands/token_readers.h"

namespace zor::sdts {
namespace {

// ---- What an argument may be ----

enum class Take {
  word,        ///< Anything but a number, as typed.
  name,        ///< The same in upper case.
  keyword,     ///< One of the words in `among`, which may be abbreviated.
  text,        ///< Any token, as typed.
  upper_text,  ///< The same in upper case; one of the words in `among`, if that has any.
  integer,
  real,
};

/// What "#" in the argument's place means.
enum class Hash {
  fault,
  kept,          ///< It is stored.
  empty,         ///< An empty text is stored.
  first_choice,  ///< The first word of `among` is stored.
  nothing,       ///< Nothing is stored.
};

// Describes one argument. A "#" is dealt with by `hash` alone and never reaches the tests. Any
// other token is read according to `take`, then tested by `shape`, then by `check`.
struct Rule {
  Take take;
  Hash hash;
  std::string_view fault;       ///< The complaint; %1% is the token.
  std::string_view among = {};  ///< Words, parted by blanks.
  /// A further test, which also sees the arguments before this one.
  bool (*check)(const Argument& value, const Statement& statement) = nullptr;
  std::string_view check_fault = {};  ///< Its complaint, when that is another.
  bool lenient = false;               ///< A fault stores "#" and leaves the statement active.
  /// A test of the token's shape, made before `check`, whose complaint is `fault`.
  bool (*shape)(const Argument& value) = nullptr;
};

// The argument must hold a string, or std::get throws. Checks that use this therefore belong only
// to rules that take words or text, not integers or reals.
std::string_view text_in(const Argument& value) { return std::get<std::string>(value); }

bool is_digits(std::string_view text) {
  // The test for empty text is needed because all_of is true for an empty range.
  return !text.empty() && std::ranges::all_of(text, is_digit);
}

/// Digits of a number that an integer item holds, as the scale is read back.
bool is_map_scale(const Argument& value, const Statement&) {
  const std::string_view text = text_in(value);
  // Leading zeros do not count towards the length: 00024000 has five significant digits. For a
  // text of zeros only, find_first_not_of returns npos, which the minimum turns into the text's
  // size, leaving none.
  const std::size_t first_digit = std::min(text.find_first_not_of('0'), text.size());
  return is_digits(text) && text.size() - first_digit <= static_cast<std::size_t>(max_number_width);
}

bool is_item_name(const Argument& value, const Statement&) { return qnamokC(text_in(value)); }

/// D.NN
bool is_version(const Argument& value, const Statement&) {
  const std::string_view text = text_in(value);
  const std::size_t point = text.find('.');
  // Exactly two digits must follow the first point: 3.10 has its point at 1 and a size of 4, so it
  // fits, while 3.1 does not. A second point fails as a character that is no digit.
  return point != std::string_view::npos && point + 3 == text.size() &&
         std::ranges::all_of(text.substr(0, point), is_digit) && is_digits(text.substr(point + 1));
}

/// YYYYMMDD, or as much of it as is known.
bool is_date(const Argument& value, const Statement&) {
  const std::string_view text = text_in(value);
  // A month or day that is absent counts as 0 and passes, so 1999 and 199912 are accepted.
  // 19991301 is refused, because its month is 13.
  return is_digits(text) && parse_int(columns(text, 5, 2)).value_or(0) <= 12 &&
         parse_int(columns(text, 7, 2)).value_or(0) <= 31;
}

/// An empty text is judged by its value, as no level.
bool is_at_most_one_character(const Argument& value) { return text_in(value).size() <= 1; }

bool is_conformance_level(const Argument& value, const Statement&) {
  const std::string_view text = text_in(value);
  // This compares as text, so it is exact only for a single character: "10" would also lie between
  // "1" and "4". The rule's `shape` keeps longer texts away; an empty text sorts before "1" and is
  // refused here.
  return text >= "1" && text <= "4";
}

/// What a table keeps of an item's output width and decimals: a 16-bit word each.
bool fits_an_item_word(const Argument& value, const Statement&) {
  // 32767 passes and 32768 does not. The rules that use this are lenient, so a value that is too
  // large is stored as "#" and the default applies later.
  return std::in_range<std::int16_t>(std::get<std::int32_t>(value));
}

/// The type is the argument before the width.
bool suits_item_type(const Argument& width, const Statement& statement) {
  // The check runs before the width is stored, so the last argument is still the type. This holds
  // only while the type's rule stands directly before the width's and always stores something.
  const std::string_view letter = statement.text(statement.arguments.size() - 1);
  const std::optional<ItemType> type = letter.empty() ? std::nullopt : type_of_letter(letter[0]);
  // The width is not judged when the statement has already failed or when its type is left open,
  // as with "#".
  return !statement.active || !type || item_width_ok(*type, std::get<std::int32_t>(width));
}

// ---- The statements ----

constexpr std::string_view item_types = "D C I N B F";
constexpr std::string_view formats =
    "A B C I R S BI8 BI16 BI24 BI32 BUI BUI8 BUI16 BUI24 BUI32 BFP32 BFP64 PKFI";

// Builds a rule whose faults cost only the argument: "#" takes its place, just as if it had been
// typed.
constexpr Rule lenient(Take take, std::string_view fault, std::string_view among = {}) {
  return {.take = take, .hash = Hash::kept, .fault = fault, .among = among, .lenient = true};
}

/// An output width or a number of decimals.
constexpr Rule item_word(std::string_view fault) {
  Rule rule = lenient(Take::integer, fault);
  rule.check = fits_an_item_word;
  return rule;
}

constexpr Rule label_name{Take::name, Hash::fault, "illegal LABEL name <%1%>"};
constexpr Rule new_item_name{
    Take::name, Hash::fault, "illegal DABL item name <%1%>", {}, is_item_name};
constexpr Rule item_decimals = item_word("Invalid argument num_decimal <%1%>");

// The order of the rules is the order of the stored arguments, and itmbecome2labdef reads them by
// index: label 1, format 2, width 3, key 4, unit 5, definition 6. A rule inserted in between would
// shift them all.
constexpr auto item_becomes = std::to_array<Rule>(
    {{Take::name, Hash::fault, "illegal ITEM name <%1%>"},
     label_name,
     {Take::keyword, Hash::kept, "Invalid label format <%1%>", formats},
     {Take::integer, Hash::kept, "Invalid argument FORMAT <%1%>"},
     lenient(Take::keyword, "Invalid argument KEY_TYPE <%1%>", "NOKEY PKEY FKEY PFKEY"),
     lenient(Take::word, "Invalid argument MEASURE_UNIT <%1%>"),
     lenient(Take::word, "Invalid argument DESCRIPTION <%1%>")});

constexpr Rule any_item{Take::upper_text, Hash::kept, "illegal ITEM name <%1%>"};
// The number of rules is the limit: up to nine items can be named in one statement, and a tenth is
// reported as too many.
constexpr auto ignore_item = std::to_array<Rule>(
    {any_item, any_item, any_item, any_item, any_item, any_item, any_item, any_item, any_item});

constexpr auto authority =
    std::to_array<Rule>({{Take::word, Hash::fault, "illegal ATT/ENT Authority <%1%>"},
                         {Take::word, Hash::fault, "illegal ATT/ENT Authority description <%1%>"}});

constexpr auto src_definition =
    std::to_array<Rule>({{Take::text, Hash::kept, "illegal source definition <%1%>"}});

// A "#" for the last argument stores nothing, which makes it equal to leaving the argument out.
// Only a last rule can do this, since the indexes of later arguments would otherwise move.
constexpr auto dd_definition = std::to_array<Rule>(
    {{Take::keyword, Hash::fault, "illegal label type <%1%>. Must be ENT or ATT.", "ENT ATT"},
     {Take::upper_text, Hash::fault, "illegal ATT/ENT label name <%1%>"},
     {Take::text, Hash::kept, "illegal ATT/ENT label definition <%1%>"},
     {Take::text, Hash::nothing, "illegal source definition <%1%>"}});

// All seven arguments are required, so an open one is stored as an empty text, or as VALUE in the
// fifth place, to keep the others at their index.
constexpr auto dd_domain = std::to_array<Rule>(
    {{Take::upper_text, Hash::fault, "illegal label name <%1%>"},
     {Take::keyword, Hash::fault, "illegal domain type <%1%>.",
      "GR-CHARS ALPHANUM ALPHABET INTEGER REAL BINARY ENUMERATED FIPSCODE"},
     {Take::keyword, Hash::fault, "Invalid domain value format <%1%>", formats},
     {Take::text, Hash::empty, "illegal Measurement Unit <%1%>"},
     {Take::upper_text, Hash::first_choice, "illegal domain range or value <%1%>", "VALUE MIN MAX"},
     {Take::text, Hash::empty, "illegal domain value <%1%>"},
     {Take::text, Hash::empty, "illegal Domain Value definition <%1%>"}});

constexpr auto title =
    std::to_array<Rule>({{Take::text, Hash::fault, "error in parsing token <%1%>"}});
constexpr auto version = std::to_array<Rule>({{Take::text,
                                               Hash::fault,
                                               "error in parsing D.NN token <%1%>",
                                               {},
                                               is_version,
                                               "invalid version <d.nn> got <%1%>"}});
constexpr auto date = std::to_array<Rule>({{Take::text,
                                            Hash::fault,
                                            "error in parsing YYYYMMDD token <%1%>",
                                            {},
                                            is_date,
                                            "invalid date <YYYYMMDD> got <%1%>"}});
constexpr auto map_scale = std::to_array<Rule>({{Take::text,
                                                 Hash::fault,
                                                 "error in parsing map scale token <%1%>",
                                                 {},
                                                 is_map_scale,
                                                 "invalid map scale got <%1%>"}});
constexpr auto conformance =
    std::to_array<Rule>({{.take = Take::text,
                          .hash = Hash::fault,
                          .fault = "error in parsing conformance level <%1%>",
                          .check = is_conformance_level,
                          .check_fault = "invalid conformance level got <%1%>",
                          .shape = is_at_most_one_character}});

constexpr auto x_and_y =
    std::to_array<Rule>({{Take::real, Hash::kept, "1st argument real value expected got <%1%>"},
                         {Take::real, Hash::kept, "2nd argument real value expected got <%1%>"}});

constexpr Rule text_option{Take::upper_text, Hash::first_choice, "illegal option <%1%>",
                           "TEXT FILE"};
constexpr Rule text_or_file{Take::text, Hash::kept, "error in parsing string argument <%1%>"};
constexpr std::string_view bad_module = "invalid module name <%1%>";
constexpr auto comment =
    std::to_array<Rule>({text_option,
                         {Take::upper_text, Hash::fault, bad_module, "IDEN MIDE IREF XREF SPDM"},
                         text_or_file});
constexpr auto add_record = std::to_array<Rule>(
    {text_option,
     {Take::upper_text, Hash::fault, bad_module, "DQAA DQCG DQHL DQLC DQPA MQHL MQCG"},
     text_or_file});

// labecome2itmdef reads the new name at index 2, the type at 3, and the width, output width and
// decimals from 4 on.
constexpr auto label_becomes = std::to_array<Rule>(
    {{Take::name, Hash::fault, "illegal TAG name <%1%>"},
     label_name,
     new_item_name,
     {Take::keyword, Hash::kept, "Invalid item type <%1%>", item_types},
     {Take::integer, Hash::kept, "Invalid item width <%1%>", {}, suits_item_type},
     item_word("Invalid item out_width <%1%>"),
     item_decimals});

// additm2itmrec reads the name at index 0, the type at 1 and the three numbers from 2 on.
constexpr auto add_item = std::to_array<Rule>(
    {new_item_name,
     {Take::keyword, Hash::fault, "Invalid DABL item type <%1%>", item_types},
     {Take::integer, Hash::kept, "Invalid argument width <%1%>", {}, suits_item_type},
     item_word("Invalid argument out_width <%1%>"),
     item_decimals});

constexpr auto ignore_label =
    std::to_array<Rule>({{Take::text, Hash::kept, "illegal TAG name <%1%>"},
                         {Take::text, Hash::kept, "illegal LABEL name <%1%>"}});

/// What is left to do when the rules have had their arguments.
enum class Ending {
  none,
  for_master,    ///< MASTERDD or DD may follow.
  not_all_hash,  ///< A statement that says "#" throughout says nothing.
  names_file,    ///< After the option FILE, the last argument is a file that must exist.
};

/// The places where a statement may stand: a set of `Place`, whose numbers are bits.
class Places {
 public:
  // Deliberately not explicit: it lets a table entry name a single place without building a set.
  constexpr Places(Place place) : bits_(bit_of(place)) {}

  [[nodiscard]] constexpr bool has(Place place) const { return (bits_ & bit_of(place)) != 0; }

  friend constexpr Places operator|(Places one, Places other) {
    return Places(one.bits_ | other.bits_);
  }

 private:
  constexpr explicit Places(unsigned bits) : bits_(bits) {}
  static constexpr unsigned bit_of(Place place) { return static_cast<unsigned>(place); }

  unsigned bits_;
};

// Needed for two bare places, because the friend operator is found only when an operand is already
// a `Places`. In a chain of three, this makes the set and the friend adds to it.
constexpr Places operator|(Place one, Place other) { return Places(one) | other; }

// Proves at compile time that each place has one bit that no other has. With values 1, 2 and 3,
// the third would seem present in any set that holds one of the others.
constexpr bool are_bits_of_their_own() {
  unsigned seen = 0;
  for (const Place place : {Place::export_global, Place::export_block, Place::import_section}) {
    const auto bit = static_cast<unsigned>(place);
    if (!std::has_single_bit(bit) || (seen & bit) != 0) return false;
    seen |= bit;
  }
  return true;
}
static_assert(are_bits_of_their_own());

// One line of the grammar. `required` counts the arguments that must be on the line, a "#"
// included. `rules` only points at its array, which therefore has to be a constant of static
// lifetime.
struct Grammar {
  StatementCode code;
  bool has_synonym;  ///< The keyword with the next code says the same.
  Places places;
  std::size_t required;
  std::span<const Rule> rules;
  Ending ending = Ending::none;
};

constexpr Place global = Place::export_global;
constexpr Place in_block = Place::export_block;
constexpr Place importing = Place::import_section;

constexpr auto grammars = std::to_array<Grammar>(
    {{StatementCode::item_becomes, false, global | in_block, 2, item_becomes},
     {StatementCode::ignore_item, false, global | in_block, 1, ignore_item},
     {StatementCode::authority, false, global | in_block, 2, authority},
     {StatementCode::src_definition, false, global | in_block, 1, src_definition},
     {StatementCode::dd_definition, false, in_block, 2, dd_definition},
     {StatementCode::dd_domain, false, in_block, 7, dd_domain},
     {StatementCode::title, false, global, 1, title, Ending::for_master},
     {StatementCode::version, true, global, 1, version, Ending::for_master},
     {StatementCode::map_date, false, global, 1, date},
     {StatementCode::creation_date, true, global, 1, date, Ending::for_master},
     {StatementCode::map_scale, true, global, 1, map_scale},
     {StatementCode::conformance, true, global, 1, conformance, Ending::for_master},
     {StatementCode::horizontal_res, true, global, 1, x_and_y, Ending::not_all_hash},
     {StatementCode::shift, true, global, 1, x_and_y, Ending::not_all_hash},
     {StatementCode::scale_factor, true, global, 1, x_and_y, Ending::not_all_hash},
     {StatementCode::comment, true, global, 3, comment, Ending::names_file},
     {StatementCode::add_record, true, global, 3, add_record, Ending::names_file},
     {StatementCode::label_becomes, false, importing, 3, label_becomes},
     {StatementCode::add_item, false, importing, 2, add_item},
     {StatementCode::ignore_label, false, importing, 2, ignore_label}});

// ---- Reading one ----

bool is_among(std::string_view word, std::string_view among) {
  const std::vector<std::string_view> words = split(among, ' ');
  return std::ranges::find(words, word) != words.end();
}

template <class Value>
std::optional<Argument> as_argument(const TokenResult<Value>& read) {
  return read ? std::optional<Argument>(*read) : std::nullopt;
}

/// Consumes `next`, the token being looked at. Nothing when it is not of the rule's kind.
std::optional<Argument> take(const Rule& rule, const Token& next) {
  if (rule.take == Take::integer) return as_argument(PRSINT(From::same_line));
  // A word where a real is expected is not handed to PRSDBL; it is consumed below and refused
  // there.
  if (rule.take == Take::real && next.code != token::word) {
    return as_argument(PRSDBL(From::same_line));
  }
  PRSCLK();
  // Only the text kinds accept a number, and they keep it as typed: 1999 becomes the string
  // "1999".
  const bool takes_numbers = rule.take == Take::text || rule.take == Take::upper_text;
  if (rule.take == Take::real || next.code == token::empty ||
      (next.is_number() && !takes_numbers)) {
    return std::nullopt;
  }
  if (rule.take == Take::word || rule.take == Take::text) return next.text;

  std::string word =
      rule.take == Take::keyword ? std::string(control_word(next.code)) : upper(next.text);
  if (!rule.among.empty() && !is_among(word, rule.among)) return std::nullopt;
  return word;
}

// Reads the arguments of one statement whose keyword has been consumed. Each argument on the line
// fills one place in `arguments`, even when it is refused, so that positions stay fixed; a rule
// with Hash::nothing is the exception. Once `active` is false, nothing sets it back.
class StatementReader {
 public:
  StatementReader(const Grammar& grammar, const Token& keyword, int line)
      : grammar_(grammar),
        statement_{.code = grammar.code, .keyword = keyword.text},
        prefix_(MESSUB(" %1%, line %2%:", display_name(grammar.code), line)) {}

  Statement read() && {
    std::size_t count = 0;
    // `count` is the number of rules used, not of values stored, so a "#" that stores nothing
    // still counts towards `required`.
    for (; count < grammar_.rules.size() && !line_is_used_up(); ++count) {
      read_argument(grammar_.rules[count]);
    }
    if (count < grammar_.required) {
      WARN("%1% Argument expected.", prefix_);
      statement_.active = false;
    } else {
      // The final step runs only with enough arguments, which lets it use the last one without
      // testing for an empty list.
      finish();
    }
    // Comes after finish(), which may itself consume a trailing MASTERDD or DD.
    if (!line_is_used_up()) WARN("%1% Too many arguments, discard extra.", prefix_);
    return std::move(statement_);
  }

 private:
  void read_argument(const Rule& rule) {
    const Token next = PRSLKS(From::same_line);
    if (next.code == token::placeholder) {
      PRSCLK();
      return take_hash(rule);
    }
    // What the line ended inside may have lost its end: a cut file, or a quote left open.
    if (next.unclosed_quote) {
      // The token must be consumed here, since take() is not reached and the next argument would
      // otherwise meet it again.
      PRSCLK();
      return refuse(rule, "Unclosed quoted string <%1%>", next.text);
    }
    std::optional<Argument> value = take(rule, next);
    if (!value || (rule.shape != nullptr && !rule.shape(*value))) {
      return refuse(rule, rule.fault, next.text);
    }
    // The new value is not yet in `statement_`, so a check sees only the arguments before it.
    if (rule.check != nullptr && !rule.check(*value, statement_)) {
      return refuse(rule, rule.check_fault.empty() ? rule.fault : rule.check_fault, next.text);
    }
    statement_.arguments.push_back(*std::move(value));
  }

  void take_hash(const Rule& rule) {
    switch (rule.hash) {
      case Hash::fault: return refuse(rule, rule.fault, "#");
      case Hash::kept: return store("#");
      case Hash::empty: return store("");
      // A rule with this choice must have words in `among`, and their order matters, as the first
      // is the default.
      case Hash::first_choice: return store(split(rule.among, ' ').front());
      case Hash::nothing: return;
    }
  }

  void refuse(const Rule& rule, std::string_view complaint, std::string_view token_text) {
    INFORM("%1% %2%", prefix_, MESSUB(complaint, token_text));
    // An output width of 40000 is stored as "#" and the statement stays active. A faulty label
    // name is stored as typed, and the statement becomes inactive.
    store(rule.lenient ? "#" : token_text);
    if (!rule.lenient) statement_.active = false;
  }

  void store(std::string_view text) { statement_.arguments.emplace_back(std::string(text)); }

  void finish() {
    switch (grammar_.ending) {
      case Ending::none: return;
      case Ending::for_master: return read_master_word();
      case Ending::not_all_hash:
        // The optionals are tested for presence, not value, so a given 0 counts. One number is
        // enough; with "#" or nothing in both places the statement is inactive.
        if (!statement_.real(0) && !statement_.real(1)) statement_.active = false;
        return;
      case Ending::names_file:
        if (statement_.active && statement_.text(0) == "FILE") resolve_file();
        return;
    }
  }

  // The word is optional. Both spellings are stored as "MasterDD", so later code needs to compare
  // with one text only. Another word is consumed and reported, but the statement remains active
  // without it.
  void read_master_word() {
    if (line_is_used_up()) return;
    const Token next = PRSLKS(From::same_line);
    PRSCLK();
    if (is_among(control_word(next.code), "MASTERDD DD")) {
      store("MasterDD");
    } else {
      WARN("%1% Invalid argument <%2%>.", prefix_, next.text);
    }
  }

  void resolve_file() {
    // This is the third argument, as these statements require three and each of their rules stores
    // one. The reference lets the resolved path replace the typed name in the statement.
    auto& file = std::get<std::string>(statement_.arguments.back());
    if (file == "#") {
      INFORM("%1% invalid file name <%2%>", prefix_, file);
      statement_.active = false;
      return;
    }
    file = ANAME(file, PathCode::file);
    statement_.active = aexistC(file);
    if (statement_.active) return;
    if (dexistC(file)) {
      WARN("%1% text file is a directory, not a file: %2% ", prefix_, file);
    } else {
      WARN("%1% text file does not exist: %2% ", prefix_, file);
    }
  }

  const Grammar& grammar_;
  Statement statement_;
  std::string prefix_;
};

}  // namespace

bool line_is_used_up() {
  // Only looks at the next token and consumes nothing, so it can be asked repeatedly. The end of
  // the input ends the last line too.
  const TokenCode next = PRSLOK(From::same_line);
  return next == token::end_of_line || next == token::end_of_input;
}

// Returns nothing when no entry fits both the keyword and the place, so a known keyword in the
// wrong section is treated like an unknown one. Faulty arguments still give a statement, though an
// inactive one.
std::optional<Statement> parse_statement(const Token& keyword, Place place, int line) {
  const auto* grammar = std::ranges::find_if(grammars, [&](const Grammar& candidate) {
    const auto code = static_cast<TokenCode>(candidate.code);
    // A synonym is recognised by number alone: its code must be the one directly after the main
    // keyword's, and it must not belong to another statement. The result carries the main code in
    // either case.
    return (keyword.code == code || (candidate.has_synonym && keyword.code == code + 1)) &&
           candidate.places.has(place);
  });
  if (grammar != std::end(grammars)) return StatementReader(*grammar, keyword, line).read();
  if (keyword.is_number() || keyword.code == token::ambiguous) {
    // Taken as a keyword, the token says why it is none.
    PRSHLD();
    static_cast<void>(PRSTOK(From::same_line));
  }
  return std::nullopt;
}

}  // namespace zor::sdts
