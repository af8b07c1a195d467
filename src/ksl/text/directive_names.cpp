/*
 * Translates between the words that begin with "&" and the Directive values, using a single
 * constant table. find_directive goes from word to value through a search object built from the
 * table on first use. name_of goes back from value to word by scanning the rows and passing over
 * aliases. Several words may lead to one directive, but only one row for each is its proper name,
 * so a new directive needs a row that is not an alias.
 */
#include "ksl/text/directive_names.h"

#include <string>

#include "ksl/text/spellings.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

using enum Directive;

// Gives the third field of a row a readable name. Rows that leave the field out are proper names,
// the ones that name_of may return.
constexpr bool alias = true;

// In the names of mixed case the capitals spell a short form that has an alias row of its own:
// "&Date_ForMaT" goes with "&DFMT", "&ListVar" with "&LV" and "&Run" with "&R". Whoever adds such
// a name should add both rows. "&L", "&S" and "&SET" are further aliases, which tie these short
// words to listvar and setvar although other names begin with the same letters. Enumerators such
// as `do_` and `if_` end in an underscore because the bare words are C++ keywords. The array takes
// its size from the rows, so no count needs changing.
constexpr auto names = std::to_array<DirectiveName>({{"&ABBREVIATIONS", abbreviations},
                                                     {"&KSLPATH", kslpath},
                                                     {"&ARGS", args},
                                                     {"&ZTOOL", ztool},
                                                     {"&CALL", call},
                                                     {"&CODEPAGE", codepage},
                                                     {"&COMMANDS", commands},
                                                     {"&Conv_Watch_To_Ksl", conv_watch_to_ksl},
                                                     {"&CWTK", conv_watch_to_ksl, alias},
                                                     {"&DALINES", dalines},
                                                     {"&DATA", data},
                                                     {"&Date_ForMaT", date_format},
                                                     {"&DelVar", delvar},
                                                     {"&DESCRIBE", describe},
                                                     {"&DFMT", date_format, alias},
                                                     {"&DO", do_},
                                                     {"&DV", delvar, alias},
                                                     {"&ECHO", echo},
                                                     {"&ELSE", else_},
                                                     {"&ENABLE", enable},
                                                     {"&ENCODE", encode},
                                                     {"&END", end},
                                                     {"&FLUSHPOINTS", flushpoints},
                                                     {"&FORMAT", format},
                                                     {"&FULLSCREEN", fullscreen},
                                                     {"&GETLASTPOINT", getlastpoint},
                                                     {"&GETPOINT", getpoint},
                                                     {"&GOTO", goto_},
                                                     {"&HELP", help},
                                                     {"&IACRETURN", iacreturn},
                                                     {"&IF", if_},
                                                     {"&L", listvar, alias},
                                                     {"&LABEL", label},
                                                     {"&LC", listchar, alias},
                                                     {"&LF", listfiles, alias},
                                                     {"&LG", listglobal, alias},
                                                     {"&ListChar", listchar},
                                                     {"&ListFiles", listfiles},
                                                     {"&ListGlobal", listglobal},
                                                     {"&ListLocal", listlocal},
                                                     {"&ListProgram", listprogram},
                                                     {"&ListVar", listvar},
                                                     {"&LL", listlocal, alias},
                                                     {"&LP", listprogram, alias},
                                                     {"&LV", listvar, alias},
                                                     {"&M", menu, alias},
                                                     {"&Menu", menu},
                                                     {"&MENUPATH", menupath},
                                                     {"&MESSAGES", messages},
                                                     {"&OTHERWISE", otherwise},
                                                     {"&OS", os},
                                                     {"&PAUSE", pause},
                                                     {"&POPUP", popup},
                                                     {"&PT", pt},
                                                     {"&PUSHPOINT", pushpoint},
                                                     {"&R", run, alias},
                                                     {"&RETURN", return_},
                                                     {"&ROUTINE", routine},
                                                     {"&Run", run},
                                                     {"&RunWatch", runwatch},
                                                     {"&RW", runwatch, alias},
                                                     {"&S", setvar, alias},
                                                     {"&SC", setchar, alias},
                                                     {"&SELECT", select},
                                                     {"&SET", setvar, alias},
                                                     {"&SetChar", setchar},
                                                     {"&SetVar", setvar},
                                                     {"&SEVERITY", severity},
                                                     {"&SHOW", show},
                                                     {"&STATION", station},
                                                     {"&STOP", stop},
                                                     {"&SV", setvar, alias},
                                                     {"&SYSTEM", system},
                                                     {"&TB", tb},
                                                     {"&TERMINAL", terminal},
                                                     {"&TEST", test},
                                                     {"&THREAD", thread},
                                                     {"&TRANSLATE", translate},
                                                     {"&TTY", tty},
                                                     {"&TYPE", type},
                                                     {"&USAGE", usage},
                                                     {"&W", watch, alias},
                                                     {"&Watch", watch},
                                                     {"&WHEN", when},
                                                     {"&WORKSPACE", workspace}});

}  // namespace

// The span covers a constant that lives as long as the program, so callers may keep it. It shows
// the rows as written, aliases and mixed case included, whereas name_of returns a name that has
// gone through CHRFCS.
std::span<const DirectiveName> directive_names() { return names; }

// Gives `none` for text that cannot be a directive and `ambiguous` for text that does not settle
// on one, so callers have two values to handle besides the real directives.
Directive find_directive(std::string_view word) {
  // A lone "&" is the beginning of every name in the table, so the answer is known without a
  // search. The test also protects the next line, which looks at the second character.
  if (word == "&") return ambiguous;
  // Empty text fails the first condition, and a lone "&" has already returned, so `word[1]` exists
  // whenever it is read. Words such as "&1", "&&" or "& X" end here as `none`.
  if (!word.starts_with('&') || !is_letter(word[1])) return none;
  // Built once, at the first word that gets this far, and used again by later calls. The pair at
  // the end supplies the two answers that are not directives.
  static const Spellings<Directive> spellings(names, &DirectiveName::name,
                                              &DirectiveName::directive, {none, ambiguous});
  // Trailing blanks do not count: "&DO  " is looked up as "&DO".
  return spellings.find(trim_right(word));
}

std::string name_of(Directive directive) {
  for (const DirectiveName& entry : names) {
    // Without the alias test setvar would come out as "&S", which stands before "&SetVar" in the
    // table. The test makes the result independent of the order of the rows, because each
    // directive has a single row that is not an alias.
    if (entry.directive == directive && !entry.is_alias) return CHRFCS(entry.name);
  }
  // `none` and `ambiguous` have no row and end here, so a caller that prints the name must be
  // ready for empty text.
  return "";
}

}  // namespace zor::ksl
