// The GET functions that offer a given list, datasets, symbols, or what lies in a library or a
// database. All of them need a terminal.

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "ksl/functions/call.h"
#include "ksl/functions/choices/dataset_choices.h"
#include "ksl/functions/choices/entry_choices.h"
#include "ksl/functions/choices/given_choices.h"
#include "ksl/functions/choices/layer_choices.h"
#include "ksl/functions/choices/library_choices.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/functions/families.h"
#include "ksl/state/settings.h"
#include "ksl/text/function_names.h"

namespace zor::ksl {
namespace {

// Reads the arguments before asking KSLOKT, and returns `reported` if either fails, so FUNCHC runs
// with a list at hand.
Answer choose_given(const Arguments& arguments) {
  const auto given = GETCHOICE_LIST(arguments);
  if (!given || !KSLOKT()) return FunctionStatus::reported;
  Answer answer = FUNCHC(given->flags, given->prompt);
  const ChoiceField own;
  // A failed choice stores no variable, since `answer` is tested first.
  if (answer && HASVALLST(own)) KSLSVR(GETVALVAR(own), GETVALTXT(own));
  // Stands outside the test above, so it runs after a failed choice too; a return added between
  // FUNCHC and this line would skip it.
  FREVALLST(own);
  return answer;
}

// Joins a parser and a body at compile time, so GETDATABASE and GETLIBRARY differ by their
// template arguments alone. A request that failed to parse does not reach the body.
template <ObjectParse (*parse)(const Arguments&), Answer (*body)(const ObjectRequest&)>
Answer choose_object(const Arguments& arguments) {
  const auto request = parse(arguments);
  if (!request) return request.error();
  return body(*request);
}

// The dataset functions differ in their parser alone: the request carries the kind to FUNCOV,
// which makes the KSLOKT test itself.
template <DatasetParse (*parse)(const Arguments&)>
Answer choose_dataset(const Arguments& arguments) {
  const auto request = parse(arguments);
  if (!request) return request.error();
  return FUNCOV(*request);
}

Answer choose_symbol(const Arguments& arguments) {
  const auto request = FUNASY(arguments);
  if (!request) return request.error();
  if (!KSLOKT()) return FunctionStatus::reported;
  return FUNSYM(*request);
}

using enum Splitting;

// With any_number the limit is left to the parser, because words such as -SORT may stand anywhere
// and are taken out first: FUNADB, for one, refuses more than five words after FUNPOS has split
// them.
constexpr auto definitions = std::to_array<FunctionDefinition>({
    choosing<choose_given>(Function::getchoice, 1, any_number, commas_separate),
    choosing<choose_dataset<FUNACV>>(Function::getcover, 0, any_number, commas_separate),
    choosing<choose_object<FUNADB, FUNDBE>>(Function::getdatabase, 0, any_number, commas_separate),
    choosing<FUNDATALAYERS>(Function::getdatalayer, 1, 1, commas_separate),
    choosing<FUNLAYERS>(Function::getdeflayers, 0, any_number, commas_separate),
    choosing<choose_dataset<FUNAGR>>(Function::getgrid, 0, any_number, commas_separate),
    choosing<choose_dataset<FUNAIM>>(Function::getimage, 0, any_number, commas_separate),
    choosing<FUNLAYERCOLS>(Function::getlayercols, 1, 1, commas_separate),
    choosing<choose_object<FUNALB, FUNLIB>>(Function::getlibrary, 0, any_number, commas_separate),
    choosing<choose_dataset<FUNASK>>(Function::getstack, 0, any_number, commas_separate),
    choosing<choose_symbol>(Function::getsymbol, 0, any_number, commas_kept),
    choosing<choose_dataset<FUNATN>>(Function::gettin, 0, any_number, commas_separate),
});

}  // namespace

FunctionFamily choice_functions() { return definitions; }

}  // namespace zor::ksl
