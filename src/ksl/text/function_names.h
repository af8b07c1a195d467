// The names of the bracketed functions.
#pragma once

#include <span>
#include <string_view>

namespace zor::ksl {

// The codes of the functions, with two results of a lookup that are not functions: both are zero
// or less, while the functions themselves have positive codes. The numbers are written out and
// follow neither the alphabet nor the table of names, so neither can be used as an index into the
// other.
enum class Function {
  ambiguous = -1,
  unknown = 0,
  mod = 1,
  length = 2,
  substr = 3,
  index = 4,
  search = 5,
  verify = 6,
  before = 7,
  after = 8,
  null = 9,
  translate = 10,
  trim = 11,
  quote = 12,
  unquote = 13,
  dir = 14,
  entryname = 15,
  pathname = 16,
  date = 17,
  query = 18,
  response = 19,
  calc = 20,
  exists = 21,
  subst = 22,
  getchar = 23,
  open = 24,
  read = 25,
  write = 26,
  close = 27,
  truncate = 28,
  round = 29,
  value = 30,
  variable = 31,
  getcover = 32,
  getitem = 33,
  menu = 34,
  listitem = 35,
  username = 36,
  min = 37,
  max = 38,
  show = 39,
  sin = 40,
  cos = 41,
  tan = 42,
  asin = 43,
  acos = 44,
  atan = 45,
  atan2 = 46,
  sqrt = 47,
  abs = 48,
  type = 49,
  okdistance = 50,
  okangle = 51,
  radang = 52,
  angrad = 53,
  invdistance = 54,
  invangle = 55,
  // The underscore is there because delete is a keyword of C++; the name in the table is plain
  // DELETE.
  delete_ = 56,
  cvtdistance = 57,
  getlibrary = 58,
  getfile = 59,
  getchoice = 60,
  extract = 61,
  dignum = 62,
  task = 63,
  keyword = 64,
  iteminfo = 65,
  format = 66,
  gettin = 67,
  locase = 68,
  getunique = 69,
  filelist = 70,
  getsymbol = 71,
  getgrid = 72,
  // No function has the code 73, so a loop over the numbers must expect an empty name from FUNNAM
  // there.
  getstack = 74,
  getimage = 75,
  copy = 76,
  joinfile = 77,
  rename = 78,
  scratchname = 79,
  iacconnect = 80,
  iacrequest = 81,
  iacdisconnect = 82,
  iacopen = 83,
  getdatabase = 84,
  upcase = 85,
  sort = 86,
  listunique = 87,
  listfile = 88,
  token = 89,
  access = 90,
  iacclose = 91,
  formatdate = 92,
  exp = 93,
  log = 94,
  log10 = 95,
  random = 96,
  getdatalayer = 97,
  getdeflayers = 98,
  getlayercols = 99,
  quoteexists = 100,
};

struct FunctionName {
  std::string_view name;  ///< At most 12 characters.
  Function function;
};

/// Every function, in alphabetical order.
[[nodiscard]] std::span<const FunctionName> function_names();

/// The function that `name` names or alone abbreviates, in any case. Only 12 characters count.
[[nodiscard]] Function FUNNDX(std::string_view name);
// A second name for the same lookup, with the same results for unknown and ambiguous words.
[[nodiscard]] inline Function FUNFND(std::string_view name) { return FUNNDX(name); }

/// Empty for a code that no function has.
[[nodiscard]] std::string_view FUNNAM(Function function);

}  // namespace zor::ksl
