#include <array>
#include <bit>
#include <string>
#include <string_view>
#include <utility>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/sources.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/reserved_symbols.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

enum class Trait : unsigned {
  traced = 1,           ///< Announced in the general trace.
  echoes_itself = 2,    ///< Its routine echoes the statement.
  precedes_args = 4,    ///< Does not keep a later &ARGS from being the first directive.
  in_file = 8,          ///< `Placement::file_only`.
  in_file_or_line = 16  ///< `Placement::file_or_separators`.
};

constexpr auto all_traits =
    std::to_array({Trait::traced, Trait::echoes_itself, Trait::precedes_args, Trait::in_file,
                   Trait::in_file_or_line});

constexpr bool are_separate_bits() {
  unsigned seen = 0;
  for (const Trait trait : all_traits) {
    const auto bit = static_cast<unsigned>(trait);
    if (!std::has_single_bit(bit) || (seen & bit) != 0) return false;
    seen |= bit;
  }
  return true;
}
static_assert(are_separate_bits());

/// Some traits of a directive; a single trait is a set of one.
class Traits {
 public:
  constexpr Traits() = default;
  constexpr Traits(Trait trait) : bits_(static_cast<unsigned>(trait)) {}

  [[nodiscard]] constexpr bool has(Trait trait) const {
    return (bits_ & static_cast<unsigned>(trait)) != 0;
  }

  friend constexpr Traits operator|(Traits one, Traits other) {
    Traits both;
    both.bits_ = one.bits_ | other.bits_;
    return both;
  }

 private:
  unsigned bits_ = 0;
};

constexpr Traits operator|(Trait one, Trait other) { return Traits(one) | Traits(other); }

struct Entry {
  Directive directive = Directive::none;
  DirectiveRoutine* routine = nullptr;
  Traits traits;
};

Status help_notice(Statement&) {
  INFORM("&HELP not available anymore.  Type HELP to start Tomsary instead.");
  return Status::ok;
}

Status nothing(Statement&) { return Status::ok; }

using enum Directive;
using enum Trait;

constexpr auto entries = std::to_array<Entry>({
    {abbreviations, ADABBR},
    {args, ADARGS, traced | in_file | precedes_args},
    {call, ADCALL, traced | in_file},
    {test, ADTEST},
    {do_, ADDO, traced},
    {echo, ADECHO, echoes_itself | precedes_args},
    {else_, ADELSE, traced | in_file_or_line},
    {end, ADEND, traced},
    {pause, ADPAUS},
    {goto_, ADGOTO, traced | in_file},
    {help, help_notice},
    {if_, ADIF, traced | in_file_or_line},
    {label, ADLABE, traced | in_file},
    {listvar, ADLSTV},
    {listlocal, ADLSTV},
    {listglobal, ADLSTV},
    {messages, ADMESS},
    {return_, ADRETU},
    {pt, ADPT},
    {routine, ADROUT, traced | in_file},
    {run, ADRUN, precedes_args},
    {runwatch, ADRUNW},
    {select, ADSELE, traced | in_file_or_line},
    {getlastpoint, ADGETL},
    {setvar, ADSET},
    {workspace, ADWORK},
    {stop, ADSTOP},
    {system, ADSYST},
    {tb, ADTB},
    {tty, ADTTY},
    {watch, ADWATC},
    {conv_watch_to_ksl, ADCWTK},
    {type, ADTYPE},
    {kslpath, ADPATH},
    {when, ADWHEN, traced | in_file_or_line},
    {otherwise, ADOTHE, traced | in_file_or_line},
    {data, ADDATA, traced},
    {menu, ADMENU},
    {terminal, ADTERM},
    {describe, ADDESC},
    {getpoint, ADGETP},
    {pushpoint, ADPUSH},
    {severity, ADSEVE, precedes_args},
    {listfiles, ADLSTF},
    {setchar, ADSETC},
    {menupath, ADPATH},
    {dalines, ADDALI},
    {fullscreen, ADFULL},
    {listchar, ADLSTC},
    {show, ADSHOW},
    {format, ADFMT},
    {station, ADSTAT, precedes_args},
    {flushpoints, ADFLUS},
    {ztool, ADPATH},
    {usage, ADUSAG},
    {commands, ADCOMM},
    {date_format, ADDFMT},
    {delvar, ADDELV},
    {popup, ADPOPU},
    {listprogram, ADLSTV},
    {thread, ADTHRD},
    {encode, ADENCO},
    {translate, ADTRAN},
    {iacreturn, ADIACRET},
    {os, nothing},
    {codepage, ADSETCPG},
    {enable, ADENABLE},
});

constexpr bool is_in_order_of_codes() {
  int code = 0;
  for (const Entry& entry : entries) {
    if (entry.directive != Directive{++code}) return false;
  }
  return Directive{code} == enable;
}
static_assert(is_in_order_of_codes());

/// The two directives that are in no listing, and cannot be abbreviated.
Status run_unlisted(Statement& statement) {
  const std::string_view word = statement.word;
  if (word == "&TRACE&" || word == "&trace&") {
    static_cast<void>(DIRTRC(statement));
    return Status::ok;
  }
  if (word == "&KFILE&" || word == "&kfile&") return KSET(statement);
  return fail(statement.directive == ambiguous ? "Ambiguous directive: %1%"
                                               : "Unrecognized directive :  %1%",
              restored(word));
}

bool is_well_placed(const Statement& statement, Traits traits) {
  if (traits.has(in_file)) return KSLOKD(statement.word, Placement::file_only);
  return !traits.has(in_file_or_line) || KSLOKD(statement.word, Placement::file_or_separators);
}

}  // namespace

Status KSLDIR(Statement& statement) {
  trace("KSL directive %1%", statement.line());
  if (statement.directive <= none) return run_unlisted(statement);
  const Entry& entry = entries[static_cast<int>(statement.directive) - 1];

  if (!entry.traits.has(echoes_itself)) statement.echo();
  if (entry.traits.has(traced) && tracing(Module::general)) {
    trace("Executing %1% directive", name_of(entry.directive));
  }
  if (!entry.traits.has(precedes_args) && std::exchange(source().before_first_directive, false)) {
    changes.state = true;
  }
  if (is_well_placed(statement, entry.traits)) static_cast<void>(entry.routine(statement));
  return Status::ok;
}

}  // namespace zor::ksl
