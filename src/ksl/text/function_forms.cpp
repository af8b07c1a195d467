/*
 * Holds the usage text for the arguments of the bracketed functions and looks it up by function
 * code. The table is fixed at compile time, and function_forms scans it from the top, so there is
 * no state to set up and no order of calls to keep. A caller that starts from a typed word gets
 * the code from FUNNDX first and then passes it here. A code without a row yields an empty text,
 * which is an ordinary answer and not an error.
 */
#include "ksl/text/function_forms.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <utility>

namespace zor::ksl {
namespace {

// One row of the table, which ties a function code to its whole usage text. The rows are matched
// by code and not by position, so the values of the enumerators may have gaps without disturbing
// the table.
struct Forms {
  Function function;
  // Holds what follows the function's name, up to and including the closing bracket; the opening
  // bracket and the name are not part of it. Several forms share one text with a newline between
  // them: RANDOM has three lines and so three forms. Only the first "+" of a line is the
  // continuation mark, so "+-YEAR" in DATE continues the form with the option -YEAR.
  std::string_view text;
};

// The size is deduced from the rows, so a new row needs no count to be changed. Nothing checks
// that a function has a row: DIGNUM, IACCLOSE and USERNAME have none, and the lookup gives an
// empty text for them. If two rows had the same code, the later one would never be reached. In
// GETCHOICE the last line does not end a form with a bracket; it spells out what {options} stands
// for in the forms above it, and its "+" keeps it from being read as a form of its own.
constexpr auto forms = std::to_array<Forms>({
    {Function::abs, "<x>]"},
    {Function::access, "<name> <-READ | -WRITE | -EXECUTE>]"},
    {Function::acos, "<x>]"},
    {Function::after, "<string> <search_string>]"},
    {Function::angrad, "<angle>]"},
    {Function::asin, "<x>]"},
    {Function::atan, "<x>]"},
    {Function::atan2, "<y> <x>]"},
    {Function::before, "<string> <search_string>]"},
    {Function::calc, "<expression>]"},
    {Function::close, "<unit | -ALL>]"},
    {Function::copy, "<from> <to> {-FILE | -DIRECTORY | -WORKSPACE | -DABL}]"},
    {Function::cos, "<radians>]"},
    {Function::cvtdistance, "<distance>]"},
    {Function::date,
     "{-DEFAULT | -FULL | -USA | -UFULL | -VFULL | -DAY | -MONTH |\n"
     "+-YEAR | -VIS | -TIME | -AMPM | -DOW | -CAL | -TAG | -FTAG |\n"
     "+-VMSDATE | -VMSTIME | -VMSFULL | -DABL | -DFMT}]"},
    {Function::delete_, "<name> {-FILE | -DIRECTORY | -WORKSPACE | -DABL}]"},
    {Function::dir, "<path>]"},
    {Function::entryname, "<path> {-EXT | -NOEXT | -EXTONLY} {-FILE | -DABL}]"},
    {Function::exists, "<name> {-type} {argument...argument}]"},
    {Function::exp, "<x>]"},
    {Function::extract, "<position> <element...element>]"},
    {Function::filelist, "<wildcard> <output_file> <-type> {argument...argument}]"},
    {Function::format, "<format_string> {value...value}]"},
    {Function::formatdate, "<date_time> {format}]"},
    {Function::getchar, "<prompt> {default}]"},
    {Function::getchoice,
     "<choice...choice> {options}]\n"
     "-PAIRS <choice value...choice value> -VAR <variable> {options}]\n"
     "-FILE <file> {-DISPLAY <column> {-VALUE <column> -VAR <variable>}}\n"
     "+{options}]\n"
     "-DABL <table> -DISPLAY <item> {-VALUE <item> -VAR <variable>}\n"
     "+{options}]\n"
     "+options: {-PROMPT <prompt>} {-NONE} {-OTHER} {-SORT | -NOSORT}"},
    {Function::getcover,
     "{wildcard} {-type} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getdatabase,
     "{-type} {argument...argument} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getdatalayer, "<database>]"},
    {Function::getdeflayers, "{class} {source}]"},
    {Function::getfile,
     "{wildcard} {-type} {-NOEXTENSION} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getgrid,
     "{wildcard} {-type} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getimage,
     "{wildcard} {-type} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getitem,
     "<name> {-type} {-item_type} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getlayercols, "<layer>]"},
    {Function::getlibrary,
     "{-LIBRARY {wildcard} | -TILE <library> |\n"
     "+-LAYER <library> {class}} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getstack,
     "{wildcard} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getsymbol,
     "<-LINE | -MARKER | -SHADE | -TEXT> {-NUMBER | -NONUMBER}\n"
     "+{-RANGE <range>} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::gettin,
     "{wildcard} {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::getunique,
     "<name> <-type> <item> {prompt}\n"
     "+{-NONE} {-OTHER} {-SORT | -NOSORT}]"},
    {Function::iacconnect,
     "<connection_file> <status_variable>]\n"
     "<host> <program> <version> <status_variable>]"},
    {Function::iacdisconnect, "<connection>]"},
    {Function::iacopen,
     "{connection_file}]\n"
     "{connection_file} -AUTH <authorization_file>]\n"
     "-DISPATCH <connection_file | host program>]"},
    {Function::iacrequest,
     "<connection> <procedure> <request> <status_variable>\n"
     "+{time_out}]"},
    {Function::index, "<string> <search_string>]"},
    {Function::invangle, "<x1> <y1> <x2> <y2>]"},
    {Function::invdistance, "<x1> <y1> <x2> <y2>]"},
    {Function::iteminfo, "<name> <-type> <item> {-option}]"},
    {Function::joinfile, "<first> <second> {-FILE | -EXT | -SUB}]"},
    {Function::keyword, "<word> <keyword...keyword>]"},
    {Function::length, "{string}]"},
    {Function::listfile, "<wildcard> <-type> {argument...argument} {output_file}]"},
    {Function::listitem, "<name> <-type> {-item_type} {output_file}]"},
    {Function::listunique, "<name> <-type> <item> {output_file}]"},
    {Function::locase, "<string>]"},
    {Function::log, "<x>]"},
    {Function::log10, "<x>]"},
    {Function::max, "<x> <y>]"},
    {Function::menu,
     "<menu_file> {-PULLDOWN | -SIDEBAR | -MATRIX | -KEY | -FORM}\n"
     "+{-FORCE} {-NOCLEAR}]\n"
     "-CLEAR]"},
    {Function::min, "<x> <y>]"},
    {Function::mod, "<dividend> <divisor>]"},
    {Function::null, "{string}]"},
    {Function::okangle, "<angle>]"},
    {Function::okdistance, "<distance>]"},
    {Function::open, "<file> <status_variable> <-READ | -WRITE | -APPEND>]"},
    {Function::pathname, "<name> {-FILE | -DABL}]"},
    {Function::query, "<prompt> {default}]"},
    {Function::quote, "<string>]"},
    {Function::quoteexists, "{-BOUND | -STRING | -CHAR} <string>]"},
    {Function::radang,
     "<radians> {-DD | -DMS | -GRAD | -GCC}\n"
     "+{-BEARING | -NBEARING | -AZIMUTH | -SAZIMUTH}]"},
    {Function::random,
     "{seed}]\n"
     "<low> <high>]\n"
     "<seed> <low> <high>]"},
    {Function::read, "<unit> <status_variable>]"},
    {Function::rename, "<old> <new> {-FILE | -DIRECTORY | -WORKSPACE | -DABL}]"},
    {Function::response, "<prompt> {default} {-NOECHO}]"},
    {Function::round, "<x>]"},
    {Function::scratchname,
     "{-FILE | -DIRECTORY | -DABL} {-PREFIX <prefix>}\n"
     "+{-SUFFIX <suffix>} {-FULL}]"},
    {Function::search, "<string> <characters>]"},
    {Function::show, "<parameter> {argument...argument}]"},
    {Function::sin, "<radians>]"},
    {Function::sort, "<element...element> {-ASCEND | -DESCEND} {-CHARACTER | -NUMERIC}]"},
    {Function::sqrt, "<x>]"},
    {Function::subst, "<string> <search_string> {replacement}]"},
    {Function::substr, "<string> <position> {count}]"},
    {Function::tan, "<radians>]"},
    {Function::task, "<program> {FILE} <string>]"},
    {Function::token,
     "<token...token> <-COUNT | -FIND <token> | -MOVE <from> <to> |\n"
     "+-INSERT <position> <token> | -DELETE <position> |\n"
     "+-REPLACE <position> <token> | -SWITCH <position> <position>>]"},
    {Function::translate, "<string> {<new_characters> <old_characters>}]"},
    {Function::trim, "<string> {-BOTH | -LEFT | -RIGHT} {character}]"},
    {Function::truncate, "<x>]"},
    {Function::type, "<string>]"},
    {Function::unquote, "<string>]"},
    {Function::upcase, "<string>]"},
    {Function::value, "<variable>]"},
    {Function::variable, "<variable>]"},
    {Function::verify, "<string> <characters>]"},
    {Function::write, "<unit> <string>]"},
});

}  // namespace

// Function::atan2 gives "<y> <x>]", while Function::unknown and Function::ambiguous have no row
// and give an empty view. The result points into a string literal, so it stays valid for the whole
// run and the caller has nothing to free.
std::string_view function_forms(Function function) {
  // A linear search that compares the code with the function member of each row. It does not
  // depend on the alphabetical order, which only helps a reader to find a row.
  const auto entry = std::ranges::find(forms, function, &Forms::function);
  // The end iterator must be ruled out before the row is read, since codes without a row are
  // expected here.
  return entry == forms.end() ? std::string_view() : entry->text;
}

}  // namespace zor::ksl
