#include "ksl/screen/windowed_block.h"

#include <algorithm>
#include <cstddef>

#include "platform/vkbase/messages.h"
#include "window/startup/startup.h"

namespace zor::ksl {
namespace {

struct WindowedState {
  WindowedBlock block;
  std::array<ShownMenus, 3> shown;
  bool has_display_sets = false;
};

WindowedState windowed;

std::size_t shown_slot(MenuKind kind) {
  switch (kind) {
    case MenuKind::pulldown: return 0;
    case MenuKind::matrix: return 1;
    case MenuKind::form: return 2;
    case MenuKind::key: break;
  }
  MESRTN("SM2SYS");
  FATAL("Invalid menu kind");
}

}  // namespace

void ShownMenus::show(int record) {
  records.insert(record);
  ++count;
}

void ShownMenus::end(int record, std::string_view bad_count) {
  records.erase(record);
  if (--count < 0) {
    MESRTN("SM2MNE");
    FATAL(bad_count);
  }
}

WindowedBlock& windowed_block() { return windowed.block; }

ShownMenus& shown_menus(MenuKind kind) { return windowed.shown[shown_slot(kind)]; }

bool has_display_sets() { return windowed.has_display_sets; }

std::array<std::int32_t, windowed_words> pack_windowed_words() {
  const WindowedBlock& b = windowed.block;
  std::array<std::int32_t, windowed_words> words{};
  words[0] = b.rows;
  words[1] = b.columns;
  words[2] = b.page_length;
  for (std::size_t i = 0; i < b.reserved.size(); ++i)
    words[3 + i] = b.reserved[i];
  words[8] = b.key_help;
  words[9] = b.current_id;
  words[10] = b.title_length;
  const auto& p = b.placement;
  const std::array placement{p.code, p.x, p.y, p.anchor, p.anchor_point, p.offset_x, p.offset_y};
  for (std::size_t i = 0; i < placement.size(); ++i)
    words[11 + i] = placement[i];
  words[18] = b.size.unused;
  words[19] = b.size.width;
  words[20] = b.size.height;
  words[21] = b.id_count;
  for (std::size_t i = 0; i < b.ids.size(); ++i)
    words[22 + i] = b.ids[i];
  words[42] = b.pixel_width;
  words[43] = b.pixel_height;
  return words;
}

void unpack_windowed_words(std::span<const std::int32_t, windowed_words> words) {
  WindowedBlock& b = windowed.block;
  b.rows = words[0];
  b.columns = words[1];
  b.page_length = words[2];
  for (std::size_t i = 0; i < b.reserved.size(); ++i)
    b.reserved[i] = words[3 + i];
  b.key_help = words[8];
  b.current_id = words[9];
  b.title_length = words[10];
  b.placement = {.code = words[11],
                 .x = words[12],
                 .y = words[13],
                 .anchor = words[14],
                 .anchor_point = words[15],
                 .offset_x = words[16],
                 .offset_y = words[17]};
  b.size = {.unused = words[18], .width = words[19], .height = words[20]};
  // A count beyond the list would make the list read past its end.
  b.id_count = std::clamp(words[21], 0, static_cast<std::int32_t>(most_listed_menus));
  for (std::size_t i = 0; i < b.ids.size(); ++i)
    b.ids[i] = words[22 + i];
  b.pixel_width = words[42];
  b.pixel_height = words[43];
}

void SM2INI() {
  // The screen of a terminal set before is no longer there.
  windowed.block = {};
  windowed.shown = {};
  windowed.has_display_sets = true;
}

void SM2END() {
  set_pop_up_screen(false);
  window::VKWINCLOSE(0);
}

}  // namespace zor::ksl
