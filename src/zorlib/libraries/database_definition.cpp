/*
 * Reads the definition of a database from a text file of keyword lines and joins database and
 * member names into paths. Each line goes through `apply_line` to `apply`, which fills one field;
 * a line that either refuses makes the whole read fail, so no partial definition gets out.
 * `qljoinC` builds on this to turn a name such as "db.member" into a path below the database's
 * location.
 */
#include "zorlib/libraries/database_definition.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t kept_name_length = 15;
constexpr std::size_t longest_line = 1023;
constexpr std::size_t longest_location = 255;
constexpr std::size_t longest_node = 65;

/// In the order of `QlKeyword`.
constexpr std::array<std::string_view, 8> keywords{
    "LOCATION", "NODE", "DATABASE#", "CHARACTER-SET", "TIMEOUT", "EXTENDED", "POSIX", "USER"};

std::string_view take_word(std::string_view& line) {
  constexpr std::string_view blanks = " \t";
  // On a line of blanks the search finds nothing, and the minimum then removes the whole line,
  // giving an empty word. From "  NODE  host" this takes "NODE" and leaves "  host".
  line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
  const auto word = line.substr(0, line.find_first_of(blanks));
  line.remove_prefix(word.size());
  return word;
}

std::string_view trim_location(std::string_view line) {
  constexpr std::string_view blanks = " \t";
  const auto first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) + 1 - first);
}

/// Whether a value holds a byte that no path or host name has; a tab only separates words.
bool holds_control(std::string_view value) {
  return std::ranges::any_of(value, [](char c) { return c != '\t' && is_control(c); });
}

bool set_once(std::string& field, std::string_view value, std::size_t longest) {
  // An empty field means not yet set, which is why an empty value is refused as well as a second
  // one. Values that are too long are refused, not cut.
  if (!field.empty() || value.empty() || value.size() > longest || holds_control(value)) {
    return false;
  }
  field = value;
  return true;
}

bool apply(QlKeyword keyword, std::string_view value, QlDefinition& definition) {
  const auto number = parse_int(value);
  const auto word = qldef_keywordC(value);
  switch (keyword) {
    case QlKeyword::location:
      return set_once(definition.location, UNIX2WIN(value), longest_location);
    case QlKeyword::node: return set_once(definition.node, value, longest_node);
    case QlKeyword::database:
      // Accepts 0 to 65535, but 0 also means not set, so a definition whose only number is 0 fails
      // the final check in `qldef_read_rootC`.
      if (definition.number != 0 || !number || !std::in_range<std::uint16_t>(*number)) return false;
      definition.number = static_cast<std::uint16_t>(*number);
      return true;
    case QlKeyword::character_set:
      // The value may be shortened like any keyword. A wrong word sets posix here, but the line is
      // then refused and the definition dropped.
      definition.character_set = word == QlKeyword::extended ? QlDefinition::CharacterSet::extended
                                                             : QlDefinition::CharacterSet::posix;
      return word == QlKeyword::extended || word == QlKeyword::posix;
    case QlKeyword::timeout: definition.timeout = number.value_or(0); return number.has_value();
    // A user line is accepted and its value ignored. The words for the character sets are refused
    // at the start of a line.
    default: return keyword == QlKeyword::user;
  }
}

bool apply_line(std::string_view line, QlDefinition& definition) {
  // Tested before the length, so comments may be longer than other lines. The mark must be in the
  // first column: after a blank it is read as an unknown keyword and refused.
  if (line.starts_with('#') || line.starts_with("/*")) return true;
  if (line.size() > longest_line) return false;
  const auto word = take_word(line);
  const auto keyword = qldef_keywordC(word);
  // A location is a directory's path, which may hold blanks: it runs to the end of the line.
  const auto value = keyword == QlKeyword::location ? trim_location(line) : take_word(line);
  // Blank lines pass. Words after the value are ignored except in a location, so "TIMEOUT 30
  // seconds" sets 30.
  return word.empty() || (keyword && apply(*keyword, value, definition));
}

}  // namespace

std::optional<QlKeyword> qldef_keywordC(std::string_view word) {
  // Any beginning of a keyword will do, and the first match in the table wins. The first letters
  // all differ now, so "l" is enough for LOCATION; a new keyword that shares one would make the
  // order matter.
  const auto keyword = std::ranges::find_if(
      keywords, [&](std::string_view full) { return starts_with_ignoring_case(full, word); });
  // An empty word is the beginning of every keyword and would otherwise match the first.
  if (word.empty() || keyword == keywords.end()) return std::nullopt;
  return static_cast<QlKeyword>(keyword - keywords.begin());
}

std::optional<QlDefinition> qldef_read_rootC(std::string_view database, std::string_view root) {
  if (!is_plain_name(database)) return std::nullopt;
  auto file = open_file(EJOIN(EJOIN(root, "quillary"), database), File::Mode::read);
  if (!file) return std::nullopt;
  // Only the stored name is cut to 15 characters; the file was looked up by the full one.
  QlDefinition definition{.name = std::string(trim_right(database).substr(0, kept_name_length))};
  std::string_view line;
  for (auto read = file->read_line(line); read != File::Read::end; read = file->read_line(line)) {
    if (read != File::Read::ok || !apply_line(line, definition)) return std::nullopt;
  }
  // Location, node and number are required; the other fields keep their defaults when no line sets
  // them.
  if (definition.location.empty() || definition.node.empty() || definition.number == 0) return {};
  return definition;
}

std::optional<QlDefinition> qldef_readC(std::string_view database) {
  return qldef_read_rootC(database, GETEXE());
}

Result<std::string, QlJoinStatus> qljoinC(std::string_view text) {
  // One leading point is dropped and the rest put in lower case, so ".Roads.Main" looks up "roads"
  // and joins "main" to its location. The first remaining point divides the two.
  const auto names = lower(text.substr(text.starts_with('.') ? 1 : 0));
  const auto point = names.find('.');
  if (point == std::string::npos) return QlJoinStatus::bad_name;
  const auto member = names.substr(point + 1);
  // A blank member is allowed, as in "roads.", but the point is still required.
  if (!is_blank(member) && !is_plain_name(member)) return QlJoinStatus::bad_name;
  const auto definition = qldef_readC(names.substr(0, point));
  if (!definition) return QlJoinStatus::no_database;
  return EJOIN(definition->location, member);
}

}  // namespace zor
