// The value-form names of the interpreter's entries. They are the routines themselves, as texts and
// numbers are passed alike in both forms.
#pragma once

#include "ksl/functions/call.h"
#include "ksl/functions/reserved_variables.h"
#include "ksl/functions/settings_report.h"
#include "ksl/host/callbacks.h"
#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/user_files.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/function_names.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "ksl/text/usage.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"

namespace zor::ksl {

// Through the base library's slots.
inline constexpr auto& kslatlC = zor::KSLATL;
inline constexpr auto& kslchsC = zor::KSLCHS;
inline constexpr auto& kslfilC = zor::KSLFIL;
inline constexpr auto& ksliniC = zor::KSLINI;
// The zor:: is needed: this namespace has a KSLINT of its own, the implementation, and the bare
// name would bind to that and bypass the slot. The same goes for other names in this group, such
// as kslstuC and ksllogC.
inline constexpr auto& kslintC = zor::KSLINT;
inline constexpr auto& ksllatC = zor::KSLLAT;
inline constexpr auto& ksllinC = zor::KSLLIN;
inline constexpr auto& ksllogC = zor::KSLLOG;
inline constexpr auto& kslnttC = zor::KSLNTT;
inline constexpr auto& kslprgC = zor::KSLPRG;
inline constexpr auto& kslprmC = zor::KSLPRM;
inline constexpr auto& kslqitC = zor::KSLQIT;
inline constexpr auto& kslrprC = zor::KSLRPR;
inline constexpr auto& kslsprC = zor::KSLSPR;
// A reference and not a copy, so a call uses what the slot holds at that time.
inline constexpr auto& kslstuC = zor::KSLSTU;
inline constexpr auto& kslttdC = zor::KSLTTD;
inline constexpr auto& kslttxC = zor::KSLTTX;
inline constexpr auto& rdfileC = zor::RDFILE;
inline constexpr auto& rdlineC = zor::RDLINE;
inline constexpr auto& srcfnsC = zor::SRCFNS;

// Straight to the interpreter.
inline constexpr auto& funnamC = FUNNAM;
inline constexpr auto& funndxC = FUNNDX;
inline constexpr auto& kslenvC = KSLENV;
inline constexpr auto& kslgcmC = KSLGCM;
inline constexpr auto& kslgraC = KSLGRA;
// Bound to report, so the name differs from its target.
inline constexpr auto& kslmsgC = report;
inline constexpr auto& ksloffC = KSLOFF;
inline constexpr auto& kslrrvC = KSLRRV;
inline constexpr auto& kslshoC = KSLSHO;
inline constexpr auto& kslsvrC = KSLSVR;
inline constexpr auto& ksltokC = KSLTOK;
// The target here is SRCTTY, the routine that KSLTTD calls to push the terminal.
inline constexpr auto& kslttyC = SRCTTY;
inline constexpr auto& ksluclC = KSLUCL;
inline constexpr auto& kslurdC = KSLURD;
inline constexpr auto& ksluwrC = KSLUWR;
inline constexpr auto& kslyttC = KSLYTT;
inline constexpr auto& showsC = SHOWS;
inline constexpr auto& srciacC = SRCIAC;
// A reference binds to one function, and auto& cannot be deduced from an overloaded name. A pair
// of forwarding functions lets the argument's type choose between directive and function.
inline void kslusgC(Directive directive) { KSLUSG(directive); }
inline void kslusgC(Function function) { KSLUSG(function); }
// Goes directly to KSLINF, while kslintC, which also answers for source kind and depth, goes
// through a slot.
inline constexpr auto& kslinfC = KSLINF;

}  // namespace zor::ksl
