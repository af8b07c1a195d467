// The lists of a form's fields: a field whose value comes from a source (a list of words, the
// files of a directory, the items of a table ...) shows the source's entries as a scroll list,
// built again only when the source line or its date changed, and can pop them up when help is
// asked for; and the help and error texts of the message line.
//
//   const ScrollList list = FL2SCR(field, true);
//   if (list.status == 0) (void)FL2PSC(0, field, value);
#pragma once

#include <optional>
#include <string>

#include "ksl/menus/windows/interpreter_services.h"

namespace zor::ksl {

struct ScrollList {
  std::string text;  ///< what the field then shows
  int status = 0;    ///< 0, or -1 when the list is empty
};

/// Makes the scroll list of `field` current, with a message line while it is built when
/// `shows_message`.
[[nodiscard]] ScrollList FL2SCR(int field, bool shows_message);
/// Whether the list of `field` must be built again.
[[nodiscard]] bool FL2QCH(int field);
/// Builds the list of `field` from its source; 0 or -1.
[[nodiscard]] int FL2GSL(int field);
/// Checks the source of a symbol list; what it asks for, nothing when it cannot be read.
[[nodiscard]] std::optional<SymbolSource> FL2GSY(int field);
/// Refreshes the lists whose source refers to the variable of `field`.
void FL2SSC(int field);

struct PopupAnswer {
  std::string text;
  int status = -1;  ///< 0; -1; or above 0 the field to fill first
};
/// Pops up the choices of `field`.
[[nodiscard]] PopupAnswer FL2POP(int field);

/// The help text of `field` (mode 0) or its error text on the message line.
void FL2HLP(int mode, int field);

}  // namespace zor::ksl
