// The names of modules and the labels of subfields.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zor::sdts {

inline constexpr std::size_t module_name_length = 4;
inline constexpr std::size_t max_label_length = 18;

/// One to four letters, digits or "_": all that we put into the name of a module's file.
[[nodiscard]] bool is_module_name(std::string_view name);
/// The same, with a message when it is not.
[[nodiscard]] bool check_module_name(std::string_view name);

/// Letters, digits, "_" and "-", at least one: all that a stranger's text may put into the name of
/// a table, a subclass or a file.
[[nodiscard]] bool is_safe_name(std::string_view name);

/// Printable ASCII, as every name and code of a transfer is written: other bytes in one are damage.
[[nodiscard]] bool is_name_text(std::string_view text);

struct ModuleNameParts {
  std::string letters;        ///< In upper case; the first character always counts as one.
  std::optional<int> number;  ///< The digits at the end.
};

[[nodiscard]] ModuleNameParts split_mod_name(std::string_view name);

/// Four characters: the number takes what the letters leave, and what it needs. "LE", 1 gives LE01.
/// Empty without letters; the letters alone for a negative number.
[[nodiscard]] std::string make_mod_name(std::string_view letters, int number);

enum class ModuleKind { attribute_primary = 1, attribute_secondary = 2, composite = 3 };

/// Hands out module names, each once.
class ModuleNames {
 public:
  /// A free name that begins with "A", "B" or "FF" and is as like `requested` as can be: "AP" gives
  /// AP01, then AP02. Nothing, after a message, when the names have run out.
  [[nodiscard]] std::optional<std::string> get_next_mod_name(ModuleKind kind,
                                                             std::string_view requested = {});

  /// Whether the name, or its number, has been handed out.
  [[nodiscard]] bool modnam_exist(ModuleKind kind, std::string_view name) const;

 private:
  struct Given {
    int next_number = 1;
    std::set<int> numbers;  // those that came from the counter
    std::set<std::string, std::less<>> names;
  };

  std::array<Given, 3> given_;
};

enum class LabelFault {
  none = 0,
  bad_start = -2,
  bad_length = -30,
  bad_character = -31,
  double_underscore = -32,
  reserved_word = -33,
};

/// What keeps `name` from being an SDTS label.
[[nodiscard]] LabelFault illegal_sdtsname(std::string_view name);

/// Mends `name` as far as possible: ROAD-CLASS.CODE becomes ROAD_CLASS_CODE, SELECT becomes
/// SELECT_. False when it still is no label.
[[nodiscard]] bool legal_sdtsname(std::string& name);

}  // namespace zor::sdts
