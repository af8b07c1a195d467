/*
 * Shows how a directive or a function is written. Directive forms come from the table here,
 * function forms from `function_forms`, and both end in `show_usage`, which passes on the command
 * and then its forms line by line. A code that has no entry or no name is fatal, apart from `os`,
 * for which nothing is shown.
 */
#include "ksl/text/usage.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ksl/text/function_forms.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// A line of `forms` that begins with "+" continues the form before it.
struct Usage {
  // The key that `KSLUSG` searches by. Should a directive be listed twice, only the first entry
  // would be found.
  Directive directive;
  std::string_view forms;
};

using enum Directive;

// The order of the entries does not matter to the search, but a directive that is missing here
// makes `KSLUSG` fatal unless it is handled before the lookup. In a text, a line without "+"
// starts another way to use the command: `if_` has two, the first of two lines and the second of
// four. Blanks after the "+" are kept and make the indentation.
constexpr auto usages = std::to_array<Usage>({
    {abbreviations, "<&OFF | &ON>"},
    {args, "<variable...variable>{:REST}"},
    {call, "<routine>"},
    {test, "<&OFF | &ON>"},
    {do_, "- use HELP for more information"},
    {echo, "<&OFF | &ON | &BRIEF> {prior_value_variable}"},
    {if_,
     "<logical_expression> &THEN <statement | directive>\n"
     "+    {&ELSE <statement | directive>}\n"
     "<logical_expression> &THEN\n"
     "+    <statement | directive>\n"
     "+{&ELSE\n"
     "+    <statement | directive>}"},
    {end, ""},
    {pause, "{prompt_string} {&SECONDS <integer>}"},
    {goto_, "<label>"},
    {help, ""},
    {label, "<label>"},
    {listvar, "{&FILE <file_name>} {&FORMAT <string>} {&APPEND}\n+{variable...variable}"},
    {listlocal,
     "{&FILE <file_name>} {&FORMAT <string>} {&APPEND}\n+{local_variable...local_variable}"},
    {listglobal,
     "{&FILE <file_name>} {&FORMAT <string>} {&APPEND}\n+{global_variable...global_variable}"},
    {listprogram, "{program_variable...program_variable}"},
    {messages, "<&ON | &OFF {&INFO | &ALL} |\n+ &POPUP>"},
    {return_, "{&INFORM | &WARNING | &ERROR} {message}"},
    {pt, "{&SINGLE | &ON | &OFF}"},
    {routine, "<routine>"},
    {run, "<KSL_file> {argument...argument}"},
    {runwatch, "<watch_file>"},
    {select,
     "<expression>\n"
     "+  &WHEN <value>{,<value>...}\n"
     "+    <statement | directive>\n"
     "+  {&OTHERWISE\n"
     "+    <statement | directive>}\n"
     "+&END"},
    {getlastpoint, ""},
    {setvar, "<variable> {{:}=} {value}"},
    {workspace, "<workspace>"},
    {stop, "{message}"},
    {system, "{operating_system_command}"},
    {tb, ""},
    {tty, "{command}"},
    {watch, "<watch_file> {&APPEND} {&COMMANDS} {&COORDINATES}\n<&OFF | &DISPLAY>"},
    {conv_watch_to_ksl, "<watch_file> <KSL_file> {&COORDINATES}"},
    {type, "{message}"},
    {kslpath, "<path...path>"},
    {menupath, "<path...path>"},
    {ztool, "<path...path>"},
    {data, "<operating_system_command>\n+  <statements>\n+&END"},
    {menu,
     "<menu_file> {&PULLDOWN | &SIDEBAR | &MATRIX | &FORM}\n"
     "+{&TOP}\n"
     "+{&FORCE}\n"
     "+{&PINACTION <KSL_command>}\n"
     "+{&POSITION <&MENUTYPE | &STAGGERED>}\n"
     "+{&POSITION\n"
     "+<xy | &UL | &UC | &UR | &CL | &CC | &CR | &LL | &LC | &LR>\n"
     "+{&SCREEN | &DISPLAY | &WINDOW <window> | &THREAD <thread>}\n"
     "+    {xy | &UL | &UC | &UR | &CL | &CC | &CR | &LL | &LC | &LR}}\n"
     "+{&POSITION\n"
     "+<&ABOVE | &BELOW | &LEFT | &RIGHT | &CENTER>\n"
     "+{&SCREEN | &DISPLAY | &WINDOW <window> | &THREAD <thread>}}\n"
     "+{&SIZE {&FRAME | &CANVAS} <width> <height>}\n"
     "+{&STRIPE <window_stripe_text>}\n"
     "<menu_file> {&TOP} {&KEY} {&FORCE}\n"
     "<menu_file> {&DIGITIZER | &TABLET} {x1 y1 x2 y2} {&FORCE}"},
    {terminal, "<device> {&CURSOR | &TABLET | &MOUSE | &KEYPAD}"},
    {describe, "<geo_dataset>"},
    {getpoint,
     "{&CURRENT | &MAP | &PAGE} {&PUSH}\n+{&CURRENT | &CURSOR | &DIGITIZER | &TABLET | &MOUSE}"},
    {pushpoint, "{key x y}"},
    {severity, "<&WARNING | &ERROR> <&IGNORE | &ROUTINE <routine> | &FAIL>"},
    {listfiles, ""},
    {setchar,
     "<&FUNCTION <fun_begin_str> <fun_end_str> |\n"
     "+&EXPANSION <exp_begin_str> <exp_end_str> |\n"
     "+&REPETITION <rep_begin_str> <rep_end_str> |\n"
     "+&SUPPRESSION <sup_str> | &CONTINUATION <con_str> |\n"
     "+&SEPARATOR <sep_str> | &SUBSTITUTION <sub_str>>\n"
     "<&ALL <fun_begin_str> <fun_end_str>\n"
     "+<exp_begin_str> <exp_end_str> <rep_begin_str> <rep_end_str>\n"
     "+<sup_str> <con_str> <sep_str> <sub_str>>\n"
     "<&STANDARD | &IBM>"},
    {dalines, "<number_of_lines | 0>"},
    {fullscreen, "<&ON | &OFF | &NOPAGING |\n+ &POPUP>"},
    {listchar, ""},
    {show, "<parameter> {argument...argument}"},
    {format, "<number_of_decimal_places>"},
    {station, "<name> {argument...argument}"},
    {flushpoints, ""},
    {usage, "<directive | function>"},
    {commands, "{directive | function}"},
    {date_format, "<format_string>"},
    {delvar, "<variable...variable>"},
    {popup, "<file>"},
    {thread,
     "&CREATE {thread} {&MODAL} <&RUN <args> | &MENU <args> | &TTY {args}>\n"
     "&DELETE <thread | &SELF | &ALL | &OTHERS>\n"
     "&FOCUS <&ON | &OFF> <thread | &SELF | &ALL | &OTHERS>\n"
     "&SYNCHRONIZE <thread | &SELF | &ALL | &OTHERS>"},
    {encode, "&ENCRYPT <KSL_file | menu_file> {header}\n&LISTHEADER <encoded_file>"},
    {translate,
     "&ZOR <&ON | &OFF>\n"
     "&KSL <&ON | &OFF>\n"
     "&DOMAIN <domain_name>\n"
     "&BINDDOMAIN <domain_name> <domain_path>\n"
     "&DROPDOMAIN <domain_name>"},
    {iacreturn, "<value>"},
    {codepage, "<code_page>"},
    {enable, "<&ON | &OFF> <thread name> <control>"},
});

// The command goes out once, ahead of all its forms, so the texts in the table do not repeat its
// name.
void show_usage(std::string_view command, std::string_view forms) {
  MESCMD(command);
  for (const std::string_view line : split(forms, '\n')) {
    // The "+" is only a mark in the table and is cut off before output. For `messages`, the first
    // line goes to `USAGE` and the second to `USAGEC` as " &POPUP>", with its leading blank.
    if (line.starts_with('+')) {
      USAGEC(line.substr(1));
    } else {
      USAGE(line);
    }
  }
}

}  // namespace

void KSLUSG(Directive directive) {
  // `os` has no entry in `usages`, so without this return it would end in the fatal error below.
  if (directive == os) return;
  // `else_` has no text of its own, as it is part of the forms of `if_`. The variable itself is
  // changed, so the name shown is also that of `if_`.
  if (directive == else_) directive = if_;
  // These two are likewise parts of `select`, whose text describes them. A new directive that
  // exists only inside another needs the same treatment, or an entry of its own.
  if (directive == when || directive == otherwise) directive = select;
  // A plain search from the front, comparing the `directive` member of each entry.
  const auto entry = std::ranges::find(usages, directive, &Usage::directive);
  // This has to come before `entry->forms` is read, since the end iterator refers to no entry.
  if (entry == usages.end()) FATAL("Invalid CODE (KSLUSG)");
  show_usage(name_of(directive), entry->forms);
}

void KSLUSG(Function function) {
  // An empty name is taken to mean that the function code is not a known one, and is checked
  // before the forms are asked for.
  const std::string_view name = FUNNAM(function);
  if (name.empty()) FATAL("Invalid CODE (KSLUSG)");
  const std::string_view forms = function_forms(function);
  // A function without forms is shown complete, as "[NAME]". Otherwise the bracket is left open,
  // as "[NAME", because the forms that follow belong inside the call. The brackets are written
  // literally and do not follow the delimiters set through `KSLENV`.
  show_usage(MESSUB(forms.empty() ? "[%1%]" : "[%1%", name), forms);
}

}  // namespace zor::ksl
