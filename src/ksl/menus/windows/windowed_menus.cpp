#include "ksl/menus/windows/windowed_menus.h"

#include <algorithm>
#include <optional>

#include "ksl/menus/form_reader.h"
#include "ksl/menus/key_menus.h"
#include "ksl/menus/matrix_menus.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/window_services.h"
#include "support/text.h"
#include "window/form_api/form_api.h"
#include "window/form_api/ready_windows.h"
#include "window/forms/forms.h"

namespace zor::ksl {
namespace {

namespace pd = pulldown_block;
namespace mx = matrix_block;
namespace w = sm2sys_word;

constexpr std::size_t longest_heading = 80;

std::int32_t& word(std::size_t at) { return sm2sys().words[at]; }

int record_of(int id) {
  const auto kind = kind_of_menu(id);
  return kind ? id - layout_of(*kind).id_base : 0;
}

DisplaySet* display_set(MenuKind kind) {
  switch (kind) {
    case MenuKind::pulldown: return &sm2sys().pulldowns;
    case MenuKind::matrix: return &sm2sys().matrices;
    case MenuKind::form: return &sm2sys().forms;
    case MenuKind::key: return nullptr;
  }
  return nullptr;
}

std::string pool_text(std::int32_t handle) {
  const auto h = static_cast<StringHandle>(handle);
  return handle > 0 && is_allocated(h) ? std::string(strget(h)) : std::string();
}

std::string windowed_title() {
  const auto length = std::clamp<std::int32_t>(word(w::title_length), 0,
                                               static_cast<std::int32_t>(windowed_title_width));
  return sm2sys().title.substr(0, std::min(sm2sys().title.size(), std::size_t(length)));
}

window::FormPlacement windowed_placement() {
  const auto* p = &sm2sys().words[w::placement];
  return {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
}

window::FormSize windowed_size() {
  const auto* s = &sm2sys().words[w::size];
  return {s[0], s[1], s[2]};
}

/// The owner tables reach every record number shown.
void fit_owner_tables(int record) {
  auto& block = sm2sys();
  const auto needed = static_cast<std::size_t>(record) + 1;
  if (block.form_owner.size() < needed) block.form_owner.resize(needed, 0);
  if (block.form_first_owner.size() < needed) block.form_first_owner.resize(needed, 0);
}

int owning_thread(int form_id) {
  const auto& services = interpreter_services();
  return services.thread_attribute ? services.thread_attribute(form_id) : 0;
}

/// Frees the record of a menu whose window could not be made.
void free_unshown(MenuKind kind, int record) {
  switch (kind) {
    case MenuKind::pulldown: PDFREE(record); break;
    case MenuKind::matrix: MXFREE(record); break;
    case MenuKind::form: FMFREE(record); break;
    case MenuKind::key: break;
  }
}

bool has_window(int id) { return window::formwin_find(id) != nullptr; }

/// The last menus of each kind whose record a wait loaded.
struct LastLoaded {
  int pulldown = 0;
  int matrix = 0;
  int form = 0;
};

void load_unless(int& last, int id) {
  if (last != id) load_menu(id);
  last = id;
}

}  // namespace

void SM2MNA(const MenuPlacement& placement) {
  auto& block = sm2sys();
  std::ranges::copy(placement.position, block.words.begin() + w::placement);
  std::ranges::copy(placement.size, block.words.begin() + w::size);
  block.title = placement.stripe.substr(0, std::min(placement.stripe.size(), windowed_title_width));
  word(w::title_length) = static_cast<std::int32_t>(trim_right(block.title).size());
}

int PD2INI(int type) {
  MenuRegistry& pulldowns = menu_registry(MenuKind::pulldown);
  const std::string title = windowed_title();
  pulldowns.set_title(title);
  const auto image = pulldowns.image();
  const auto at = [&](std::size_t field, int k) {
    return image[field + static_cast<std::size_t>(k) - 1];
  };
  const int headers = image[pd::header_count];
  for (int i = 1; i <= headers; ++i) {
    const std::string label = pool_text(at(pd::header_label, i));
    window::ADDMENU(trim_right(label), at(pd::header_choices, i), at(pd::header_first, i));
    const int first = at(pd::header_first, i);
    for (int j = first; j < first + at(pd::header_choices, i); ++j) {
      const std::string choice = pool_text(at(pd::choice_label, j));
      const auto length = static_cast<std::size_t>(std::max(0, at(pd::choice_length, j)));
      window::ADDMENUITEM(std::string_view(choice).substr(0, std::min(length, choice.size())),
                          j - 1);
    }
  }
  window::FormSize size = windowed_size();
  const int status = window::CREATEMENUFORM(type, FORMID(), title, windowed_placement(), size);
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

int PD2INI2(int type) {
  const std::string title = windowed_title();
  menu_registry(MenuKind::pulldown).set_title(title);
  window::FormSize size = windowed_size();
  const int status = window::CREATEHOSTMENUFORM(type, FORMID(), title, windowed_placement(), size);
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

int MX2INI() {
  MenuRegistry& matrices = menu_registry(MenuKind::matrix);
  // The heading is the menu's own title line; the window takes the windowed title.
  const std::string heading = matrices.title();
  const auto image = matrices.image();
  const int count = matrix_choice_count();
  for (int i = 1; i <= count; ++i) window::CHOICEADD(trim_right(matrix_label(i)), i);
  const auto heading_length = static_cast<std::size_t>(std::clamp<std::int32_t>(
      image[mx::title_length], 0, static_cast<std::int32_t>(longest_heading)));
  if (heading_length > 0) {
    window::CHOICEADD(std::string_view(heading).substr(0, std::min(heading_length, heading.size())),
                      -1);
  }
  const int status = window::CHOICEOPEN(image[mx::layout] != 0 ? 1 : 0, FORMID(), windowed_title(),
                                        image[mx::side], windowed_placement(), windowed_size());
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

void KY2INI() {}

int SM2MNI(int id, int type, std::string_view) {
  FORMID() = id;
  trace(Module::menus, "sm2mni - initializing id %1%", id);
  int status = 0;
  std::optional<MenuKind> kind;
  switch (type) {
    case 1:
    case 2:
      status = PD2INI(type);
      kind = MenuKind::pulldown;
      break;
    case 8:
    case 9:
      status = PD2INI2(type);
      kind = MenuKind::pulldown;
      break;
    case 3:
      status = MX2INI();
      kind = MenuKind::matrix;
      break;
    case 4: KY2INI(); break;
    case 7:
      status = FM2INI();
      kind = MenuKind::form;
      break;
    default: break;
  }
  if (kind) {
    const int record = record_of(id);
    if (status == 0) {
      save_menu(id);
      display_set(*kind)->insert(record);
    } else {
      // Nothing of a menu without a window is kept: no wait may name it.
      if (has_window(id)) window::CLOSEFORM(id);
      free_unshown(*kind, record);
    }
  }
  trace(Module::menus, "sm2mni - done");
  return status;
}

std::string PD2MNG(int value) {
  if (value == 0) return {};
  return pulldown_value(value);
}

std::string MX2MNG(int value) { return value > 0 ? matrix_value(value) : std::string(); }

WindowedPick SM2MNG(std::span<const int> ids) {
  CMCLOS();
  auto& block = sm2sys();
  if (!ids.empty() && kind_of_menu(ids.front()) == MenuKind::key) {
    const int id = ids.front();
    if (menu_registry(MenuKind::key).current() != record_of(id)) load_menu(id);
    MESFSH();
    return {id, {{KY2GET(word(w::key_help) != 0)}}, PickStatus::ok};
  }
  const auto listed = ids.first(std::min(ids.size(), w::most_ids));
  if (std::ranges::none_of(listed, has_window)) return {0, {}, PickStatus::no_window};

  LastLoaded last;
  WindowedPick pick;
  const auto& services = interpreter_services();
  // A form waiting with input of its own answers before any wait.
  for (std::size_t m = 1; m < block.forms.records.size(); ++m) {
    const int id = layout_of(MenuKind::form).id_base + static_cast<int>(m);
    if (!block.forms.holds(static_cast<int>(m)) || std::ranges::find(listed, id) == listed.end())
      continue;
    fit_owner_tables(static_cast<int>(m));
    block.form_owner[m] = owning_thread(id);
    if (block.form_first_owner[m] == 0) block.form_first_owner[m] = block.form_owner[m];
    MenuReply reply = FM2BEGIN(id, true);
    last.form = id;
    if (!reply.is_empty()) {
      pick.picked = FORMID();
      pick.reply = std::move(reply);
      window::DISABLEFORMS();
      word(w::id_count) = 0;
      return pick;
    }
  }
  if (services.clear_environment_flag) services.clear_environment_flag();
  word(w::id_count) = static_cast<std::int32_t>(listed.size());
  std::ranges::copy(listed, block.words.begin() + w::ids);
  (void)window::ENABLEFORMS(listed);

  for (;;) {
    const window::FormEvent event = window::WAITFORM();
    const int f = event.form;
    FORMID() = f;
    block.current_form = f;
    int value = event.value;
    if (kind_of_menu(f) == MenuKind::form) {
      const int r = record_of(f);
      fit_owner_tables(r);
      const int owner = owning_thread(f);
      block.form_first_owner[static_cast<std::size_t>(r)] =
          owner != 0 ? owner : block.form_owner[static_cast<std::size_t>(r)];
    }
    if (value != -99) {
      trace(Module::menus, "sm2mng - menuid picked %1%", f);
      const auto kind = kind_of_menu(f);
      if (kind == MenuKind::pulldown) {
        load_unless(last.pulldown, f);
        pick.reply.steps.emplace_back(PD2MNG(value));
      } else if (kind == MenuKind::matrix) {
        load_unless(last.matrix, f);
        pick.reply.steps.emplace_back(MX2MNG(value));
      } else if (kind == MenuKind::form) {
        if (last.form != f) {
          if (last.form != 0) save_menu(last.form);
          load_menu(f);
          last.form = f;
        }
        FormStep step = FM2MNG(f, value, event.code);
        if (step.wants_more) continue;
        save_menu(f);
        value = step.value;
        if (value != -99) pick.reply = std::move(step.reply);
      }
    }
    if (value == -99) {
      if (std::ranges::find(listed, f) == listed.end()) continue;
      pick.status = PickStatus::closed;
    }
    break;
  }
  pick.picked = FORMID();
  window::DISABLEFORMS();
  word(w::id_count) = 0;
  return pick;
}

void SM2MNE(int id, int) {
  trace(Module::menus, "sm2mne - ending id %1%", id);
  const auto kind = kind_of_menu(id);
  DisplaySet* shown = kind ? display_set(*kind) : nullptr;
  const int record = record_of(id);
  if (shown && shown->holds(record)) {
    switch (*kind) {
      case MenuKind::pulldown:
      case MenuKind::matrix:
        free_unshown(*kind, record);
        window::CLOSEFORM(id);
        break;
      case MenuKind::form:
        FORMID() = id;
        if (menu_registry(MenuKind::form).current() != record) load_menu(id);
        FM2END();
        FMFREE(record);
        break;
      case MenuKind::key: break;
    }
    shown->erase(record);
    if (shown->count < 0) {
      MESRTN("SM2MNE");
      FATAL(*kind == MenuKind::pulldown ? "Bad PDCNT"
            : *kind == MenuKind::matrix ? "Bad MXCNT"
                                        : "Bad FMCNT");
    }
  }
  trace(Module::menus, "sm2mne - done");
}

bool SM2QON(int id) {
  const auto kind = kind_of_menu(id);
  bool shown = false;
  if (kind == MenuKind::key) {
    shown = true;
  } else if (kind) {
    shown = display_set(*kind)->holds(record_of(id));
  }
  trace(Module::menus,
        shown ? "sm2qon - menuid %1% is on the display" : "sm2qon - menuid %1% is not displayed",
        id);
  return shown;
}

void SM2MCL(int) {}

}  // namespace zor::ksl
