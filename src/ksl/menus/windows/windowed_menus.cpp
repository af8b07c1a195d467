/*
 * Shows loaded menus as windows, waits for a pick among them and ends them again. SM2MNA leaves
 * placement, size and title in the shared block, SM2MNI builds the window from these and the
 * loaded menu, SM2MNG waits and turns an event into a reply, and SM2MNE frees the record. FORMID
 * carries the current menu id between these steps and must be set before a window is built. A
 * pulldown, matrix or form menu counts as shown only once its window has been made, and SM2MNE
 * acts only on a menu that does.
 */
#include "ksl/menus/windows/windowed_menus.h"

#include <algorithm>
#include <optional>
#include <set>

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
constexpr std::size_t longest_heading = 80;

// The id less the base of its kind; 0 for an id that belongs to no kind.
int record_of(int id) {
  const auto kind = kind_of_menu(id);
  return kind ? id - layout_of(*kind).id_base : 0;
}

// A handle that is not positive or no longer allocated gives an empty text, so strget is reached
// only with a live one.
std::string pool_text(std::int32_t handle) {
  const auto h = static_cast<StringHandle>(handle);
  return handle > 0 && is_allocated(h) ? std::string(strget(h)) : std::string();
}

/// The owner tables reach every record number shown.
void fit_owner_tables(int record) {
  auto& block = windowed_block();
  // The tables are indexed by the record number itself, so record 7 needs eight entries. They only
  // grow, and new entries are 0, which stands for no owner noted.
  const auto needed = static_cast<std::size_t>(record) + 1;
  if (block.owner_attributes.size() < needed) block.owner_attributes.resize(needed, 0);
  if (block.first_owner_attributes.size() < needed) block.first_owner_attributes.resize(needed, 0);
}

// Gives 0 while the interpreter has not supplied the service, which callers treat as no owner.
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
  // These are menu ids, not record numbers; 0 means none was loaded during this wait.
  int pulldown = 0;
  int matrix = 0;
  int form = 0;
};

void load_unless(int& last, int id) {
  if (last != id) load_menu(id);
  last = id;
}

}  // namespace

std::string windowed_title() {
  const WindowedBlock& block = windowed_block();
  // The length is kept apart from the title, so it is held to 0 to 128 and then to the text there
  // is before cutting.
  const auto length = static_cast<std::size_t>(std::clamp<int>(block.title_length, 0, 128));
  return block.title.substr(0, std::min(length, block.title.size()));
}

void SM2MNA(const MenuPlacement& placement) {
  WindowedBlock& block = windowed_block();
  const auto& p = placement.position;
  block.placement = {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
  block.size = {placement.size[0], placement.size[1], placement.size[2]};
  block.title = placement.stripe.substr(0, std::min<std::size_t>(placement.stripe.size(), 128));
  // The stored title keeps its trailing blanks; only the length leaves them out, and
  // windowed_title cuts there.
  block.title_length = static_cast<int>(trim_right(block.title).size());
}

int PD2INI(int type) {
  MenuRegistry& pulldowns = menu_registry(MenuKind::pulldown);
  const std::string title = windowed_title();
  pulldowns.set_title(title);
  const auto image = pulldowns.image();
  const auto at = [&](std::size_t field, int k) {
    // Each field of the image is an array counted from 1, hence the 1 taken off: element 1 lies at
    // the field's own offset.
    return image[field + static_cast<std::size_t>(k) - 1];
  };
  const int headers = image[pd::header_count];
  for (int i = 1; i <= headers; ++i) {
    const std::string label = pool_text(at(pd::header_label, i));
    window::ADDMENU(trim_right(label), at(pd::header_choices, i), at(pd::header_first, i));
    const int first = at(pd::header_first, i);
    // The choices of a header lie together. With the first at 4 and three choices, entries 4, 5
    // and 6 are added as items 3, 4 and 5, since item numbers count from 0.
    for (int j = first; j < first + at(pd::header_choices, i); ++j) {
      const std::string choice = pool_text(at(pd::choice_label, j));
      // A negative length gives an empty item, and one beyond the text is cut to it.
      const auto length = static_cast<std::size_t>(std::max(0, at(pd::choice_length, j)));
      window::ADDMENUITEM(std::string_view(choice).substr(0, std::min(length, choice.size())),
                          j - 1);
    }
  }
  // A copy is passed, so the size in the block stays as SM2MNA stored it.
  window::FormSize size = windowed_block().size;
  const int status =
      window::CREATEMENUFORM(type, FORMID(), title, windowed_block().placement, size);
  // Once the window is made, forms are disabled until SM2MNG enables the listed ones for its wait.
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

// Unlike PD2INI, this adds no headers or items; it hands over only type, id, title, placement and
// size.
int PD2INI2(int type) {
  const std::string title = windowed_title();
  menu_registry(MenuKind::pulldown).set_title(title);
  window::FormSize size = windowed_block().size;
  const int status =
      window::CREATEHOSTMENUFORM(type, FORMID(), title, windowed_block().placement, size);
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

int MX2INI() {
  MenuRegistry& matrices = menu_registry(MenuKind::matrix);
  // The heading is the menu's own title line; the window takes the windowed title.
  const std::string heading = matrices.title();
  const auto image = matrices.image();
  const int count = matrix_choice_count();
  // Cells are numbered from 1, the numbering that matrix_label takes.
  for (int i = 1; i <= count; ++i)
    window::CHOICEADD(trim_right(matrix_label(i)), i);
  const auto heading_length = static_cast<std::size_t>(std::clamp<std::int32_t>(
      image[mx::title_length], 0, static_cast<std::int32_t>(longest_heading)));
  if (heading_length > 0) {
    // The heading goes in as an entry numbered -1, apart from the cells; MX2MNG answers such a
    // value with an empty text.
    window::CHOICEADD(std::string_view(heading).substr(0, std::min(heading_length, heading.size())),
                      -1);
  }
  const int status =
      window::CHOICEOPEN(image[mx::layout] != 0 ? 1 : 0, FORMID(), windowed_title(),
                         image[mx::side], windowed_block().placement, windowed_block().size);
  if (status == window::form_ok) window::DISABLEFORMS();
  return status;
}

void KY2INI() {}

int SM2MNI(int id, int type, std::string_view) {
  // This comes first because the builders below take the id of the new window from FORMID.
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
  // A key menu or an unknown type leaves the kind empty, so nothing is saved or marked as shown
  // and the status stays 0.
  if (kind) {
    const int record = record_of(id);
    if (status == 0) {
      // The record is saved and marked as shown only after the window was made, so a menu that is
      // marked has both.
      save_menu(id);
      shown_menus(*kind).show(record);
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
  // A value below 0 is passed on, as it names a header; only 0 means no entry.
  if (value == 0) return {};
  return pulldown_value(value);
}

std::string MX2MNG(int value) { return value > 0 ? matrix_value(value) : std::string(); }

namespace {

/// Begins each listed form that is shown; the reply of the first that has one of its own (its
/// FORMINIT line), which answers before any wait.
MenuReply begin_listed_forms(std::span<const int> listed, LastLoaded& last) {
  WindowedBlock& block = windowed_block();
  // The loop runs over a copy, so it stays valid if beginning a form changes the set of shown
  // ones. Forms begin in order of record number, not in the order listed.
  const std::set<int> shown_forms = shown_menus(MenuKind::form).records;
  for (const int record : shown_forms) {
    const int id = layout_of(MenuKind::form).id_base + record;
    if (std::ranges::find(listed, id) == listed.end()) continue;
    fit_owner_tables(record);
    const auto m = static_cast<std::size_t>(record);
    block.owner_attributes[m] = owning_thread(id);
    // The first owner is filled in only while it is 0, so an owner noted from an earlier event is
    // kept.
    if (block.first_owner_attributes[m] == 0)
      block.first_owner_attributes[m] = block.owner_attributes[m];
    MenuReply reply = FM2BEGIN(id, true);
    // Noted before the reply is looked at, so that the wait knows which form was begun last and
    // saves it before loading another.
    last.form = id;
    if (!reply.is_empty()) return reply;
  }
  return {};
}

/// The owner of the form an event came from, for the next begin's positioning.
void note_form_owner(int form_id) {
  WindowedBlock& block = windowed_block();
  const int r = record_of(form_id);
  fit_owner_tables(r);
  const int owner = owning_thread(form_id);
  // When no thread owns the form now, the owner noted as the form began is used instead.
  block.first_owner_attributes[static_cast<std::size_t>(r)] =
      owner != 0 ? owner : block.owner_attributes[static_cast<std::size_t>(r)];
}

/// One event of the wait into the pick; whether the wait goes on.
bool take_event(const window::FormEvent& event, std::span<const int> listed, LastLoaded& last,
                WindowedPick& pick) {
  const int f = event.form;
  int value = event.value;
  // The value -99 means the window was closed. Other values are picks, answered according to the
  // kind of menu; a close skips this part and goes to the test of the list below.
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
        // The form worked on so far is saved before another is loaded over it, or what was entered
        // there would be lost when the user moves between forms.
        if (last.form != 0) FMSAVE(last.form);
        FMLOAD(f);
        last.form = f;
      }
      FormStep step = FM2MNG(f, value, event.code);
      // The form is not saved here: it stays loaded and is still the last form, so its next event
      // carries on from the same working state.
      if (step.wants_more) return true;
      FMSAVE(f);
      value = step.value;
      if (value != -99) pick.reply = std::move(step.reply);
    }
  }
  // The value is tested again because a form's step may have turned an ordinary event into a
  // close.
  if (value != -99) return false;
  // A close of a form that is not listed is no answer.
  if (std::ranges::find(listed, f) == listed.end()) return true;
  pick.status = PickStatus::closed;
  return false;
}

}  // namespace

WindowedPick SM2MNG(std::span<const int> ids) {
  CMCLOS();
  WindowedBlock& block = windowed_block();
  // Only the first id decides. A key menu there is read at once, without a window or an event
  // loop, and the other ids are passed over.
  if (!ids.empty() && kind_of_menu(ids.front()) == MenuKind::key) {
    const int id = ids.front();
    // The registry's current entry is a record number, so it is compared with the record of the id
    // and not with the id.
    if (menu_registry(MenuKind::key).current() != record_of(id)) KYLOAD(id);
    MESFSH();
    return {id, {{KY2GET(block.key_help != 0)}}, PickStatus::ok};
  }
  // Ids beyond the limit are dropped, which also keeps the copy into the block's id table within
  // its limit.
  const auto listed = ids.first(std::min(ids.size(), most_listed_menus));
  if (std::ranges::none_of(listed, has_window)) return {0, {}, PickStatus::no_window};

  // Starts at zero for each call, so the first pick in a pulldown or matrix menu loads its record
  // again, whatever was loaded before.
  LastLoaded last;
  WindowedPick pick;
  pick.reply = begin_listed_forms(listed, last);
  // A form that already has a reply as it begins skips the wait altogether.
  if (pick.reply.is_empty()) {
    const auto& services = interpreter_services();
    if (services.clear_environment_flag) services.clear_environment_flag();
    block.id_count = static_cast<int>(listed.size());
    std::ranges::copy(listed, block.ids.begin());
    (void)window::ENABLEFORMS(listed);
    // What was printed is out before the user is waited for, as a key menu's prompt is.
    MESFSH();
    for (bool waits = true; waits;) {
      const window::FormEvent event = window::WAITFORM();
      // Set before the event is handled, since it is also read after the loop as the menu that was
      // picked.
      FORMID() = event.form;
      block.current_form_id = event.form;
      if (kind_of_menu(event.form) == MenuKind::form) note_form_owner(event.form);
      waits = take_event(event, listed, last, pick);
    }
  }
  pick.picked = FORMID();
  window::DISABLEFORMS();
  block.id_count = 0;
  return pick;
}

void SM2MNE(int id, int) {
  trace(Module::menus, "sm2mne - ending id %1%", id);
  const auto kind = kind_of_menu(id);
  const int record = record_of(id);
  // A menu that is not shown is left alone, so ending one twice does no harm to the record, which
  // may by then belong to another menu.
  if (kind && kind != MenuKind::key && shown_menus(*kind).contains(record)) {
    switch (*kind) {
      case MenuKind::pulldown:
      case MenuKind::matrix:
        free_unshown(*kind, record);
        window::CLOSEFORM(id);
        break;
      case MenuKind::form:
        FORMID() = id;
        // FM2END takes no id and works on the current form, so this one is loaded first if another
        // is current. Its record is freed only afterwards.
        if (menu_registry(MenuKind::form).current() != record) FMLOAD(id);
        FM2END();
        FMFREE(record);
        break;
      case MenuKind::key: break;
    }
    // The mark is taken away last, after the record has been freed, with a text of its own for
    // each kind.
    shown_menus(*kind).end(record, *kind == MenuKind::pulldown ? "Bad PDCNT"
                                   : *kind == MenuKind::matrix ? "Bad MXCNT"
                                                               : "Bad FMCNT");
  }
  trace(Module::menus, "sm2mne - done");
}

bool SM2QON(int id) {
  const auto kind = kind_of_menu(id);
  bool shown = false;
  // Key menus have no window and are never marked as shown, so they are answered without a look at
  // the set.
  if (kind == MenuKind::key) {
    shown = true;
  } else if (kind) {
    shown = shown_menus(*kind).contains(record_of(id));
  }
  trace(Module::menus,
        shown ? "sm2qon - menuid %1% is on the display" : "sm2qon - menuid %1% is not displayed",
        id);
  return shown;
}

void SM2MCL(int) {}

}  // namespace zor::ksl
