// The macro environment: the whole state of the interpreter as a block of the argument file, by
// which a macro's run continues in a child program and comes back. docs/macro-language.md has the
// order of its sections.
#pragma once

namespace zor::ksl {

/// A parent sends with `force`: every section. A child at its exit sends without: only the sections
/// it has changed, after which its interpreter has stopped.
void KSLSND(bool force);

/// Starts the interpreter if need be, and takes over what the block holds. FATAL when that is cut
/// short or makes no sense.
void KSLRCV();

/// Notes whether a menu is the input, which then is not the child's to read.
void KSLCHK();

/// Forgets that, and whatever the parent noted.
void PGTBD();

/// Whether forms must refresh their lists, as they must after every receipt.
void FLGSET();
void FLGCLR();
[[nodiscard]] bool FLGGET();

}  // namespace zor::ksl
