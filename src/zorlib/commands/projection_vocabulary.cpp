/*
 * Maps the words of projection commands to numeric codes through one constant table, which a
 * single function hands out. Several spellings may share a code: NAD83, GRS80 and GRS1980 all give
 * 3028, so code that tests the number accepts each of them, but a code cannot always be turned
 * back into one word. No word here is longer than 16 characters, and long names stop there, as
 * LAMBERT_AZIMUTHA does. The words must stand in ascending order of character codes, where an
 * underscore follows the capital letters: ALASKAN_GRID comes before ALASKA_E. A misplaced entry
 * stops the build.
 */
#include <algorithm>
#include <array>

#include "zorlib/commands/vocabulary.h"

namespace zor {
namespace {

// clang-format off
constexpr auto projection_words = std::to_array<Keyword>({
    {"*", 2003},                {"AIRY", 3029},             {"ALASKAN_GRID", 3264},
    {"ALASKAN_ISLANDS", 3055},  {"ALASKA_E", 3268},         {"ALASKA_GRID", 3264},
    {"ALBERS", 3223},           {"AUSTRALIAN", 3034},       {"AUSTRALIANNATION", 3034},
    {"AZIMUTHAL", 3232},        {"BESSEL", 3022},           {"BIPOLAR", 3244},
    {"BIPOLAR_OBLIQUE", 3244},  {"BONNE", 3261},            {"CASSINI", 3266},
    {"CHAMBERLIN", 3243},       {"CLARKE1866", 3020},       {"CLARKE1880", 3021},
    {"CNT", 3050},              {"CRASTER_PARABOLI", 3253}, {"CYLINDRICAL", 3250},
    {"DATUM", 3008},            {"DD", 3164},               {"DENSIFY", 3015},
    {"DM", 3165},               {"DMS", 3166},              {"DS", 3163},
    {"ECKERT4", 3246},          {"ECKERT6", 3251},          {"ECKERTIV", 3246},
    {"ECKERTVI", 3251},         {"END", 8001},              {"EQUATORIAL", 3116},
    {"EQUIDISTANT", 3275},      {"EQUIDISTANT_CONI", 3275}, {"EQUIRECTANGULAR", 3237},
    {"EVEREST", 3026},          {"EVEREST1956", 3056},      {"EVEREST1969", 3057},
    {"EVEREST_SS", 3058},       {"FEET", 2005},             {"FILE", 2003},
    {"FIPSZONE", 3012},         {"FISCHER1960", 3042},      {"FISCHER1968", 3043},
    {"FLAT_POLAR_QUART", 3257}, {"FLIP", 2065},             {"FORMAT", 3013},
    {"GALLS_STEREOGRAP", 3255}, {"GALL_STEREOGRAPH", 3255}, {"GENERALIZE", 3016},
    {"GEOCENTRIC", 3269},       {"GEOGRAPHIC", 3220},       {"GNOMONIC", 3233},
    {"GREATBRITAIN_GRI", 3263}, {"GRINTEN", 3271},          {"GRS1980", 3028},
    {"GRS80", 3028},            {"HAMMER-AITOFF", 3272},    {"HAYFORD", 3024},
    {"HAYFORD1909", 3024},      {"HELMERT1906", 3044},      {"HOTINE", 3273},
    {"HOUGH", 3036},            {"HPGN", 3048},             {"INPUT", 3010},
    {"INT1909", 3024},          {"INT1924", 3024},          {"INT1967", 3023},
    {"INTERNATIONAL190", 3024}, {"INTERNATIONAL196", 3023}, {"KRASOVSKY", 3035},
    {"KRASSOVSKY", 3035},       {"LAMBERT", 3224},          {"LAMBERT_AZIMUTHA", 3231},
    {"LOCAL", 3270},            {"MERCATOR", 3225},         {"MERCURY1960", 3037},
    {"MERCURY1968", 3038},      {"MERCURY60", 3037},        {"MERCURY68", 3038},
    {"METERS", 2006},           {"MILLER", 3238},           {"MODAIRY", 3031},
    {"MODEVEREST", 3030},       {"MODFISCHER1960", 3045},   {"MODIFIEDAIRY", 3031},
    {"MODIFIEDEVEREST", 3030},  {"MODIFIEDFISCHER1", 3045}, {"MOLLWEIDE", 3248},
    {"NAD27", 3019},            {"NAD83", 3028},            {"NADCON", 3051},
    {"NE", 3110},               {"NEWZEALAND_GRID", 3262},  {"NO", 3101},
    {"NONE", 2901},             {"NORTHPOLE", 3114},        {"NW", 3113},
    {"OBLIQUE", 3273},          {"OBLIQUE_MERCATOR", 3273}, {"OLD_HAWAIIAN", 3054},
    {"OLD_ISLAND", 3055},       {"OLD___EQUIDISTAN", 3228}, {"OLD___GRINTEN", 3239},
    {"OLD___HAMMER-AIT", 3254}, {"OLD___HOTINE", 3242},     {"OLD___OBLIQUE", 3242},
    {"OLD___OBLIQUE_ME", 3242}, {"OLD___SIMPLE_CON", 3256}, {"ORTHOGRAPHIC", 3234},
    {"OUTPUT", 3011},           {"PARAMETERS", 3009},       {"PERSPECTIVE", 3235},
    {"POLAR", 3226},            {"POLYCONIC", 3227},        {"PROJECTION", 715},
    {"QUADRANT", 3005},         {"QUIT", 1},                {"RADIANS", 3160},
    {"ROBINSON", 3249},         {"RSO", 3267},              {"SAMERICAN1969", 3046},
    {"SE", 3111},               {"SEASIA", 3033},           {"SEVEN", 3052},
    {"SHOW", 413},              {"SIMPLE_CONIC", 3274},     {"SINUSOIDAL", 3236},
    {"SOUTHAMERICAN196", 3046}, {"SOUTHEASTASIA", 3033},    {"SOUTHPOLE", 3115},
    {"SPACE_OBLIQUE_ME", 3259}, {"SPHERE", 3039},           {"SPHERE=RADIUS", 3041},
    {"SPHERE=VOLUME", 3040},    {"SPHEROID", 3014},         {"STATEPLANE", 3222},
    {"STEREOGRAPHIC", 3252},    {"SW", 3112},               {"SWITCH", 2065},
    {"THREE", 3053},            {"TIMES", 3260},            {"TRANSVERSE", 3229},
    {"TWO_POINT_EQUIDI", 3245}, {"UNITS", 200},             {"UNIVERSAL_POLAR", 3258},
    {"UNKNOWN", 3265},          {"UPS", 3258},              {"UPSTEREOGRAPHIC", 3258},
    {"USER_DEFINED", 3049},     {"UTM", 3221},              {"WALBECK", 3032},
    {"WGS1966", 3027},          {"WGS1972", 3025},          {"WGS66", 3027},
    {"WGS72", 3025},            {"WGS84", 3047},            {"XSHIFT", 3003},
    {"YES", 3100},              {"YSHIFT", 3004},           {"ZONE", 3007},
    {"ZUNITS", 3006},
});
// clang-format on
static_assert(std::ranges::is_sorted(projection_words, {}, &Keyword::word));

}  // namespace

// The table has static storage, so a result that refers to it stays valid for the whole run. The
// order check accepts equal neighbours: a word entered twice, even with two codes, would still
// compile, so look for it before adding one. Shared codes tie words together: renumbering FLIP
// alone would part it from SWITCH, which also gives 2065. A similar name is no sign of an equal
// code, since HOTINE gives 3273 and OLD___HOTINE 3242. INTERNATIONAL190 and INTERNATIONAL196
// differ only in their sixteenth character yet give 3024 and 3023, so cutting words any shorter
// would merge them.
Vocabulary projection_vocabulary() { return projection_words; }

}  // namespace zor
