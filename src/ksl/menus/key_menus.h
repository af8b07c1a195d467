// Key menus: one key returns a text. The file gives a count of help lines, the help, then one line
// per key, its character and its text:
//
//   4
//   0
//   a &type alpha
//
// The reader fills the key registry's working block; the registry stores it (menu type 4).
#pragma once

#include <string>

#include "ksl/menus/menu_files.h"

namespace zor::ksl {

enum class KeyMenuStatus { ok = 0, bad_line = -2, bad_menu = -3 };

/// Reads the body of a key menu, the file positioned after its header, into the working block.
/// Failures are reported. The file is closed on every path.
[[nodiscard]] KeyMenuStatus KYREAD(MenuFileId file);

/// Shows the help of the key menu in the working block, or else its keys and texts.
void KY2HLP();

/// Gives a stored key menu's record back, and its texts.
void KYFREE(int record);

/// Waits for a key that has a text and gives the text; "?" shows the help again, other keys ring
/// the bell. With `show_help` the help comes first. At the end of the input, the interpreter's
/// text for it.
[[nodiscard]] std::string KY2GET(bool show_help);

}  // namespace zor::ksl
