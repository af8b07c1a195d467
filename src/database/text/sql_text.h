// Text services of the database client: case changes that leave quoted parts alone, quoting as an
// SQL string, the two date codings, and the checks that keep outside names out of SQL.
//
//   std::string name = "Sales";
//   strlowqC(name);                       // "sales"
//   const auto literal = quoted_literal("x'y");  // "'x''y'"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::database {

/// Lower-cases letters outside single and double quotes; a doubled quote opens nothing.
void strlowqC(std::string& text);
/// Upper-cases every letter.
void struppqC(std::string& text);
/// The text after its leading blanks and tabs.
[[nodiscard]] std::string_view strskpC(std::string_view text);
/// Drops trailing blanks.
void strtrmC(std::string& text);
/// A text as the client takes it in: at most `most` characters, trailing blanks dropped.
[[nodiscard]] std::string value_form(std::string_view text,
                                     std::size_t most = std::string_view::npos);

/// The longest text that `strquoC` gives.
inline constexpr std::size_t quoted_text_limit = 1023;

/// A text that starts with a blank or holds a single quote becomes an SQL string literal; any
/// other text stays. False, and the text unchanged, when the quoted text would pass the limit.
[[nodiscard]] bool strquoC(std::string& text);
/// `strquoC` for a blank-padded field of `width` characters; nullopt when the quoted text does not
/// fit the field.
[[nodiscard]] std::optional<std::string> STRQUO_F(std::string_view field, std::size_t width);

/// `text` between single quotes with every single quote doubled.
[[nodiscard]] std::string quoted_literal(std::string_view text);

/// Whether `name` may stand as a table or column name in a statement: plain words of letters,
/// digits, "_", "$", "#" and "@" that do not start with a digit, joined by ".", each word perhaps
/// in double quotes with inner quotes doubled. `pattern` also lets "*" stand alone.
enum class NameUse { name, pattern };
[[nodiscard]] bool is_sql_identifier(std::string_view name, NameUse use = NameUse::name);

/// "DD-MON-YY" of a date number YYYYMMDD, the year counted from 1900; nullopt for no date.
[[nodiscard]] std::optional<std::string> datetxC(double date);
/// The date number of a "DD-MON-YY" text; nullopt for an empty text or an unknown month word.
[[nodiscard]] std::optional<double> datenmC(std::string_view text);

/// A date number as text in the user's date format; NONFTL "Date conversion error" when it is none.
[[nodiscard]] std::optional<std::string> dtetxtC(double date);
/// The date number of a text in the user's date format, 0 with NONFTL when it is none.
[[nodiscard]] double dtevalC(std::string_view text);

/// Kilobytes free in `directory`, 0 when unknown.
[[nodiscard]] std::uint64_t kbavailable(std::string_view directory);

}  // namespace zor::database
