// Translated texts and the code page.
//
// A domain is a named catalogue: the text file of that name in the directory it is bound to, with
// one "original<TAB>translation" to a line. A text without a translation stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// Whose texts a domain translates.
enum class TextOwner { system = 1, macros = 2, window_layer = 3 };

/// A domain and the directory it is bound to.
struct TextDomain {
  std::string name;
  std::string directory;
};

/// Switches translation off or on again; it starts on.
void I18NZOR(bool off);
/// As above, for the texts of macros.
void I18NKSL(bool off);
/// Whether translation is off.
[[nodiscard]] bool I18NVAL(TextOwner owner);  ///< True when it is off.

/// Binds a domain to a directory, anew if it was bound, and reads its catalogue if there is one.
void I18NBIND(TextOwner owner, std::string_view name, std::string_view directory);
/// Forgets a domain and its catalogue; nothing for one that is not bound.
void I18NDROP(TextOwner owner, std::string_view name);
/// The bound domains, oldest first.
[[nodiscard]] std::vector<TextDomain> I18NSTAT(TextOwner owner);

/// The current domain; blank for none.
void I18NSET(TextOwner owner, std::string_view name);
/// The domain last made current; blank for none.
[[nodiscard]] std::string I18NGET(TextOwner owner);

/// `text` in the language of the current domain.
[[nodiscard]] std::string I18NSUB(TextOwner owner, std::string_view text);

/// Selects the translation domain of a text owner by its number (3: the window layer's menus,
/// buttons and fields); the window layer's domain has no catalogue of its own.
void i18ndomC(int domain);
/// `text` translated in the domain `i18ndomC` selected last.
[[nodiscard]] std::string i18nsubC(std::string_view text);
/// A menu item, button caption or field text of the window layer: selects its domain and gives
/// the translation, cut to what a buffer of 1024 characters holds.
[[nodiscard]] std::string window_layer_text(std::string_view text);

/// The name of the code page. It is only remembered: text is bytes, and is never converted.
void SETCPG(std::string_view name);
/// The name last given to `SETCPG`.
[[nodiscard]] const std::string& code_page();
/// `text` in the code page of graphics files: text is bytes, so it comes back as it is.
[[nodiscard]] inline std::string CPGCNVTNU(std::string_view text) { return std::string(text); }

}  // namespace zor
