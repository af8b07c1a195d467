// Taking path names apart, putting them together, and making up one that is not in use.

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "ksl/functions/call.h"
#include "ksl/functions/families.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"

namespace zor::ksl {
namespace {

// An empty result becomes one blank, so FUNENT and FUNJOIN hand back at least one character.
std::string or_blank(std::string text) { return text.empty() ? " " : std::move(text); }

Answer FUNDIR(const Arguments& arguments) {
  std::string directory = EDIR(arguments.unquoted(1));
  return directory.empty() ? ECWD() : std::move(directory);
}

/// Two options may follow the path in either order: the part wanted, and what the path names.
Answer FUNENT(const Arguments& arguments) {
  enum class Option { whole = 1, stem, extension, file, table };
  const std::string path = arguments.unquoted(1);
  // A blank path is answered before the options are looked at, so a wrong option after one goes
  // unreported.
  if (is_whitespace(path)) return quoted_blank;

  std::optional<Option> part;
  std::optional<Option> type;
  for (int number = 2; number <= arguments.count(); ++number) {
    const auto option =
        arguments.option(number, {"-EXT", "-NOEXT", "-EXTONLY", "-FILE", "-DABL"}, Option::whole);
    // The enumerators follow the order of the words, and the split at `file` sorts them: -EXT,
    // -NOEXT and -EXTONLY fill `part`, -FILE and -DABL fill `type`. A second word for a filled
    // group is refused, so -NOEXT with -DABL passes in either order, but -NOEXT with -EXT fails at
    // the later of the two.
    auto& group = option >= Option::file ? type : part;
    if (!option || group) return invalid_argument(number);
    group = option;
  }
  // With -DABL the name comes from DABPTH before any part is cut from it. -EXT and no part option
  // at all both end in EFILE.
  const std::string name = type == Option::table ? DABPTH(path).name : path;
  return or_blank(part == Option::stem        ? ENAME(name)
                  : part == Option::extension ? EEXTSN(name)
                                              : EFILE(name));
}

Answer FUNPTH(const Arguments& arguments) {
  enum class Type { file = 1, table };
  const auto type = arguments.option(2, {"-FILE", "-DABL"}, Type::file);
  if (!type) return invalid_argument(2);
  const std::string name = arguments.unquoted(1);
  return type == Type::file ? as_handed_back(ANAME(name, PathCode::file))
                            : handed_back_name(DABPTH(name));
}

Answer FUNJOIN(const Arguments& arguments) {
  enum class Joint { file = 1, extension, subdirectory };
  const auto joint = arguments.option(3, {"-FILE", "-EXT", "-SUB"}, Joint::file);
  if (!joint) return invalid_argument(3);
  // The three joining functions share one signature, so the option only selects a pointer and the
  // call below stays the same for each.
  const auto join = joint == Joint::file ? EJOIN : joint == Joint::extension ? EEXTND : ESUB;
  return or_blank(join(arguments.unquoted(1), arguments.unquoted(2)));
}

// Numbered from 1 in the order of the words in scratch_request; a new option has to go into both
// lists at the same place.
enum class ScratchOption { file = 1, directory, table, suffix, prefix, full };

struct ScratchRequest {
  ScratchOption kind = ScratchOption::file;
  std::string prefix = "xx";
  std::string suffix;
  bool wants_full_name = false;
};

// Reads the options from left to right, and a repeated one replaces the earlier. For -PREFIX, ab,
// -DIRECTORY the loop sees argument 1, takes argument 2 as the prefix, and goes on at argument 3.
Result<ScratchRequest, FunctionStatus> scratch_request(const Arguments& arguments) {
  constexpr std::size_t longest_suffix = 16;
  using enum ScratchOption;
  ScratchRequest request;
  for (int number = 1; number <= arguments.count(); ++number) {
    const auto option = arguments.option(
        number, {"-FILE", "-DIRECTORY", "-DABL", "-SUFFIX", "-PREFIX", "-FULL"}, file);
    if (!option) return invalid_argument(number);
    if (option == prefix || option == suffix) {
      // The increment steps onto the value that belongs to the option, so the loop does not read
      // that value as an option itself. An option with nothing after it is an argument count
      // error.
      if (!arguments.has(++number)) return FunctionStatus::argument_count;
      (option == prefix ? request.prefix : request.suffix) = arguments.unquoted(number);
      // Only the suffix is measured: 16 characters pass and 17 are refused.
      if (request.suffix.size() > longest_suffix) return invalid_argument(number);
    } else if (option == full) {
      request.wants_full_name = true;
    } else {
      request.kind = *option;
    }
  }
  return request;
}

/// `name` in the form that was asked for, unless it is in use.
std::optional<std::string> if_unused(const std::string& name, const ScratchRequest& request) {
  // Tables are looked up through DABPTH and table_exists, files and directories through mexistC.
  // An empty optional tells FUNSCR to try the next serial.
  if (request.kind == ScratchOption::table) {
    const TableName table = DABPTH(name);
    if (table_exists(table)) return std::nullopt;
    return request.wants_full_name ? handed_back_name(table) : CHRFCS(table.name);
  }
  if (mexistC(name)) return std::nullopt;
  const std::string path =
      ANAME(name, request.kind == ScratchOption::file ? PathCode::file : PathCode::directory);
  return request.wants_full_name ? as_handed_back(path) : CHRLOW(EFILE(path));
}

// Each call counts from 0, so the lowest free serial wins. With the default prefix and no suffix
// the first candidate is xx00000, and if that is in use, xx00001.
Answer FUNSCR(const Arguments& arguments) {
  constexpr int last_serial = 99999;
  const auto request = scratch_request(arguments);
  if (!request) return request.error();
  for (int serial = 0; serial <= last_serial; ++serial) {
    auto name =
        if_unused(fmt::format("{}{:05}{}", request->prefix, serial, request->suffix), *request);
    if (name) return std::move(*name);
  }
  // Reached only when all 100,000 serials are in use.
  return FunctionStatus::evaluation_failed;
}

using enum Splitting;

// The limits match what the functions read: FUNJOIN takes arguments 1 and 2 unconditionally, hence
// at least 2. The 6 of scratchname leaves room for -PREFIX and -SUFFIX with their values, one
// kind, and -FULL.
constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::dir, 1, 1, commas_separate, FUNDIR},
    {Function::entryname, 1, 3, commas_separate, FUNENT},
    {Function::joinfile, 2, 3, commas_separate, FUNJOIN},
    {Function::pathname, 1, 2, commas_kept, FUNPTH},
    {Function::scratchname, 0, 6, commas_separate, FUNSCR},
});

}  // namespace

FunctionFamily path_functions() { return definitions; }

}  // namespace zor::ksl
