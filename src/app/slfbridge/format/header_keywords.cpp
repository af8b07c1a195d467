/*
 * Holds, as constant tables, the rules for each line of a header keyword file. Each array lists
 * the values of one keyword in the order they stand on the line, with the target columns, the
 * accepted kinds of token and the two messages. The `keywords` table joins each array to its
 * keyword, its destination and, where the line is more than a row of values, its form. Nothing
 * here reads or writes: callers get the table through `header_keywords()` and apply it, so one row
 * governs both directions. Columns shared with other code come from `field`; the others are given
 * here as numbers.
 */
#include "app/slfbridge/format/header_keywords.h"

#include <array>

#include "app/slfbridge/format/header_record.h"

namespace zor::slf {
namespace {

// clang-format off
constexpr auto product = std::to_array<ValueRule>({
    {field::product, a_word, "Warning: No Product info found in %1% for %2%.",
     "%1% must be a character string in %2%."},
});
// Single letters are mostly ambiguous abbreviations in the active vocabulary, so the overlay codes
// must accept `an_abbreviation` besides `a_word`. An empty `if_missing` means that a line without
// overlays draws no warning. The overlay field has six columns, 29 to 34, one flag for each letter
// of `theme_letters`.
constexpr auto data_set = std::to_array<ValueRule>({
    {field::series, a_word | a_placeholder, "Warning: No dataset info found in %1% for %2%.",
     "The %1% series must be a character string in %2%."},
    {field::sheet, an_integer | a_word | a_placeholder,
     "Warning: No sheet number found in %1% for %2%.",
     "%1% sheet number is unreadable in %2%."},
    {field::overlays, a_word | an_abbreviation, "",
     "The %1% overlay codes must be characters in %2%."},
});
constexpr auto edition = std::to_array<ValueRule>({
    {{38, 40}, an_integer, "Warning: No edition info in %1% for %2%.",
     "The %1% edition number must be an integer in %2%."},
});
// Values are known only by their position, so the first may be "#": leaving it out would move the
// maintenance date into its place. The last value needs no placeholder, as nothing follows it.
constexpr auto compilation = std::to_array<ValueRule>({
    {{41, 44}, an_integer | a_placeholder, "Warning: No source info found in %1% for %2%.",
     "The %1% compilation date must be YYMM in %2%."},
    {{45, 48}, an_integer, "Warning: No maintenance date found in %1% for %2%.",
     "The %1% maintenance date must be YYMM in %2%.", 4},
});
constexpr auto version = std::to_array<ValueRule>({
    {{49, 54}, an_integer | a_placeholder, "Warning: No version info found in %1% for %2%.",
     "The %1% compilation date must be YYMMDD in %2%."},
    {{55, 60}, an_integer, "Warning: No DMAFF version date found in %1% for %2%.",
     "The %1% DMAFF version date must be YYMMDD in %2%."},
});
// The field is the single column 93, so the code is one letter and would often be refused without
// `an_abbreviation`.
constexpr auto classification = std::to_array<ValueRule>({
    {field::classification, a_word | an_abbreviation,
     "Warning: No classification info found in %1% for %2%.",
     "The %1% classification code must be a character in %2%."},
});
// The second value is a date or a word such as OADR, hence both kinds. Its `form` comes before the
// file, so %2% in the message is "OADR" and %3% the file; clearing the flag would swap them.
constexpr auto security = std::to_array<ValueRule>({
    {{94, 95}, a_word | the_word_ds | a_placeholder,
     "Warning: No security info found in %1% for %2%.",
     "The %1% security release code must be a character in %2%."},
    {{96, 101}, an_integer | a_word, "Warning: No declassification date found in %1% for %2%.",
     "The %1% declass date must be YYMMDD or %2% in %3%.", 1, "\"OADR\"", true},
});
// These are 21 columns, 102 to 122, of the 61 that `field::handling` spans.
constexpr auto handling = std::to_array<ValueRule>({
    {field::kept_handling, a_word, "",
     "The %1% description must be a character string in %2%."},
});
// Columns 173 to 177 are exactly as wide as x.xxx: 0.010 fills all five.
constexpr auto resolution = std::to_array<ValueRule>({
    {field::resolution, a_real, "Warning: No Horizontal Resolution Units in %1% for %2%.",
     "The %1% must be a Real number of the form x.xxx in %2%."},
});
// The widths match the forms: 45300000N takes the nine columns 200 to 208, and 009300000E the ten
// columns 209 to 218. Longitude needs its third degree digit, so the two fields can't share a
// form.
constexpr auto origin = std::to_array<ValueRule>({
    {field::origin_latitude, a_word, "",
     "The %1% Lat of origin must be in the form %2% in %3%.", 1, "DDMMSSSSH", true},
    {field::origin_longitude, a_word | an_integer, "",
     "The %1% Long of origin must be in the form %2% in %3%.", 1, "DDDMMSSSSH", true},
});
// The rows follow the line, not the record: the third value goes to columns 478 to 480 and the
// fourth to 474 to 477, before it. Sorting the rows by column would exchange the two values.
constexpr auto history = std::to_array<ValueRule>({
    {{456, 458}, an_integer | a_placeholder, "Warning: No history info found in %1% for %2%.",
     "The %1% edition code must be an integer in %2%.", 3},
    {{459, 473}, a_word | a_placeholder, "Warning: No project spec. # found in %1% for %2%.",
     "The %1% project spec. must be a char string in %2%."},
    {{478, 480}, an_integer | a_placeholder, "Warning: No spec. ammendment # found in %1% for %2%.",
     "The %1% ammendment # must be an integer in %2%."},
    {{474, 477}, an_integer, "Warning: No spec. date found in %1% for %2%.",
     "The %1% ammendment # must be an integer in %2%.", 4},
});
constexpr auto systems = std::to_array<ValueRule>({
    {{481, 488}, a_word | a_placeholder, "Warning: No system info found in %1% for %2%.",
     "The %1% producer must be a char string in %2%."},
    {{489, 498}, a_word | a_placeholder, "Warning: Digitizing system not found in %1% for %2%.",
     "The %1% digitizing system must be a string in %2%."},
    {{499, 508}, a_word, "Warning: Processing system not found in %1% for %2%.",
     "The %1% processing system must be a string in %2%."},
});
// The columns are left empty because they depend on the side that the first value names. For E, at
// index 1 of `side_letters`, `match_code_field` gives column 533 and `match_date_field` columns
// 540 to 543.
constexpr auto match = std::to_array<ValueRule>({
    {{}, a_word | an_abbreviation, "Warning: Incomplete match/merge info in %1% for %2%.",
     "%1% must have one of {N|E|S|W} as a keyword in %2%."},
    {{}, an_integer | a_placeholder, "Warning: No %1% match/merge info in %2% for %3%.",
     "The %1% match/merge # must be an integer in %2%."},
    {{}, an_integer, "Warning: No %1% match/merge date in %2% for %3%.",
     "The %1% match/merge date in %2% must be of form %3%.", 4, "YYMM"},
});
// `form` follows the file here, the default, so %2% is the file and %3% is YYMM.
constexpr auto source_dates = std::to_array<ValueRule>({
    {{552, 555}, an_integer | a_placeholder, "Warning: No source dates in %1% for %2%.",
     "%1% earliest source date in %2% must be of form %3%.", 1, "YYMM"},
    {{556, 559}, an_integer, "Warning: No latest source date in %1% for %2%.",
     "%1% latest source date in %2% must be of form %3%.", 1, "YYMM"},
});
constexpr auto criteria = std::to_array<ValueRule>({
    {{561, 563}, an_integer, "Warning: No data collection criteria in %1% for %2%.",
     "The %1% collection criteria must be an integer in %2%."},
});
constexpr auto conversion = std::to_array<ValueRule>({
    {{564, 566}, an_integer, "",
     "When specified, the %1% code must be an integer in %2%.", 3},
});
// Columns from here to `portrayal` count within the part common to all features, not the header
// record. `least_digits` equals the field width in the first two rows: a source code of 5 becomes
// 05, where `Columns::put` would leave a blank after a lone 5.
constexpr auto feature_source = std::to_array<ValueRule>({
    {{1, 2}, an_integer | a_placeholder, "Warning: No input source code in %1% for %2%.",
     "The %1% source code must be an integer in %2%.", 2},
    {{3, 10}, an_integer | a_placeholder, "Warning: No source scale code in %1% for %2%.",
     "The %1% source scale must be an integer in %2%.", 8},
    {{11, 16}, an_integer, "Warning: No source date info in %1% for %2%.",
     "The %1% source date in %2% must be of form %3%.", 1, "YYMMDD"},
});
constexpr auto collection = std::to_array<ValueRule>({
    {{17, 18}, an_integer, "Warning: No collection code in %1% for %2%.",
     "The %1% collection code must be an integer in %2%.", 2},
});
constexpr auto maintenance = std::to_array<ValueRule>({
    {{19, 24}, an_integer, "Warning: No Maintenence date in %1% for %2%.",
     "The %1% maintenance date in %2% must be of form %3%.", 1, "YYMMDD"},
});
constexpr auto base_product = std::to_array<ValueRule>({
    {{33, 35}, an_integer, "Warning: No base product code in %1% for %2%.",
     "The %1% base product must be an integer in %2%.", 3},
});
constexpr auto feature_security = std::to_array<ValueRule>({
    {{36, 36}, a_word | an_abbreviation, "Warning: Security code not found in %1% for %2%.",
     "The %1% security code must be a string in %2%."},
});
// These are the last two columns of the common part; column 41 already begins the feature code.
constexpr auto portrayal = std::to_array<ValueRule>({
    {{39, 40}, an_integer, "Warning: No portrayal code in %1% for %2%.",
     "The %1% portrayal code must be an integer in %2%.", 2},
});
// Columns count from the start of the project name itself, whose width sets the end.
constexpr auto project = std::to_array<ValueRule>({
    {{1, width::project_name}, a_word, "Warning: Project name not found in %1% for %2%.",
     "The %1% project name must be a string in %2%."},
});
// clang-format on

constexpr auto keywords = std::to_array<KeywordRule>({
    {"DSIG-PRODUCT", Destination::header_record, product},
    {"DSIG-DATASET", Destination::header_record, data_set, LineForm::data_set},
    {"DSIG-EDITION", Destination::header_record, edition},
    {"DSIG-SOURCE", Destination::header_record, compilation},
    {"DSIG-VERSION", Destination::header_record, version},
    {"DSSG-CLASS", Destination::header_record, classification, LineForm::plain,
     "DSSG-CLASSIFICATION"},
    {"DSSG-SECURITY", Destination::header_record, security},
    {"DSSG-HANDLING", Destination::header_record, handling, LineForm::handling},
    {"DSPG-RESOLUTION", Destination::header_record, resolution, LineForm::resolution},
    {"DSPG-ORIGIN", Destination::header_record, origin, LineForm::origin},
    {"DSHG-HISTORY", Destination::header_record, history},
    {"DSHG-SYSTEM", Destination::header_record, systems},
    {"DSHG-MATCH", Destination::header_record, match, LineForm::match},
    {"DSHG-SOURCE", Destination::header_record, source_dates},
    {"DSHG-COLLECT", Destination::header_record, criteria},
    {"DSHG-CONVERSION", Destination::header_record, conversion},
    {"FEA-SOURCE", Destination::common_part, feature_source},
    {"FEA-COLLECTION", Destination::common_part, collection},
    {"FEA-MAINTENANCE", Destination::common_part, maintenance},
    {"FEA-PRODUCT", Destination::common_part, base_product},
    {"FEA-SECURITY", Destination::common_part, feature_security},
    {"FEA-PORTRAYAL", Destination::common_part, portrayal},
    {"TXT-PROJECT", Destination::project_name, project},
});

}  // namespace

// The span points at a constant with static storage, as do the spans inside its rows, so callers
// may keep it for the whole run. The position of a row in `keywords` matters, since it sets the
// place of its line in what the import writes.
std::span<const KeywordRule> header_keywords() { return keywords; }

}  // namespace zor::slf
