// The token codes of the projection vocabulary that the library tells apart.
#pragma once

#include "zorlib/commands/token.h"

namespace zor::project::word {

// The keywords that begin a line.
inline constexpr TokenCode quit = 1;
inline constexpr TokenCode units = 200;
inline constexpr TokenCode show = 413;
inline constexpr TokenCode projection = 715;
inline constexpr TokenCode comment = 2003;
inline constexpr TokenCode flip = 2065;
inline constexpr TokenCode x_shift = 3003;
inline constexpr TokenCode y_shift = 3004;
inline constexpr TokenCode quadrant = 3005;
inline constexpr TokenCode z_units = 3006;
inline constexpr TokenCode zone = 3007;
inline constexpr TokenCode datum = 3008;
inline constexpr TokenCode parameters = 3009;
inline constexpr TokenCode fips_zone = 3012;
inline constexpr TokenCode format = 3013;
inline constexpr TokenCode spheroid = 3014;
inline constexpr TokenCode densify = 3015;
inline constexpr TokenCode generalize = 3016;
inline constexpr TokenCode end = 8001;

// Their values.
inline constexpr TokenCode feet = 2005;
inline constexpr TokenCode meters = 2006;
inline constexpr TokenCode none = 2901;
// One below the first spheroid token, so `spheroids` does not contain it, unlike nad83 and hpgn.
inline constexpr TokenCode nad27 = 3019;
inline constexpr TokenCode nad83 = 3028;
inline constexpr TokenCode hpgn = 3048;
inline constexpr TokenCode user_defined = 3049;
inline constexpr TokenCode cnt = 3050;
inline constexpr TokenCode nadcon = 3051;
inline constexpr TokenCode seven = 3052;
inline constexpr TokenCode three = 3053;
inline constexpr TokenCode old_hawaiian = 3054;
inline constexpr TokenCode alaskan_islands = 3055;
inline constexpr TokenCode yes = 3100;
inline constexpr TokenCode no = 3101;
// Follows directly on 3113, the last quadrant, so that range has no room to grow.
inline constexpr TokenCode north_pole = 3114;
inline constexpr TokenCode south_pole = 3115;
inline constexpr TokenCode equatorial = 3116;
inline constexpr TokenCode radians = 3160;
inline constexpr TokenCode decimal_seconds = 3163;
inline constexpr TokenCode decimal_degrees = 3164;
inline constexpr TokenCode decimal_minutes = 3165;
inline constexpr TokenCode packed_dms = 3166;

/// Words whose token codes run parallel to the codes they stand for.
struct Range {
  TokenCode base;  ///< The token code less the code.
  int lowest;
  int highest;

  // Both ends are included. Test this before subtracting `base`, or the difference may be no valid
  // code.
  [[nodiscard]] constexpr bool contains(TokenCode code) const {
    return code >= base + lowest && code <= base + highest;
  }
};

// Tokens 3020 to 3058, so 3028 stands for code 8. The range also covers words with another meaning
// after other keywords, among them nad83 (3028), hpgn (3048) and nadcon (3051); a token can be
// read as a spheroid only where one is expected.
inline constexpr Range spheroids{3020, 0, 38};
// Tokens 3110 to 3113; there is no quadrant 0, so 3109 is not contained.
inline constexpr Range quadrants{3109, 1, 4};
// Tokens 3220 to 3275; 3274 gives projection 54.
inline constexpr Range projections{3220, 0, 55};

}  // namespace zor::project::word
