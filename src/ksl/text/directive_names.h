// The names of the directives, the statements that begin with "&".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

enum class Directive {
  ambiguous = -1,
  none = 0,
  abbreviations = 1,
  args = 2,
  call = 3,
  test = 4,
  do_ = 5,
  echo = 6,
  else_ = 7,
  end = 8,
  pause = 9,
  goto_ = 10,
  help = 11,
  if_ = 12,
  label = 13,
  listvar = 14,
  listlocal = 15,
  listglobal = 16,
  messages = 17,
  return_ = 18,
  pt = 19,
  routine = 20,
  run = 21,
  runwatch = 22,
  select = 23,
  getlastpoint = 24,
  setvar = 25,
  workspace = 26,
  stop = 27,
  system = 28,
  tb = 29,
  tty = 30,
  watch = 31,
  conv_watch_to_ksl = 32,
  type = 33,
  kslpath = 34,
  when = 35,
  otherwise = 36,
  data = 37,
  menu = 38,
  terminal = 39,
  describe = 40,
  getpoint = 41,
  pushpoint = 42,
  severity = 43,
  listfiles = 44,
  setchar = 45,
  menupath = 46,
  dalines = 47,
  fullscreen = 48,
  listchar = 49,
  show = 50,
  format = 51,
  station = 52,
  flushpoints = 53,
  ztool = 54,
  usage = 55,
  commands = 56,
  date_format = 57,
  delvar = 58,
  popup = 59,
  listprogram = 60,
  thread = 61,
  encode = 62,
  translate = 63,
  iacreturn = 64,
  os = 65,
  codepage = 66,
  enable = 67,
};

struct DirectiveName {
  std::string_view name;  ///< Where there is a short form, the capitals spell it.
  Directive directive;
  bool is_alias = false;
};

/// Every name and short form, in the order of the listings.
[[nodiscard]] std::span<const DirectiveName> directive_names();

/// The directive that `word` names or alone abbreviates, in any case.
[[nodiscard]] Directive find_directive(std::string_view word);

/// The full name, in capitals.
[[nodiscard]] std::string name_of(Directive directive);

}  // namespace zor::ksl
