// Form menus: display lines that lay out the text of a form and mark its fields with "%name", and
// definition lines, "%" in column 1, that give each field its kind and options, the form's
// options and its start-up text:
//
//   7
//   Level %lev
//   %lev SLIDER lv 30 INTEGER 0 100
//   %FORMOPT STARTFIELD %lev
//
// The reader fills the form registry's working block.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/menus/form_block.h"
#include "ksl/menus/menu_files.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {

/// Reads the body of a form menu, the file positioned after its header, into the working block.
/// A failure is reported: -1. The file is closed on every path.
[[nodiscard]] int FMREAD(MenuFileId file);

/// The line counter at the end of the form file read last.
[[nodiscard]] int form_file_lines();

/// Releases the texts of the form in the working block, which no record holds.
void release_form_block();

/// Gives a stored form's record back, and its texts.
void FMFREE(int record);

/// The text of a form message, by its code from 9000.
[[nodiscard]] std::string_view form_message(int code);

/// A token of a form line, and its first column from 1.
struct FormToken {
  std::string_view text;
  std::size_t column = 0;
};

/// What a field definition line reads from: its tokens, and the form.
struct FieldLine {
  FormBlock& form;
  std::vector<FormToken> tokens;
  std::string_view line;
  int line_number = 0;
  int field = 0;

  /// The line from token `first` (from 0) to its end; empty past the last token.
  [[nodiscard]] std::string_view rest_from(std::size_t first) const;
};

/// The definitions of the seven kinds: 0, or the code of the message that ends the read, which
/// they have issued.
[[nodiscard]] int FMRDSP(FieldLine& line);
[[nodiscard]] int FMRINP(FieldLine& line);
[[nodiscard]] int FMRBUT(FieldLine& line);
[[nodiscard]] int FMRSBT(FieldLine& line);
[[nodiscard]] int FMRSLD(FieldLine& line);
[[nodiscard]] int FMRCHO(FieldLine& line);
[[nodiscard]] int FMRCHK(FieldLine& line);

/// Issues the message of `code` with its values, and gives the code.
template <class... Values>
int FMRERR(int code, const Values&... values) {
  NONFTL(form_message(code), values...);
  return code;
}

}  // namespace zor::ksl
