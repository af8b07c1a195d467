// The windowed screen manager's block: what the screen is, where the next menu window goes, which
// menus the current wait offers, and which records are shown as windows. The screen manager's
// entries read it in both classes; the windowed menus, forms and the hand-over keep it.
//
//   SM2INI();                                   // at start-up and before the first windowed terminal
//   windowed_block().placement = {.code = 5};   // for the next menu window
//   shown_menus(MenuKind::pulldown).show(record);
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ksl/screen/menu_registry.h"
#include "window/form_api/form_api.h"

namespace zor::ksl {

/// The most menus that one wait offers.
inline constexpr std::size_t most_listed_menus = 20;
/// The words of the block that travel to a child program and back.
inline constexpr std::size_t windowed_words = 44;

/// The records of one kind whose menus are shown as windows, and their count, which the manager
/// keeps beside the set and checks.
struct ShownMenus {
  std::set<int> records;
  int count = 0;

  [[nodiscard]] bool contains(int record) const { return records.contains(record); }
  void show(int record);
  /// Ends the program with `bad_count` when the count would go below 0.
  void end(int record, std::string_view bad_count);
};

struct WindowedBlock {
  int rows = 0;
  int columns = 0;
  int page_length = 23;  ///< 0 for no paging
  std::array<int, 5> reserved{};
  int key_help = 1;  ///< While not 0 a key menu's help is listed before each key read.
  int current_id = 0;
  int title_length = 0;
  window::FormPlacement placement{};
  window::FormSize size{};
  int id_count = 0;
  std::array<int, most_listed_menus> ids{};
  int pixel_width = 0;
  int pixel_height = 0;

  std::string title;
  char last_key = ' ';
  int current_form_id = 0;
  /// By form record number: the attribute word of the thread that owns the form, and the first
  /// such word that was not 0. They grow with the records.
  std::vector<int> owner_attributes;
  std::vector<int> first_owner_attributes;

  /// The listed menus of the current wait.
  [[nodiscard]] std::span<const int> listed() const {
    return std::span(ids).first(static_cast<std::size_t>(id_count));
  }
};

[[nodiscard]] WindowedBlock& windowed_block();

/// The shown records of a pulldown, matrix or form kind; a key kind is FATAL.
[[nodiscard]] ShownMenus& shown_menus(MenuKind kind);
/// Whether the display sets exist: the block has been set up since start.
[[nodiscard]] bool has_display_sets();

/// The first words of the block, as the hand-over sends them, and back.
[[nodiscard]] std::array<std::int32_t, windowed_words> pack_windowed_words();
void unpack_windowed_words(std::span<const std::int32_t, windowed_words> words);

/// The block as a start sets it up, with empty display sets.
void SM2INI();
/// Closes the display layer, which leaves the canvases.
void SM2END();

}  // namespace zor::ksl
