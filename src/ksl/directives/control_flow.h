// What happens between statements: the &IF or &SELECT around one takes its next step, and a warning
// or an error has the consequence that &SEVERITY gave it.
#pragma once

namespace zor::ksl {

/// Reads over the next statement: a whole block if it opens one, and an &IF with its &ELSE.
void KSLSKP();

/// The step of the innermost construct, if it is an &IF or &ELSE, and if it is a &SELECT.
void KSLIFU();
void KSLSLU();

/// Both of them, as a statement has ended.
void step_constructs();

/// Acts on the highest severity reported since the last call.
void KSLSEV();

}  // namespace zor::ksl
