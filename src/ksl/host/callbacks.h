// What the interpreter does for the program, behind the entries of the same names in the base
// library (platform/vkbase/macro_entries.h), where their contracts are.
#pragma once

#include <string>
#include <string_view>

#include "ksl/state/settings.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor::ksl {

void KSLSTU(std::string_view file);
void KSLLIN(std::string_view line);
Status KSLATL(std::string_view command);
void KSLLAT(std::string_view prefix);
[[nodiscard]] std::string SRCFNB(std::string_view name, SearchPath path);

void KSLTTD();
void KSLTTX();
void KSLRST();

void KSLPRG(std::string_view name);
[[nodiscard]] std::string KSLGPR();
void KSLEOF(std::string_view text);

[[nodiscard]] int KSLINT(MacroInteger setting);
[[nodiscard]] bool KSLLOG(MacroSwitch setting);
[[nodiscard]] std::string KSLCHR(MacroText setting);

enum class InputFact { source_kind = 1, source_depth = 2, interpreter_is_present = 3 };
[[nodiscard]] int KSLINF(InputFact fact);

/// Messages on, for the screen menus, unless the macro has switched all of them off; and off.
void KSLMSR();
inline void KSLMOO(MessageMode mode) { MESOFF(mode); }

/// Shows `text`, unless it is blank, and waits.
void KSLPAU(std::string_view text, int seconds);

/// Reads the projection file of `name`, a dataset of that kind, into the projection that &DESCRIBE
/// reports; without a projection reader the projection becomes the unknown one.
Status KSLRPP(std::string_view name, int kind);

/// Forbid reading the terminal when nothing else is left to read, and allow it again.
inline void KSLNTT() { host_settings().has_no_terminal = true; }
inline void KSLYTT() { host_settings().has_no_terminal = false; }

/// Declares that the program answers the point requests of its `HostProgram`.
inline void KSLGRA() { host_settings().has_graphics = true; }

}  // namespace zor::ksl
