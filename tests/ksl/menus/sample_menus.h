// Menu files that several tests of the windowed menus show.
#pragma once

#include <string_view>

namespace zor::test {

/// A form of an input that must be filled in, a ranged count, a slider, a choice, a check box and
/// the buttons OK and Cancel.
inline constexpr std::string_view f_menu =
    "7\n"
    "Name   %name\n"
    "Count  %count\n"
    "Level  %lev\n"
    "Colour %col\n"
    "Show   %chk\n"
    // A line that begins with a reference would be a definition.
    " %ok %cancel\n"
    "%name INPUT nm 20 REQUIRED CHARACTER\n"
    "%count INPUT cnt 5 RANGE 1 10 INTEGER\n"
    "%lev SLIDER lv 30 INTEGER 0 100\n"
    "%col CHOICE cl red R green G blue B\n"
    "%chk CHECKBOX sh INITIAL .TRUE.\n"
    "%ok BUTTON OK &type done %nm% %cnt% %lv% %cl% %sh%\n"
    "%cancel BUTTON CANCEL 'Cancel' &type cancelled; &return\n";

}  // namespace zor::test
