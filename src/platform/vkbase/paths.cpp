/*
 * Splits, joins and expands path names as text. Most functions first drop trailing blanks, and
 * often trailing separators, through shared helpers that return views into the caller's text; the
 * results are strings of their own. Only the expansion of variables looks outside its arguments,
 * at the environment and GETEXE.
 */
#include "platform/vkbase/paths.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/system.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr auto npos = std::string_view::npos;

/// `path` without trailing blanks and separators; the root stays "/".
std::string_view tidy(std::string_view path) {
  path = trim_right(path);
  // Stopping at one character keeps the root: "a/b//" becomes "a/b", but "//" becomes "/".
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return path;
}

std::string_view last_component(std::string_view path) {
  path = tidy(path);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the component; for the root nothing
  // is left.
  return path.substr(path.rfind('/') + 1);
}

/// Where the extension of a component starts. A leading point belongs to the name.
std::size_t extension_start(std::string_view component) {
  const auto point = component.rfind('.');
  // "a.b.gra" splits before ".gra" and ".profile" does not split. ".." needs its own test because
  // its last point is not the leading one.
  return point == npos || point == 0 || component == ".." ? component.size() : point;
}

// `length` counts the "$" and any braces, so the caller can skip the reference or copy it as
// written.
struct Reference {
  std::string_view variable;
  std::size_t length;
};

/// The variable named by `text`, which starts with "$".
Reference reference_at(std::string_view text) {
  // "${A}" gives "A" and a length of 4. Without a closing brace the text falls through to the scan
  // below, which stops at "{" and takes the "$" alone.
  if (const auto close = text.find('}'); text.starts_with("${") && close != npos) {
    return {text.substr(2, close - 2), close + 1};
  }
  const auto end = std::find_if_not(text.begin() + 1, text.end(),
                                    [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
  const auto length = static_cast<std::size_t>(end - text.begin());
  return {text.substr(1, length - 1), length};
}

// ZORHOME is answered by GETEXE, whatever the environment holds for it.
std::optional<std::string> value_of(std::string_view variable) {
  return variable == "ZORHOME" ? GETEXE() : GETENVIRON(variable);
}

}  // namespace

bool check_path_fits(std::string_view path, std::size_t room) {
  path = trim_right(path);
  if (path.size() <= room) return true;
  NONFTL("Path name is longer than %1% characters: %2%", static_cast<int>(room), path);
  return false;
}

bool is_plain_name(std::string_view name) {
  name = trim_right(name);
  // The length is given because the set contains a NUL, at which a plain C string would end.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == npos;
}

std::string EJOIN(std::string_view directory, std::string_view name) {
  directory = tidy(directory);
  name = trim_right(name);
  if (directory.empty() || name.starts_with('/')) return std::string(name);
  std::string path(directory);
  // The root already ends in a slash, so "/" and "a" give "/a".
  if (!name.empty() && directory != "/") path += '/';
  return path.append(name);
}

std::string EDIR(std::string_view path) {
  path = tidy(path);
  const auto slash = path.rfind('/');
  if (slash == npos || path == "/") return {};
  // The slash is kept in the cut so that "/a" yields "/"; `tidy` then removes it from "a/b/".
  return std::string(tidy(path.substr(0, slash + 1)));
}

std::string EFILE(std::string_view path) { return std::string(last_component(path)); }

std::string ENAME(std::string_view path) {
  const auto component = last_component(path);
  return std::string(component.substr(0, extension_start(component)));
}

std::string EEXTSN(std::string_view path) {
  const auto component = last_component(path);
  return std::string(component.substr(extension_start(component)));
}

// Adds to an existing extension and does not replace it: "map.old" with "gra" is "map.old.gra".
// "map." with ".gra" gets a single point.
std::string EEXTND(std::string_view path, std::string_view extension) {
  std::string extended(trim_right(path));
  extension = trim(extension);
  if (extension.starts_with('.')) extension.remove_prefix(1);
  if (extension.empty()) return extended;
  if (!extended.ends_with('.')) extended += '.';
  return extended.append(extension);
}

std::string sub_env(std::string_view text) {
  std::string expanded;
  if (const auto home = GETENVIRON("HOME"); home && text.starts_with("~/")) {
    expanded = *home;
    // Only the "~" goes; its slash joins the home directory to the rest.
    text.remove_prefix(1);
  }
  // Values go straight to the result and are not searched again, so a "$" inside a value stays.
  // Each reference is at least 1 long, so the loop always moves on.
  for (auto dollar = text.find('$'); dollar != npos; dollar = text.find('$')) {
    expanded += text.substr(0, dollar);
    text.remove_prefix(dollar);
    const auto [variable, length] = reference_at(text);
    expanded += value_of(variable).value_or(std::string(text.substr(0, length)));
    text.remove_prefix(length);
  }
  return expanded.append(text);
}

std::string UNIX2WIN(std::string_view location) {
  std::string path(trim_right(location));
  std::ranges::replace(path, '\\', '/');
  return path;
}

}  // namespace zor
