// &MENU: a menu file as the input source of the current thread.

#include <array>
#include <optional>
#include <string>

#include "ksl/directives/directives.h"
#include "ksl/directives/menu_options.h"
#include "ksl/directives/statement.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/threads.h"
#include "ksl/menus/menu_files.h"
#include "ksl/report/messages.h"
#include "ksl/state/search_path.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "window/form_api/form_api.h"

namespace zor::ksl {
namespace {

constexpr int staggered = -1;
constexpr int matrix_default = -99999;
constexpr std::size_t menu_name_width = 128;

constexpr std::array kind_keywords{"&PULLDOWN", "&SIDEBAR",   "&MATRIX", "&KEY",
                                   "&TABLET",   "&DIGITIZER", "&FORM",   "&FORCE"};
constexpr int force_keyword = 8;

constexpr std::array<SourceKind, 10> source_kinds{SourceKind::none,
                                                  SourceKind::pulldown_menu,
                                                  SourceKind::sidebar_menu,
                                                  SourceKind::matrix_menu,
                                                  SourceKind::key_menu,
                                                  SourceKind::tablet_menu,
                                                  SourceKind::digitizer_menu,
                                                  SourceKind::form_menu,
                                                  SourceKind::new_pulldown_menu,
                                                  SourceKind::new_sidebar_menu};

struct MenuLine {
  std::string name;
  MenuType keyword = MenuType::any;
  bool force = false;
  std::optional<double> first_number;
};

/// The file name, then a kind keyword, &FORCE or a first corner. Nothing after a usage error.
std::optional<MenuLine> read_head(Statement& statement) {
  MenuLine line{.name = statement.next_name().substr(0, menu_name_width)};
  if (line.name.empty()) return std::nullopt;
  const std::string_view word = statement.peek();
  if (word.empty()) return line;
  const int keyword = FNDLST(word, kind_keywords);
  if (keyword > 0) {
    static_cast<void>(statement.next());
    if (keyword == force_keyword) {
      line.force = true;
    } else {
      line.keyword = MenuType{keyword};
    }
  } else if (!word.starts_with('&')) {
    line.first_number = DECSTR(statement.next());
    if (!line.first_number) return std::nullopt;
  }
  return line;
}

/// The options of a key menu: &FORCE alone.
bool read_key_options(Statement& statement, MenuLine& line) {
  if (statement.at_end()) return true;
  if (statement.last_keyword({"&FORCE"}) != 1) return false;
  line.force = true;
  return true;
}

/// The options of a device menu: &FORCE, or its four corners and perhaps &FORCE.
bool read_device_options(Statement& statement, MenuLine& line, MenuRequest& request) {
  if (statement.at_end() && !line.first_number) return true;
  if (!line.first_number && FNDLST(statement.peek(), {"&FORCE"}) == 1) {
    return read_key_options(statement, line);
  }
  std::array<double, 4> corners{};
  std::size_t n = 0;
  if (line.first_number) corners[n++] = *line.first_number;
  for (; n < corners.size(); ++n) {
    const auto number = DECSTR(statement.next());
    if (!number) return false;
    corners[n] = *number;
  }
  request.corners =
      std::array<float, 4>{static_cast<float>(corners[0]), static_cast<float>(corners[1]),
                           static_cast<float>(corners[2]), static_cast<float>(corners[3])};
  return read_key_options(statement, line);
}

/// The header's kind; a refusal is reported.
std::optional<MenuType> check_file(const std::string& path, const MenuLine& line,
                                   std::string_view keyword) {
  const auto file = MNOPEN(path);
  if (!file) return std::nullopt;
  const int checked = MNVLID(*file, path, line.keyword);
  if (checked == wrong_menu_type) {
    complain("Internal menu type is inconsistent with %1% keyword", keyword);
    return std::nullopt;
  }
  if (checked < 0) {
    complain("File %1% does not contain a valid menu", line.name);
    return std::nullopt;
  }
  // The menu is read afresh from its name when it is started.
  MNCLOS(*file);
  return checked > 0 ? MenuType{checked} : line.keyword;
}

MenuPlacement first_placement(MenuType type) {
  MenuPlacement placement;
  if (thread_table().next_id == 2) {
    ADMNDF(type, placement);
  } else if (source_depth() > 0 && is_screen_menu(source().kind)) {
    placement.position = source().menu.placement.position;
  } else {
    placement.position[0] = staggered;
  }
  if (type == MenuType::matrix) placement.position[0] = matrix_default;
  placement.size = {1, 0, 0};
  return placement;
}

/// The thread's own name, or the kind of the menu.
std::string default_stripe(MenuType type) {
  const Thread& thread = current_thread();
  if (!thread.is_unnamed) return thread.name;
  switch (type) {
    case MenuType::pulldown:
    case MenuType::new_pulldown: return "Pulldown";
    case MenuType::sidebar:
    case MenuType::new_sidebar: return "Sidebar";
    case MenuType::matrix: return "Matrix";
    case MenuType::form: return "Form";
    default: return thread.name;
  }
}

Status read_menu(Statement& statement) {
  window::SETFORMTOP(0);
  auto line = read_head(statement);
  if (!line) return statement.usage();
  const std::string keyword = line->keyword == MenuType::any
                                  ? ""
                                  : kind_keywords[static_cast<std::size_t>(line->keyword) - 1];
  const std::string path = SRCFND(line->name, SearchKind::menu);
  if (path.empty()) return fail("Menu file %1% does not exist", line->name);
  const auto type = check_file(path, *line, keyword);
  if (!type) return Status::failed;
  const bool is_key = *type == MenuType::key;
  const bool is_digitizer = *type == MenuType::digitizer;
  if (!is_key && !is_digitizer && !KSLOKT()) return Status::failed;
  if (line->first_number && !is_key && *type != MenuType::tablet) return statement.usage();

  MenuRequest request{.kind = source_kinds[static_cast<std::size_t>(*type)], .name = path};
  request.placement = first_placement(*type);
  if (is_key || is_digitizer || *type == MenuType::tablet) {
    const bool is_read = is_key ? !line->first_number && read_key_options(statement, *line)
                                : read_device_options(statement, *line, request);
    if (!is_read) return statement.usage();
  } else if (!ADMNOP(statement, request, *type)) {
    return statement.usage();
  }
  request.reread = request.reread || line->force;
  if (is_blank(request.placement.stripe)) request.placement.stripe = default_stripe(*type);

  trace("%1% %2%", "FILNEW", path);
  trace("%1% %2%", "STPNEW", request.placement.stripe);
  trace("%1% %2%", "PINNEW", request.pin_action);
  trace("%1% %2%", "MNONEW", request.reference);
  const auto& [anchor, x, y, reference, anchor2, x2, y2] = request.placement.position;
  trace("POSNEW %1% %2% %3% %4% %5% %6% %7%", anchor, x, y, reference, anchor2, x2, y2);
  const auto& [size_kind, width, height] = request.placement.size;
  trace("SIZNEW %1% %2% %3%", size_kind, width, height);
  return SRCMEN(request);
}

}  // namespace

Status ADMENU(Statement& statement) {
  const Status status = read_menu(statement);
  if (status != Status::ok && source_depth() == 0) THRABO();
  return status;
}

}  // namespace zor::ksl
