/*
 * Translates between the typed names of the bracketed functions and their codes. One constant
 * table serves both directions: FUNNDX goes from a word to a code through a Spellings index built
 * from the table, and FUNNAM goes from a code to a name by scanning the table itself.
 * function_names hands out the same table for listings, so a row added or respelled here changes
 * all three at once. The index is made on the first lookup, and no call has to come before
 * another.
 */
#include "ksl/text/function_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <ranges>
#include <utility>

#include "ksl/text/spellings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// This must agree with the longest spelling in the table. A name of 13 letters or more has to be
// stored cut to 12, or the shortened word from FUNNDX could at best be an abbreviation of it and
// never the full name.
constexpr std::size_t significant_characters = 12;

using enum Function;

// IACDISCONNEC is cut on purpose to 12 characters, because FUNNDX cuts the typed IACDISCONNECT in
// the same way before it compares. Through the using declaration above, plain words such as abs,
// log and read mean enumerators here and not the C library functions of those names. The rows are
// kept in alphabetical order, as function_names promises its callers. Some names begin others, as
// SUBST begins SUBSTR and LOG begins LOG10, so a new name can also make an abbreviation ambiguous
// that used to stand for one function.
constexpr auto names = std::to_array<FunctionName>({{"ABS", abs},
                                                    {"ACCESS", access},
                                                    {"ACOS", acos},
                                                    {"AFTER", after},
                                                    {"ANGRAD", angrad},
                                                    {"ASIN", asin},
                                                    {"ATAN", atan},
                                                    {"ATAN2", atan2},
                                                    {"BEFORE", before},
                                                    {"CALC", calc},
                                                    {"CLOSE", close},
                                                    {"COPY", copy},
                                                    {"COS", cos},
                                                    {"CVTDISTANCE", cvtdistance},
                                                    {"DATE", date},
                                                    {"DELETE", delete_},
                                                    {"DIGNUM", dignum},
                                                    {"DIR", dir},
                                                    {"ENTRYNAME", entryname},
                                                    {"EXISTS", exists},
                                                    {"EXP", exp},
                                                    {"EXTRACT", extract},
                                                    {"FILELIST", filelist},
                                                    {"FORMAT", format},
                                                    {"FORMATDATE", formatdate},
                                                    {"GETCHAR", getchar},
                                                    {"GETCHOICE", getchoice},
                                                    {"GETCOVER", getcover},
                                                    {"GETDATABASE", getdatabase},
                                                    {"GETDATALAYER", getdatalayer},
                                                    {"GETDEFLAYERS", getdeflayers},
                                                    {"GETFILE", getfile},
                                                    {"GETGRID", getgrid},
                                                    {"GETIMAGE", getimage},
                                                    {"GETITEM", getitem},
                                                    {"GETLAYERCOLS", getlayercols},
                                                    {"GETLIBRARY", getlibrary},
                                                    {"GETSTACK", getstack},
                                                    {"GETSYMBOL", getsymbol},
                                                    {"GETTIN", gettin},
                                                    {"GETUNIQUE", getunique},
                                                    {"IACCLOSE", iacclose},
                                                    {"IACCONNECT", iacconnect},
                                                    {"IACDISCONNEC", iacdisconnect},
                                                    {"IACOPEN", iacopen},
                                                    {"IACREQUEST", iacrequest},
                                                    {"INDEX", index},
                                                    {"INVANGLE", invangle},
                                                    {"INVDISTANCE", invdistance},
                                                    {"ITEMINFO", iteminfo},
                                                    {"JOINFILE", joinfile},
                                                    {"KEYWORD", keyword},
                                                    {"LENGTH", length},
                                                    {"LISTFILE", listfile},
                                                    {"LISTITEM", listitem},
                                                    {"LISTUNIQUE", listunique},
                                                    {"LOCASE", locase},
                                                    {"LOG", log},
                                                    {"LOG10", log10},
                                                    {"MAX", max},
                                                    {"MENU", menu},
                                                    {"MIN", min},
                                                    {"MOD", mod},
                                                    {"NULL", null},
                                                    {"OKANGLE", okangle},
                                                    {"OKDISTANCE", okdistance},
                                                    {"OPEN", open},
                                                    {"PATHNAME", pathname},
                                                    {"QUERY", query},
                                                    {"QUOTE", quote},
                                                    {"QUOTEEXISTS", quoteexists},
                                                    {"RADANG", radang},
                                                    {"RANDOM", random},
                                                    {"READ", read},
                                                    {"RENAME", rename},
                                                    {"RESPONSE", response},
                                                    {"ROUND", round},
                                                    {"SCRATCHNAME", scratchname},
                                                    {"SEARCH", search},
                                                    {"SHOW", show},
                                                    {"SIN", sin},
                                                    {"SORT", sort},
                                                    {"SQRT", sqrt},
                                                    {"SUBST", subst},
                                                    {"SUBSTR", substr},
                                                    {"TAN", tan},
                                                    {"TASK", task},
                                                    {"TOKEN", token},
                                                    {"TRANSLATE", translate},
                                                    {"TRIM", trim},
                                                    {"TRUNCATE", truncate},
                                                    {"TYPE", type},
                                                    {"UNQUOTE", unquote},
                                                    {"UPCASE", upcase},
                                                    {"USERNAME", username},
                                                    {"VALUE", value},
                                                    {"VARIABLE", variable},
                                                    {"VERIFY", verify},
                                                    {"WRITE", write}});

}  // namespace

// The span refers to the table itself and copies nothing. It stays valid for the whole run, and
// its elements are constant.
std::span<const FunctionName> function_names() { return names; }

// Returns unknown or ambiguous instead of failing, so a caller must test for both before it uses
// the code as a function. GETD, for example, begins GETDATABASE, GETDATALAYER and GETDEFLAYERS and
// so names no single function.
Function FUNNDX(std::string_view name) {
  // Being static, the index is built once, on the first call, and the language makes that
  // initialization happen only once even with several threads. The two codes at the end are the
  // answers for a word that matches nothing and for one that matches more than one function.
  static const Spellings<Function> spellings(names, &FunctionName::name, &FunctionName::function,
                                             {unknown, ambiguous});
  // With a shorter word substr simply takes what is there, so an empty name is no special case at
  // this point. The cut comes before the trim, so blanks in front of the word use up some of the
  // 12 characters. IACDISCONNECT becomes IACDISCONNEC and matches its row; whatever follows the
  // twelfth character is ignored.
  return spellings.find(zor::trim(name.substr(0, significant_characters)));
}

// Gives the spelling of the table, in capitals and at most 12 characters long, so iacdisconnect
// comes back as IACDISCONNEC. Passed to FUNNDX again, that spelling leads to the same function.
std::string_view FUNNAM(Function function) {
  const auto entry = std::ranges::find(names, function, &FunctionName::function);
  // The codes unknown and ambiguous have no row and end up here as an empty view, as does a number
  // cast to the type that matches no enumerator.
  return entry == names.end() ? std::string_view() : entry->name;
}

}  // namespace zor::ksl
