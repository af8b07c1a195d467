// The directives. Each routine reads the rest of its statement and reports its own failures.
#pragma once

#include <string_view>

#include "ksl/directives/statement.h"
#include "ksl/loop/loop_state.h"
#include "support/status.h"

namespace zor::ksl {

/// Runs the directive of `statement`. Fails only when its first word names none.
Status KSLDIR(Statement& statement);

using DirectiveRoutine = Status(Statement& statement);

// conditionals.cpp
DirectiveRoutine ADIF, ADELSE, ADSELE, ADWHEN, ADOTHE, ADEND;

// loops.cpp
DirectiveRoutine ADDO;
/// The &END of the innermost construct, a loop.
Status end_of_trip();

// jumps.cpp
DirectiveRoutine ADGOTO, ADLABE, ADCALL, ADROUT, ADRETU, ADSTOP, ADARGS;

// running.cpp
DirectiveRoutine ADRUN, ADRUNW, ADSTAT, ADDATA, ADTTY, ADSYST, ADTB, ADWATC, ADCWTK;

// variables.cpp
DirectiveRoutine ADSET, ADDELV, ADLSTV;

// output.cpp
DirectiveRoutine ADTYPE, ADECHO, ADMESS, ADSEVE, ADPAUS, ADSHOW, ADFMT, ADDFMT;

// menu_directive.cpp
DirectiveRoutine ADMENU;

// screen_directives.cpp
DirectiveRoutine ADTERM, ADFULL, ADDALI, ADPOPU;

// settings.cpp
DirectiveRoutine ADSETC, ADLSTC, ADABBR, ADTEST, ADPT, ADPATH, ADWORK, ADSETCPG, ADTRAN, KSET,
    DIRTRC;

// information.cpp
DirectiveRoutine ADCOMM, ADUSAG, ADLSTF, ADDESC, ADENCO;

// threads.cpp
DirectiveRoutine ADTHRD, ADENABLE, ADIACRET;

// points.cpp: these suspend, leaving their question in `loop_state().fault`.
DirectiveRoutine ADGETP, ADGETL, ADPUSH, ADFLUS;
/// Goes on with the program's answer; the directive may suspend again.
void resume_directive();
[[nodiscard]] std::string_view routine_name(SuspendedDirective directive);

}  // namespace zor::ksl
