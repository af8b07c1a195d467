/*
 * Carries the windowed display state across a process boundary as one ordered stream, written by
 * SM2SND and read by SM2RCV. The stream holds the packed words and three menu counts, then three
 * record lists, then four place words for each menu. Both sides walk shown_kinds in the same
 * order, so a change to that array or to either side must be matched on the other. The receiver
 * reads and checks everything into local values first, and only then changes shared state and
 * builds windows.
 */
#include "ksl/windowed_screen/screen_handover.h"

#include <array>
#include <cstdint>
#include <vector>

#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/state/section.h"
#include "platform/vkbase/messages.h"
#include "window/form_api/form_api.h"
#include "window/input/event_wait.h"
#include "window/startup/startup.h"

namespace zor::ksl {
namespace {

constexpr std::string_view cut_section = "End-of-file while re-establishing SM2SYS environment";

/// The kinds whose menus have windows, in the order of the section.
constexpr std::array shown_kinds{MenuKind::pulldown, MenuKind::matrix, MenuKind::form};

// Each count goes out in the first section and its record list follows separately, which lets the
// receiver check one against the other. With 2 pulldowns, no matrix menu and 1 form, the counts
// are 2, 0, 1, one of the three lists is empty, and 12 place words follow.
void SM2SND() {
  SectionWriter out;
  out.words(pack_windowed_words());
  for (const MenuKind kind : shown_kinds)
    out.word(shown_menus(kind).count);
  out.send();
  // The record lists are copied because the loop below closes menus as it goes, and must not walk
  // the live sets meanwhile.
  std::array<std::vector<std::int32_t>, 3> shown;
  for (std::size_t k = 0; k < shown_kinds.size(); ++k) {
    const auto& records = shown_menus(shown_kinds[k]).records;
    shown[k].assign(records.begin(), records.end());
    BITSND(shown[k]);
  }
  SectionWriter places;
  for (std::size_t k = 0; k < shown_kinds.size(); ++k) {
    for (const std::int32_t record : shown[k]) {
      const int id = layout_of(shown_kinds[k]).id_base + record;
      // The place is read before SM2MNE ends the menu. A menu without a rectangle still writes
      // four words, from a default one, so that later places stay aligned.
      const auto rect = window::GETFORMRECT(id).value_or(window::FormScreenRect{});
      places.word(rect.x);
      places.word(rect.y);
      places.word(rect.height);
      places.word(rect.width);
      SM2MNE(id);
    }
  }
  places.send();
  window::VKWINCLOSE(0);
}

/// One shown menu as the section names it.
struct ShownMenu {
  MenuKind kind;
  int record;
  window::FormScreenRect rect;
};

/// Reads and checks the windowed part whole: every shown record must be a menu of its received
/// registry, each count that of its set.
std::vector<ShownMenu> read_shown_menus(const SectionReader& in) {
  std::array<std::int32_t, 3> counts{};
  for (std::int32_t& count : counts)
    count = in.count();
  std::vector<ShownMenu> menus;
  for (std::size_t k = 0; k < shown_kinds.size(); ++k) {
    const MenuRegistry& registry = menu_registry(shown_kinds[k]);
    const auto records = BITRCV();
    // A list that disagrees with its count would shift the meaning of every place word after it.
    in.require(static_cast<std::int32_t>(records.size()) == counts[k]);
    for (const std::int32_t record : records) {
      // The high-water test comes first, so is_occupied is not asked about a record above the
      // mark.
      in.require(record <= registry.high_water_mark() && registry.is_occupied(record));
      menus.push_back({shown_kinds[k], record, {}});
    }
  }
  // The places come after all three lists, so they are filled in on a second pass, in the order
  // the menus were collected.
  for (ShownMenu& menu : menus) {
    menu.rect.x = in.word();
    menu.rect.y = in.word();
    menu.rect.height = in.word();
    menu.rect.width = in.word();
  }
  return menus;
}

/// Loads a received menu and shows it at the place its window had.
void show_again(const ShownMenu& menu) {
  const int id = layout_of(menu.kind).id_base + menu.record;
  // Loading comes first because the title and the owner used below are read from the registry's
  // working block.
  load_menu(id);
  MenuRegistry& registry = menu_registry(menu.kind);
  const bool is_pulldown = menu.kind == MenuKind::pulldown;
  const bool is_matrix = menu.kind == MenuKind::matrix;
  const int type = is_pulldown ? PDQTYP(id) : is_matrix ? 3 : 7;
  std::string title = is_pulldown ? PDNAME() : is_matrix ? MXNAME() : FMNAME();
  // These names bind by the declaration order of FormScreenRect, so reordering its members would
  // silently swap values here.
  const auto& [x, y, height, width] = menu.rect;
  // The size takes width before height, the reverse of the order in the section.
  SM2MNA(
      {.position = {0, x, y, 0, 0, 0, 0}, .size = {1, width, height}, .stripe = std::move(title)});
  static_cast<void>(SM2MNI(id, type, registry.owner()));
}

void SM2RCV() {
  const SectionReader in(cut_section);
  std::array<std::int32_t, windowed_words> words{};
  in.words(words);
  constexpr std::size_t id_count_word = 21;
  // Called for its check alone: an id count outside 0 to most_listed_menus is rejected before the
  // words are unpacked.
  static_cast<void>(
      in.within(words[id_count_word], 0, static_cast<std::int32_t>(most_listed_menus)));
  const std::vector<ShownMenu> menus = read_shown_menus(in);

  // Initialisation runs only when no display sets exist yet, and before unpacking, so that the
  // received words are applied on top of it.
  if (!has_display_sets()) SM2INI();
  unpack_windowed_words(words);
  static_cast<void>(window::VKWININIT(0));
  // The sets restart empty, and the menus are then shown again in section order: pulldowns, matrix
  // menus, forms.
  for (const MenuKind kind : shown_kinds)
    shown_menus(kind) = {};
  for (const ShownMenu& menu : menus)
    show_again(menu);
  // The windows reach the screen now, while the program works, not at its first wait.
  window::event_drain();
}

}  // namespace

void SMGSND() {
  send_screen_section();
  switch (display_class()) {
    case DisplayClass::windowed: SM2SND(); return;
    case DisplayClass::line: return;
    default: MESRTN("SMGSND"); FATAL("Invalid DCLASS %1%", static_cast<int>(display_class()));
  }
}

// Branches on the class received, not on this process's own, because the sender's class decides
// whether a windowed part follows in the stream.
void SMGRCV() {
  const std::int32_t received = receive_screen_section();
  switch (static_cast<DisplayClass>(received)) {
    case DisplayClass::windowed: SM2RCV(); return;
    case DisplayClass::line: return;
    default: MESRTN("SMGRCV"); FATAL("Invalid DCLASS %1%", received);
  }
}

std::string PDNAME() { return menu_registry(MenuKind::pulldown).title(); }
std::string MXNAME() { return menu_registry(MenuKind::matrix).title(); }
std::string FMNAME() { return menu_registry(MenuKind::form).title(); }

}  // namespace zor::ksl
