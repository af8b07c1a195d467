// The options of &MENU for a pulldown, sidebar, matrix or form menu: where its window goes, how
// large it is, its stripe and pin action.

#include "ksl/directives/menu_options.h"

#include <array>
#include <string>

#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "window/form_api/form_api.h"

namespace zor::ksl {
namespace {

constexpr std::size_t text_width = 128;
constexpr int windowed_display = 9999;
constexpr int corner_base = 10;
constexpr int anchor_by_offset = 6;

enum Field { anchor, x, y, reference, second_anchor, x2, y2 };
enum Option { force = 1, pin_action, size, stripe, position, top };

constexpr std::array<std::string_view, 9> corners{"&UL", "&UC", "&UR", "&CL", "&CC",
                                                  "&CR", "&LL", "&LC", "&LR"};

class OptionReader {
 public:
  OptionReader(Statement& statement, MenuRequest& request, MenuType type)
      : statement_(statement), request_(request), type_(type) {}

  bool read() {
    std::array<bool, 6> given{};
    while (!statement_.at_end()) {
      const int option = FNDLST(statement_.next(),
                                {"&FORCE", "&PINACTION", "&SIZE", "&STRIPE", "&POSITION", "&TOP"});
      if (option <= 0 || given[static_cast<std::size_t>(option - 1)]) return false;
      given[static_cast<std::size_t>(option - 1)] = true;
      if (!read_option(option)) return false;
    }
    return true;
  }

 private:
  std::array<int, 7>& record() { return request_.placement.position; }

  bool read_option(int option) {
    switch (option) {
      case force: request_.reread = true; return true;
      case pin_action: request_.pin_action = statement_.next_name(); return true;
      case size: return read_size();
      case stripe:
        request_.placement.stripe = statement_.next_name().substr(0, text_width);
        return true;
      case top: window::SETFORMTOP(1); return true;
      default: return read_position();
    }
  }

  bool read_size() {
    int kind = 1;
    if (const int found = FNDLST(statement_.peek(), {"&FRAME", "&CANVAS"}); found > 0) {
      kind = found;
      static_cast<void>(statement_.next());
    }
    const auto width = DECINT(statement_.next());
    if (!width || *width <= 0) return fail("Invalid width") == Status::ok;
    const auto height = DECINT(statement_.next());
    if (!height || *height <= 0) return fail("Invalid height") == Status::ok;
    request_.placement.size = {kind, *width, *height};
    return true;
  }

  bool read_position() {
    const std::string_view word = statement_.next();
    if (const int order = FNDLST(word, {"&STAGGERED", "&MENUTYPE"}); order > 0) {
      if (order == 1) {
        record()[anchor] = -1;
      } else {
        ADMNDF(type_, request_.placement);
      }
      return true;
    }
    if (const int side = FNDLST(word, {"&ABOVE", "&BELOW", "&LEFT", "&RIGHT", "&CENTER"});
        side > 0) {
      record()[anchor] = side;
      return ADMNRL() != Reference::refused;
    }
    const int corner = FNDLST(word, corners);
    if (corner == ambiguous_keyword) return fail("Invalid absolute position") == Status::ok;
    if (corner > 0) {
      record()[anchor] = corner + corner_base;
      record()[second_anchor] = corner + corner_base;
    } else if (!read_point(word, x, y)) {
      return false;
    } else {
      record()[anchor] = 0;
    }
    if (ADMNRL() != Reference::read) return true;
    if (statement_.at_end()) {
      record()[anchor] = anchor_by_offset;
      return true;
    }
    return read_second_point();
  }

  bool read_point(std::string_view first, Field at_x, Field at_y) {
    const auto px = DECINT(first);
    if (!px) return fail("Invalid X coordinate") == Status::ok;
    const auto py = DECINT(statement_.next());
    if (!py) return fail("Invalid Y coordinate") == Status::ok;
    record()[at_x] = *px;
    record()[at_y] = *py;
    return true;
  }

  /// After a reference frame: the point of the menu that goes there, a corner or x2 y2.
  bool read_second_point() {
    const std::string_view word = statement_.peek();
    if (const int corner = FNDLST(word, corners); corner > 0) {
      static_cast<void>(statement_.next());
      record()[second_anchor] = corner + corner_base;
    } else if (!DECINT(word)) {
      return true;
    } else {
      static_cast<void>(statement_.next());
      const auto py = DECINT(statement_.next());
      if (!py) return fail("Invalid Y coordinate") == Status::ok;
      record()[x2] = *DECINT(word);
      record()[y2] = *py;
      record()[second_anchor] = 0;
    }
    if (record()[anchor] == 0) record()[anchor] = anchor_by_offset;
    return true;
  }

  enum class Reference { end, read, refused };

  /// The reference frame of a position; a word that names none is left for the caller.
  Reference ADMNRL() {
    if (statement_.at_end()) return Reference::end;
    const int frame = FNDLST(statement_.peek(), {"&SCREEN", "&DISPLAY", "&THREAD", "&WINDOW"});
    if (frame <= 0) return Reference::refused;
    static_cast<void>(statement_.next());
    switch (frame) {
      case 1: record()[reference] = 0; break;
      case 2:
        record()[reference] = -2;
        record()[second_anchor] = 0;
        break;
      default: name_reference(frame == 3); break;
    }
    return Reference::read;
  }

  void name_reference(bool is_thread) {
    request_.reference = statement_.next_name().substr(0, text_width);
    // No window of this program has a name by which a menu could be placed.
    const int number = is_thread ? THRNDX(request_.reference) : 0;
    const int id = number > 0 ? thread_table()[number].id : 0;
    record()[reference] = id == 0 ? 0 : is_thread ? id : -id - 10;
    if (id == 0) {
      warn("%1% %2% does not exist, using &SCREEN", is_thread ? "Thread" : "Window",
           request_.reference);
    }
  }

  Statement& statement_;
  MenuRequest& request_;
  MenuType type_;
};

}  // namespace

void ADMNDF(MenuType type, MenuPlacement& placement) {
  auto& record = placement.position;
  record[reference] = -2;
  if (host_program().display_device() != windowed_display) {
    record[anchor] = -1;
    record[reference] = 0;
    return;
  }
  switch (type) {
    case MenuType::pulldown:
    case MenuType::new_pulldown: record[anchor] = 17, record[second_anchor] = 11; break;
    case MenuType::sidebar:
    case MenuType::new_sidebar: record[anchor] = 13, record[second_anchor] = 11; break;
    case MenuType::matrix:
    case MenuType::form: record[anchor] = 18, record[second_anchor] = 12; break;
    default: break;
  }
}

bool ADMNOP(Statement& statement, MenuRequest& request, MenuType type) {
  return OptionReader(statement, request, type).read();
}

}  // namespace zor::ksl
