// Digitizer and tablet menus: a grid of cells on paper fixed to the board, each cell bound to a
// text that becomes part of the next command line when the cell is picked. There is one current
// device menu; it is kept apart from the menu registry.
//
//   if (MENURD("roads.menu", MenuDevice::digitizer) == MenuFileStatus::ok) MENUIN(corners);
//   const std::string line = MENUGT(limit);   // "&RETURN" once the user gives up
//
// The pointing device is reached through `DigitizerInterface`, which the program's main installs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/menus/menu_files.h"

namespace zor::ksl {

/// A point read from the digitizer, in its own units, and the key pressed with it.
struct DigitizedPoint {
  double x = 0;
  double y = 0;
  int key = 0;
};

/// How the digitizer's flush ends: in point mode with the pending points thrown away, or, in
/// stream mode, once the end button was pressed.
enum class DigitizerFlush { pending_points = 1, to_end_button = 2 };

/// The digitizer as a program configures it. Without one installed there is none: type 0.
class DigitizerInterface {
 public:
  virtual ~DigitizerInterface() = default;
  /// The configured device type; 0 when none is set.
  [[nodiscard]] virtual int device_type() const = 0;
  /// The next point; nothing when the read fails or the device has no more.
  [[nodiscard]] virtual std::optional<DigitizedPoint> read_point() = 0;
  virtual void flush(DigitizerFlush mode) = 0;
};

/// Installs the program's digitizer; nullptr for none. The caller keeps it alive.
void install_digitizer(DigitizerInterface* installed);

enum class MenuDevice { digitizer = 1, tablet = 2 };

enum class MenuFileStatus {
  ok = 0,
  cannot_open = -1,
  too_large = -2,
  bad_header = -3,
  read_error = -4,
  bad_fields = -6,
  bad_column = -7,
  bad_row = -8,
  bad_code = -9,
  bad_end_column = -10,
  bad_end_row = -11,
  not_a_device_menu = -12,  ///< The header names another kind; reported by `MNVLID`.
  no_digitizer = -99,
};

inline constexpr int most_menu_cells = 1600;
inline constexpr std::size_t menu_cell_width = 80;

/// Reads a device menu file into the current menu: the header (6 or 5, for either device), the
/// grid's columns and rows, then cell records. Every failure is reported and closes the file.
/// `open` is a file the caller opened and whose header it checked.
[[nodiscard]] MenuFileStatus MENURD(std::string_view file, MenuDevice device,
                                    std::optional<MenuFileId> open = std::nullopt);

/// The corners of the grid as minimum x, minimum y, maximum x, maximum y.
using MenuCorners = std::array<float, 4>;

/// Sets the corners from two points picked on the device; nothing, reported, when a read fails or
/// the points do not span both axes.
[[nodiscard]] std::optional<MenuCorners> MENUPO();
/// Sets the corners from two opposite points, in any order.
void MENUIN(const MenuCorners& points);

/// One location from the menu's device; nothing, reported for a tablet, when there is none.
[[nodiscard]] std::optional<std::array<float, 2>> MENUXY();

/// Builds the next command line, of at most `limit` characters, from picks; "&RETURN" after five
/// bad picks in a row or when the device gives no location.
[[nodiscard]] std::string MENUGT(std::size_t limit);

/// A digitized point; nothing when the read fails.
[[nodiscard]] std::optional<DigitizedPoint> DGCOR();
void DGFLSH(DigitizerFlush mode);
/// The configured digitizer type, 0 for none.
[[nodiscard]] int digitizer_type();

}  // namespace zor::ksl
