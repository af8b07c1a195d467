// Typed readers over the line interpreter. They share one token: a token that was only looked at is
// held, and the next reader gets it in place of a new one.
//
//   const auto keyword = PRSTOK(From::new_line);
//   if (PRSLOK(From::same_line) == token::integer) zone = *PRSINT(From::same_line);
//   if (PRSEOL() != TokenStatus::ok) ...
#pragma once

#include <cstdint>
#include <string>

#include "support/result.h"
#include "zorlib/commands/line_interpreter.h"

namespace zor {

enum class TokenStatus {
  ok = 0,
  wrong_token = -1,       ///< The token is consumed and a NONFTL message has been issued.
  end_of_input = -10001,  ///< No message.
};

template <class T>
using TokenResult = Result<T, TokenStatus>;

/// Whether an empty argument (two commas in a row) is an error or stands for 0 or one blank.
enum class Presence { required, optional };

/// An integer. A real is truncated, with a message; a number whose whole part lies beyond the range
/// is refused.
[[nodiscard]] TokenResult<std::int32_t> PRSINT(From from, Presence presence = Presence::required);

/// A number in single precision; one beyond its range is refused. An optional one is the held
/// token, if any, even from a new line.
[[nodiscard]] TokenResult<float> PRSRL(From from, Presence presence = Presence::required);

/// A number.
[[nodiscard]] TokenResult<double> PRSDBL(From from, Presence presence = Presence::required);

/// Any token but the end of the line, as it was typed.
[[nodiscard]] TokenResult<std::string> PRSSTR(From from, Presence presence = Presence::required);

/// The code of any token but a number. An ambiguous word is reported and gives `token::word`.
/// With a restricted lookup, this and the look routines keep a held token even from a new line.
[[nodiscard]] TokenResult<TokenCode> PRSTOK(From from, Lookup lookup = Lookup::full);

/// Looks at the code of the next token and holds it, unless it is `token::end_of_input`. At the end
/// of a line the look routines keep answering `token::end_of_line` until a new line is begun.
[[nodiscard]] TokenCode PRSLOK(From from, Lookup lookup = Lookup::full);

/// Looks at the next token and holds it, the end of input too. A token without text has none.
[[nodiscard]] Token PRSLKS(From from, Lookup lookup = Lookup::full);

/// As `PRSLKS`, and tells distances, angles and coordinate prefixes from other words.
[[nodiscard]] TokenCode PRSLKX(From from, Lookup lookup = Lookup::full);

/// The rest of the line, including a held token, or a whole new line.
[[nodiscard]] TokenResult<std::string> PRSRST(From from);

/// Consumes the next token, and complains unless it is the end of the line.
[[nodiscard]] TokenStatus PRSEOL();

/// Drops the held token.
void PRSCLK();

/// Holds the last token, so that the next reader gets it again.
void PRSHLD();

// These programs have no graphics locator. Its entry points give the answers that say so.
[[nodiscard]] constexpr TokenCode PRSLD1() { return token::no_locator; }
[[nodiscard]] constexpr int PRSLD2() { return 0; }
[[nodiscard]] constexpr int PRSLD3() { return 0; }
[[nodiscard]] constexpr int PRSLD4() { return 99; }
[[nodiscard]] constexpr int PRSLD5(int value) { return value; }
constexpr void PRSLD6() {}
constexpr void PRSDM1() {}
constexpr void PRSDM2() {}

}  // namespace zor
