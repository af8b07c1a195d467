// Pulldown and sidebar menus: a bar of up to 20 headers, each opening a list of choices, 400 in
// all. Types 1 and 2 give a header in column 1 and its choices indented, each a label and perhaps
// a value; type 8 (and the sidebar 9) gives blocks:
//
//   &BEGIN_MENU
//   &BEGIN_BLOCK "File"
//   &MENUITEM "Open" &REF %open &TYPE opened
//   &SEPARATOR
//   &END_BLOCK
//   &END_MENU
//
// The reader fills the pulldown registry's working block; the registry stores it.
#pragma once

#include <string>

#include "ksl/menus/menu_bar.h"
#include "ksl/menus/menu_files.h"

namespace zor::ksl {

enum class PulldownStatus { ok = 0, bad_line = -2, bad_menu = -3 };

/// Reads the body of a menu of `type` (1, 2, 8 or 9), the file positioned after its header, into
/// the working block. Failures are reported. The file is closed on every path.
[[nodiscard]] PulldownStatus PDREAD(MenuFileId file, MenuType type);

/// Gives a stored pulldown menu's record back, and its texts, each once.
void PDFREE(int record);

struct MenuEntry {
  int code = 0;
  std::string text;
  bool is_enabled = true;
};

/// Header `index` and choice `index` of the working block, each from 1; `index` moves on. A
/// header without text gives its code (0, or `bar_end`), a choice its code or 0.
[[nodiscard]] MenuEntry PDGBAR(int& index);
[[nodiscard]] MenuEntry PDGCHC(int& index);
/// The same for the menu bar of the form in the form registry's working block.
[[nodiscard]] MenuEntry FMGBAR(int& index);
[[nodiscard]] MenuEntry FMGCHC(int& index);

/// The value and the reference of choice `k` (a header's for k below 0); blank without one.
[[nodiscard]] std::string pulldown_value(int k);
[[nodiscard]] std::string pulldown_reference(int k);

}  // namespace zor::ksl
