// Matrix menus: up to 100 labelled choices under a title, in one column or several. The file gives
// the layout (0 one column, 1 several) and the side (-1 left, 0 centred, 1 right), the title, then
// one choice a line, its label (quoted when it holds blanks) and the value it returns:
//
//   3
//   1 -1
//   Pick a colour
//   'dark blue' &type blue
//
// The reader fills the matrix registry's working block; the registry stores it (menu type 3).
#pragma once

#include "ksl/menus/menu_files.h"

namespace zor::ksl {

enum class MatrixMenuStatus { ok = 0, bad_line = -2, bad_menu = -3 };

/// Reads the body of a matrix menu, the file positioned after its header, into the working
/// block. Failures are reported. The file is closed on every path.
[[nodiscard]] MatrixMenuStatus MXREAD(MenuFileId file);

/// Gives a stored matrix menu's record back, and the texts of its values.
void MXFREE(int record);

/// Of the matrix menu in the working block: the choice count, and a choice's label and value, k
/// from 1.
[[nodiscard]] int matrix_choice_count();
[[nodiscard]] std::string matrix_label(int k);
[[nodiscard]] std::string matrix_value(int k);

}  // namespace zor::ksl
