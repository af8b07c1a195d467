#include "ksl/text/directive_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "support/text_map.h"

namespace zor::ksl {
namespace {

using enum Directive;

constexpr bool alias = true;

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

constexpr std::size_t longest_name = std::ranges::max(names, {}, [](const DirectiveName& entry) {
                                       return entry.name.size();
                                     }).name.size();

/// What each spelling of a statement's first word means, in capitals: every name, and every
/// beginning of one. A beginning that several names share is ambiguous, unless it is a name itself.
/// Every statement is looked up, so this is worked out once.
class Spellings {
 public:
  Spellings() {
    for (const DirectiveName& entry : names)
      add(upper(entry.name), entry.directive);
  }

  /// `word` in capitals, without trailing blanks, and not longer than a name.
  [[nodiscard]] Directive find(std::string_view word) const {
    const auto meaning = meanings_.find(word);
    return meaning == meanings_.end() ? none : meaning->second.directive;
  }

 private:
  struct Meaning {
    Directive directive;
    bool is_whole;  ///< A whole name means itself, though longer names begin with it.
  };
  void add(const std::string& name, Directive directive) {
    for (std::size_t length = 2; length <= name.size(); ++length) {
      const bool is_whole = length == name.size();
      const auto [known, is_new] =
          meanings_.try_emplace(name.substr(0, length), Meaning{directive, is_whole});
      if (is_new || known->second.is_whole) continue;
      known->second = is_whole ? Meaning{directive, true} : Meaning{ambiguous, false};
    }
  }

  TextMap<Meaning> meanings_;
};

}  // namespace

std::span<const DirectiveName> directive_names() { return names; }

Directive find_directive(std::string_view word) {
  if (word == "&") return ambiguous;
  if (!word.starts_with('&') || !is_letter(word[1])) return none;
  word = trim_right(word);
  if (word.size() > longest_name) return none;
  // A statement's first word is looked up before its variables are substituted and again after,
  // when it is mostly the same word.
  static std::string last_word;
  static Directive last_directive = none;
  if (word == last_word) return last_directive;

  static const Spellings spellings;
  std::array<char, longest_name> capitals{};
  for (std::size_t i = 0; i < word.size(); ++i)
    capitals[i] = upper(word[i]);
  last_word = word;
  return last_directive = spellings.find(std::string_view(capitals.data(), word.size()));
}

std::string name_of(Directive directive) {
  for (const DirectiveName& entry : names) {
    if (entry.directive == directive && !entry.is_alias) return CHRFCS(entry.name);
  }
  return "";
}

}  // namespace zor::ksl
