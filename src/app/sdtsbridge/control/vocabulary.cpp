/*
 * Holds the words that the control file may use, each with its numeric code, and serves them in
 * both directions. Installing hands the whole table to the line interpreter along with the
 * projection words, so that the interpreter can turn typed words into codes. The way back, from
 * code to full word, is a search in the same table, so the two directions cannot disagree. The
 * table is a compile-time constant, and nothing here changes while the program runs; installing is
 * the one step that touches state outside.
 */
#include "app/sdtsbridge/control/vocabulary.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <utility>

#include "zorlib/commands/vocabulary.h"

namespace zor::sdts {
namespace {

// Entries stand in the byte order of their words, not of their codes: "GR-CHARS" comes after "GM"
// because G and R decide before the hyphen is reached, and "BUI16" comes before "BUI8" because the
// character 1 sorts before 8. A new word goes into its sorted place, whatever its code. Two
// spellings of one statement are two entries with neighbouring codes, such as "MAPSCALE" 38 and
// "SCALE" 39, or "COMMENT" 48 and "COMT" 49. No code occurs twice, and a new one must keep it so,
// since the lookup by code takes the first match.
constexpr auto words = std::to_array<Keyword>({{"A", 2023},           {"AB", 2236},
                                               {"AC", 2233},          {"ADDITEM", 104},
                                               {"ADDLABEL", 4},       {"ADDREC", 51},
                                               {"ADDRECORD", 50},     {"AE", 2234},
                                               {"ALPHABET", 16},      {"ALPHANUM", 15},
                                               {"ANNOTATION", 2105},  {"ARC", 2101},
                                               {"AREA", 2204},        {"ATPR", 26},
                                               {"ATSC", 27},          {"ATT", 12},
                                               {"AU", 2235},          {"AUTHORITY", 10},
                                               {"B", 2005},           {"BFP32", 2021},
                                               {"BFP64", 2022},       {"BI16", 2013},
                                               {"BI24", 2014},        {"BI32", 2015},
                                               {"BI8", 2012},         {"BINARY", 19},
                                               {"BOUNDARY", 2108},    {"BUI", 2016},
                                               {"BUI16", 2018},       {"BUI24", 2019},
                                               {"BUI32", 2020},       {"BUI8", 2017},
                                               {"C", 2002},           {"CATD", 2261},
                                               {"CATS", 2263},        {"CATX", 2262},
                                               {"CATXREFERENCE", 9},  {"COMMENT", 48},
                                               {"COMPOSITE", 2207},   {"COMT", 49},
                                               {"CONFLVL", 41},       {"CONFORMANCELVL", 40},
                                               {"CPOINT", 2202},      {"CREATIONDATE", 36},
                                               {"CREDATE", 37},       {"D", 2001},
                                               {"DATAID", 34},        {"DD", 2307},
                                               {"DDDEFINITION", 13},  {"DDDF", 2268},
                                               {"DDDOMAIN", 25},      {"DDOM", 2269},
                                               {"DDSCHEMA", 28},      {"DDSH", 2270},
                                               {"DQAA", 2275},        {"DQCG", 2277},
                                               {"DQHL", 2273},        {"DQLC", 2276},
                                               {"DQPA", 2274},        {"END", 203},
                                               {"ENT", 11},           {"ENUMERATED", 20},
                                               {"EPOINT", 2203},      {"EXPORT", 1},
                                               {"F", 2006},           {"FEATURECLASS", 6},
                                               {"FF", 2220},          {"FILE", 8},
                                               {"FIPSCODE", 21},      {"FKEY", 2032},
                                               {"GI", 2248},          {"GJ", 2249},
                                               {"GK", 2250},          {"GM", 2251},
                                               {"GR-CHARS", 14},      {"HORIZONTALRES", 42},
                                               {"HRES", 43},          {"I", 2003},
                                               {"IDEN", 2260},        {"IGNORE", 201},
                                               {"IGNOREITEM", 5},     {"IGNORELABEL", 105},
                                               {"IMPORT", 101},       {"INTEGER", 17},
                                               {"IREF", 2264},        {"ITEMBECOMES", 3},
                                               {"LABELBECOMES", 103}, {"LE", 2229},
                                               {"LINE", 2201},        {"LINK", 2107},
                                               {"LL", 2230},          {"LQ", 2228},
                                               {"LS", 2227},          {"LW", 2231},
                                               {"LY", 2232},          {"MAPDATE", 35},
                                               {"MAPSCALE", 38},      {"MASTERDD", 2306},
                                               {"MAX", 23},           {"MDEF", 2304},
                                               {"MDIR", 2301},        {"MDOM", 2305},
                                               {"MIDE", 2300},        {"MIN", 22},
                                               {"MQCG", 2303},        {"MQHL", 2302},
                                               {"N", 2004},           {"NA", 2224},
                                               {"NE", 2222},          {"NL", 2223},
                                               {"NN", 2226},          {"NO", 2225},
                                               {"NODE", 2102},        {"NOKEY", 2030},
                                               {"NP", 2221},          {"ORIGIN", 45},
                                               {"PC", 2243},          {"PFKEY", 2033},
                                               {"PG", 2241},          {"PKEY", 2031},
                                               {"PKFI", 2024},        {"POINT", 2103},
                                               {"POLYGON", 2104},     {"PR", 2242},
                                               {"PU", 2244},          {"PV", 2246},
                                               {"PW", 2245},          {"PX", 2247},
                                               {"R", 2010},           {"RA", 2240},
                                               {"REAL", 18},          {"REGION", 2111},
                                               {"RGIS", 2266},        {"RING", 2206},
                                               {"RM", 2237},          {"ROUTE", 2110},
                                               {"RS", 2238},          {"RU", 2239},
                                               {"S", 2011},           {"SCALE", 39},
                                               {"SCALEFACTOR", 46},   {"SCUR", 2271},
                                               {"SECTION", 2109},     {"SET", 202},
                                               {"SETLABEL", 7},       {"SF", 47},
                                               {"SHIFT", 44},         {"SPDM", 2267},
                                               {"SRCDEFINITION", 30}, {"STAT", 2272},
                                               {"TABLE", 31},         {"TEXT", 2205},
                                               {"TIC", 2106},         {"TITLE", 32},
                                               {"TVPZOR", 102},       {"VALUE", 24},
                                               {"VERSION", 33},       {"XREF", 2265},
                                               {"ZORTVP", 2}});
// Stops the build when a word is entered out of order, instead of leaving it to be noticed at run
// time. The comparison is by word alone, so it says nothing about the codes. Equal neighbours also
// count as sorted: a word entered twice would pass, and uniqueness has to be kept by hand. The
// constants in the header's `keyword` namespace are not compared either; for instance `table` = 31
// must go on matching the entry "TABLE".
static_assert(std::ranges::is_sorted(words, {}, &Keyword::word));

}  // namespace

// The order of the arguments decides the numbering: the control words come first and so become
// vocabulary 1, the projection words vocabulary 2. Swapping them would swap the numbers under
// which the interpreter knows them. The word table has static storage, so it stays valid after
// this call returns.
void install_control_vocabulary() { install_vocabularies(words, projection_vocabulary()); }

// The result views text in the constant table, so it stays valid for the life of the program and
// the caller need not copy it. A synonym gives its own spelling, not that of the main keyword: 39
// gives "SCALE", 38 gives "MAPSCALE".
std::string_view control_word(TokenCode code) {
  // The search is linear because the table is sorted by word, which is of no help when looking for
  // a code.
  const auto* found = std::ranges::find(words, code, &Keyword::code);
  // The end must be tested before `found` is read. Code 29, for example, has no entry and gives an
  // empty view, which callers can tell from any keyword because no word in the table is empty.
  return found == std::end(words) ? std::string_view{} : found->word;
}

}  // namespace zor::sdts
