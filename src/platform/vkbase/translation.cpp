/*
 * Looks texts up in tab-separated catalogues, with a separate set of bound domains for each of
 * three owners. `I18NBIND` reads a domain's file into memory, `I18NSET` names the current domain,
 * and `I18NSUB` searches that one alone, returning the text unchanged when it finds nothing or the
 * owner is switched off. `i18nsubC` takes its owner from a selection that `i18ndomC` sets and all
 * callers share.
 */
#include "platform/vkbase/translation.h"

#include <algorithm>
#include <map>

#include "platform/vkbase/files.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor {
namespace {

using Catalogue = std::map<std::string, std::string, std::less<>>;

struct BoundDomain : TextDomain {
  Catalogue catalogue;
};

struct Translator {
  bool off = false;
  std::string current;
  std::vector<BoundDomain> domains;
};

Translator system_texts;
Translator macro_texts;
Translator window_texts;
TextOwner selected_owner = TextOwner::window_layer;
std::string code_page_name;

Translator& translator(TextOwner owner) {
  switch (owner) {
    case TextOwner::system: return system_texts;
    case TextOwner::macros: return macro_texts;
    case TextOwner::window_layer: break;
  }
  return window_texts;
}

Catalogue read_catalogue(std::string_view path) {
  Catalogue catalogue;
  auto file = open_file(path, File::Mode::read);
  for (std::string_view line; file && file->read_line(line) == File::Read::ok;) {
    // Only a line with exactly one tab makes an entry. Of two equal keys the first wins, since
    // `emplace` leaves an existing entry alone.
    if (const auto texts = split(line, '\t'); texts.size() == 2)
      catalogue.emplace(texts[0], texts[1]);
  }
  return catalogue;
}

}  // namespace

void I18NZOR(bool off) { system_texts.off = off; }

void I18NKSL(bool off) { macro_texts.off = off; }

bool I18NVAL(TextOwner owner) { return translator(owner).off; }

void I18NBIND(TextOwner owner, std::string_view name, std::string_view directory) {
  // Binding a name again replaces its domain, so the file is read afresh and no name is listed
  // twice.
  I18NDROP(owner, name);
  translator(owner).domains.push_back(
      {{std::string(trim(name)), std::string(trim_right(directory))},
       read_catalogue(EJOIN(directory, trim(name)))});
}

void I18NDROP(TextOwner owner, std::string_view name) {
  std::erase_if(translator(owner).domains,
                [&](const BoundDomain& domain) { return domain.name == trim(name); });
}

std::vector<TextDomain> I18NSTAT(TextOwner owner) {
  const auto& domains = translator(owner).domains;
  // Copies only the `TextDomain` part of each element, leaving the catalogue behind.
  return {domains.begin(), domains.end()};
}

void I18NSET(TextOwner owner, std::string_view name) { translator(owner).current = trim(name); }

std::string I18NGET(TextOwner owner) { return translator(owner).current; }

std::string I18NSUB(TextOwner owner, std::string_view text) {
  const auto& texts = translator(owner);
  const auto domain = std::ranges::find(texts.domains, texts.current, &BoundDomain::name);
  if (texts.off || domain == texts.domains.end()) return std::string(text);
  // Trailing blanks are ignored in the search, but a text without an entry goes back with them.
  const auto entry = domain->catalogue.find(trim_right(text));
  return entry == domain->catalogue.end() ? std::string(text) : entry->second;
}

void i18ndomC(int domain) {
  // A number outside this range is ignored and the earlier selection stays. The test relies on
  // these two being the lowest and highest owners.
  if (domain >= static_cast<int>(TextOwner::system) &&
      domain <= static_cast<int>(TextOwner::window_layer))
    selected_owner = static_cast<TextOwner>(domain);
}

std::string i18nsubC(std::string_view text) { return I18NSUB(selected_owner, text); }

std::string window_layer_text(std::string_view text) {
  constexpr std::size_t buffer_size = 1024;
  // The selection outlasts this call: later calls of `i18nsubC` use the window layer too.
  i18ndomC(static_cast<int>(TextOwner::window_layer));
  std::string translated = i18nsubC(text);
  // A translation of 1024 bytes or more is cut to 1023.
  if (translated.size() >= buffer_size) translated.resize(buffer_size - 1);
  return translated;
}

void SETCPG(std::string_view name) { code_page_name = upper(trim(name)); }

const std::string& code_page() { return code_page_name; }

}  // namespace zor
