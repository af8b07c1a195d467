#include "ksl/menus/menu_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/host_program.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr int units_per_encoding = 1000;
constexpr std::size_t header_width = 128;

struct OpenMenuFile {
  File file;
  Encoding encoding;
};

/// Slot u - 1 holds unit u.
std::array<std::unique_ptr<OpenMenuFile>, most_menu_units> open_files;

OpenMenuFile* file_of(MenuFileId id) {
  const int unit = MNIDDC(id).unit;
  if (unit < 1 || unit > most_menu_units) return nullptr;
  return open_files[static_cast<std::size_t>(unit - 1)].get();
}

constexpr std::array<std::string_view, 9> type_names{
    "pulldown", "sidebar", "matrix", "key", "tablet", "digitizer", "form", "new pulldown", "",
};

std::string type_name(MenuType type) {
  const auto code = static_cast<std::size_t>(type);
  return padded(code >= 1 && code <= 8 ? type_names[code - 1] : "", 13);
}

bool serves(MenuType header, MenuType requested) {
  using enum MenuType;
  if (requested == header) return true;
  const auto pair = [&](MenuType a, MenuType b) {
    return (header == a && requested == b) || (header == b && requested == a);
  };
  return pair(pulldown, sidebar) || pair(tablet, digitizer);
}

/// The next physical line, decoded, at most `room` characters.
MenuRead read_physical(OpenMenuFile& open, std::string& line, std::size_t room) {
  std::string_view raw;
  switch (open.file.read_line(raw)) {
    case File::Read::ok: break;
    case File::Read::end: return MenuRead::end;
    default: return MenuRead::failed;
  }
  line = open.encoding == Encoding::plain ? std::string(raw)
                                          : std::string(trim_right(ENCDEC(open.encoding, raw)));
  // Decoded and plain records alike stop at the end of the caller's buffer.
  if (line.size() > room) line.resize(room);
  return MenuRead::record;
}

/// The first "/*" outside quotes, when the first "/*" of the record is one.
std::optional<std::size_t> comment_start(std::string_view record) {
  const auto at = record.find("/*");
  if (at == std::string_view::npos) return std::nullopt;
  AQUOTE quotes;
  for (const char c : record.substr(0, at))
    static_cast<void>(quotes.feed(c));
  if (quotes.is_open()) return std::nullopt;
  return at;
}

}  // namespace

std::optional<MenuFileId> MNOPEN(std::string_view file) {
  const std::string name(trim_right(file));
  const auto slot = std::ranges::find(open_files, std::unique_ptr<OpenMenuFile>());
  auto opened = host_program().may_open(name, false) && slot != open_files.end()
                    ? open_file(name, File::Mode::read)
                    : Result<File, std::error_code>(std::make_error_code(std::errc::io_error));
  if (!opened) {
    NONFTL("Cannot open menu file %1%", name);
    return std::nullopt;
  }
  const auto encoding = ENCCHK(name, FileKind::menu);
  if (!encoding) {
    NONFTL("Cannot read encoded menu file %1%", name);
    return std::nullopt;
  }
  *slot = std::make_unique<OpenMenuFile>(std::move(*opened), *encoding);
  const int unit = static_cast<int>(slot - open_files.begin()) + 1;
  if (*encoding == Encoding::plain) return unit;
  // The first line of an encoded file says how it is encoded; the menu starts after it.
  std::string_view header;
  static_cast<void>((*slot)->file.read_line(header));
  return -(units_per_encoding * static_cast<int>(*encoding) + unit);
}

MenuUnit MNIDDC(MenuFileId id) {
  if (id >= 0) return {id, Encoding::plain};
  return {(id / units_per_encoding) * units_per_encoding - id,
          static_cast<Encoding>(id / -units_per_encoding)};
}

void MNCLOS(MenuFileId id) {
  const int unit = MNIDDC(id).unit;
  if (unit >= 1 && unit <= most_menu_units) open_files[static_cast<std::size_t>(unit - 1)].reset();
}

namespace {

/// Takes the blanks off the end of the record, and a carriage return before them.
void trim_line_end(std::string& record) {
  record.resize(trim_right(record).size());
  if (!record.empty() && record.back() == '\r') {
    record.pop_back();
    record.resize(trim_right(record).size());
  }
}

}  // namespace

MenuRead MNREAD(MenuFileId id, int& count, std::string& record, std::size_t width) {
  OpenMenuFile* open = file_of(id);
  if (open == nullptr) return MenuRead::failed;
  record.clear();
  bool had_comment = false;
  for (;;) {
    std::string line;
    const MenuRead read = read_physical(*open, line, width - std::min(width, record.size()));
    if (read == MenuRead::failed) ++count;
    if (read != MenuRead::record) return read;
    ++count;
    record += line;
    trim_line_end(record);
    if (!record.empty()) {
      if (const auto comment = comment_start(record)) {
        had_comment = true;
        if (*comment == 0 && record.size() == line.size()) {
          record.clear();
          continue;
        }
        record.resize(trim_right(record.substr(0, *comment)).size());
      }
      if (!record.empty() && record.back() == '~') {
        record.pop_back();
        continue;
      }
    }
    if (had_comment && record.empty()) continue;
    return MenuRead::record;
  }
}

int MNVLID(MenuFileId id, std::string_view file, MenuType requested) {
  const std::string name(trim_right(file));
  int count = 0;
  std::string header;
  const MenuRead read = MNREAD(id, count, header, header_width);
  const auto refuse = [&](int status, std::string_view form, const auto&... values) {
    NONFTL(form, values...);
    MNCLOS(id);
    return status;
  };
  if (read == MenuRead::end) return refuse(invalid_menu_header, "Menu file %1% is empty", name);
  const auto tokens = CHRTKN(header);
  int code = 0;
  const std::string_view first = tokens && !tokens->empty() ? tokens->front() : "";
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), code);
  if (read == MenuRead::failed || first.empty() || error != std::errc() ||
      end != first.data() + first.size()) {
    return refuse(invalid_menu_header, "Invalid menu header in file %1%", name);
  }
  if (code < 1 || code > 8) {
    return refuse(invalid_menu_header,
                  "Menu header type code %1% is not a valid menu type (menu %2%)", code, name);
  }
  const auto type = static_cast<MenuType>(code);
  if (requested == MenuType::any) return code;
  if (serves(type, requested)) return 0;
  return refuse(wrong_menu_type,
                "Menu file %1% contains a %2% menu./&It does not contain a %3% menu.", name,
                type_name(type), type_name(requested));
}

LoadedMenu MNQ(std::string_view file, MenuType requested) {
  using enum MenuType;
  trace(Module::threads, "mnq - looking for type %1%, file %2%", static_cast<int>(requested),
        trim_right(file));
  const MenuType searched = requested == new_pulldown  ? pulldown
                            : requested == new_sidebar ? sidebar
                                                       : requested;
  static constexpr std::array every{pulldown, sidebar, matrix, key, form};
  LoadedMenu found;
  for (const MenuType type : every) {
    if (searched != any && searched != type) continue;
    const MenuKind kind = type == matrix ? MenuKind::matrix
                          : type == key  ? MenuKind::key
                          : type == form ? MenuKind::form
                                         : MenuKind::pulldown;
    if (const int id = find_menu(kind, file); id != 0) {
      found = {id, type};
      break;
    }
  }
  if (found.id != 0 && requested == any) {
    if (found.type == pulldown || found.type == sidebar) found.type = MenuType{PDQTYP(found.id)};
  } else if (found.id != 0) {
    found.type = requested;
  }
  trace(Module::threads, "mnq - menu id is %1%", found.id);
  return found;
}

}  // namespace zor::ksl
