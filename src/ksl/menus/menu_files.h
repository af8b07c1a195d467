// Menu files: opening one (plain or encoded), reading its logical records, checking its header
// against the kind of menu asked for, and finding a menu already read from it.
//
//   const auto id = MNOPEN(file);                       // reported when it fails
//   if (id && MNVLID(*id, file, 4) == 0) { read the body with MNREAD; } MNCLOS(*id);
//
// A logical record joins lines that end in "~", drops comments from the first "/*" outside quotes,
// and skips a line that only held a comment. Every physical line counts in the record count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/state/encoding.h"

namespace zor::ksl {

/// An open menu file: its unit for a plain file, -(1000 x encoding + unit) for an encoded one.
using MenuFileId = std::int32_t;

inline constexpr int most_menu_units = 999;

/// Opens a menu file for reading. A failure is reported: "Cannot open menu file %1%", or "Cannot
/// read encoded menu file %1%".
[[nodiscard]] std::optional<MenuFileId> MNOPEN(std::string_view file);

struct MenuUnit {
  int unit = 0;
  Encoding encoding = Encoding::plain;
};
[[nodiscard]] MenuUnit MNIDDC(MenuFileId id);

void MNCLOS(MenuFileId id);

enum class MenuRead { record, end, failed };

/// The next logical record, cut to `width` characters; `count` goes up by the physical lines
/// read, a failed one included.
[[nodiscard]] MenuRead MNREAD(MenuFileId id, int& count, std::string& record, std::size_t width);

/// The menu types of the header, and the names they have in messages.
enum class MenuType {
  any = 0,
  pulldown = 1,
  sidebar = 2,
  matrix = 3,
  key = 4,
  tablet = 5,
  digitizer = 6,
  form = 7,
  new_pulldown = 8,
  new_sidebar = 9,
};

/// Statuses of `MNVLID` below 0; above 0 it is the header's type, for a request of any type.
inline constexpr int wrong_menu_type = -3;
inline constexpr int invalid_menu_header = -10;

/// Reads and checks the header against `requested`. On a refusal, reported, the file is closed.
[[nodiscard]] int MNVLID(MenuFileId id, std::string_view file, MenuType requested);

struct LoadedMenu {
  int id = 0;  ///< 0 when none is loaded.
  MenuType type = MenuType::any;
};

/// The unchanged menu of `file` in the registries, of type `requested` or of any; the type it
/// was found as.
[[nodiscard]] LoadedMenu MNQ(std::string_view file, MenuType requested);

}  // namespace zor::ksl
