// Encoded macro and menu files, which the interpreter reads like plain ones but people cannot.
// The encoding hides a text from the eye; it keeps no secret.
//
// The first line of such a file is its header: the digit of its encoding, a blank and a free text.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace zor::ksl {

enum class FileKind {
  encoded_menu = -2,
  encoded_macro = -1,
  macro = 1,
  menu = 2,
  tool = 3,
  watch = 4,
  icon = 5,
};

/// The extension of a kind of file, with its point.
[[nodiscard]] std::string_view KSLREX(FileKind kind);
[[nodiscard]] std::string SRCEXT(std::string_view name, FileKind kind);

/// The encoded kind of a macro or menu file.
constexpr FileKind encoded_kind(FileKind plain) { return FileKind{-static_cast<int>(plain)}; }

enum class Encoding { plain = 0, prefixed = 1, transposed = 2, shifted = 3 };

/// Blanks at the end of a plain line are not kept; those of an encoded one matter.
[[nodiscard]] std::string ENCENC(Encoding encoding, std::string_view line);
[[nodiscard]] std::string ENCDEC(Encoding encoding, std::string_view line);

enum class EncodingError { none = 0, unreadable = -3, unknown = -4 };

/// How a macro or menu file is encoded. Only one with the extension for it can be.
[[nodiscard]] Result<Encoding, EncodingError> ENCCHK(std::string_view path, FileKind kind);

enum class [[nodiscard]] EncodeStatus {
  ok = 0,
  cannot_open = -1,
  cannot_create = -2,
  cannot_read = -3
};

/// Writes an encoded copy. A blank header stands for the name of the input and the date.
EncodeStatus ENCFIL(std::string_view input, std::string_view output, std::string_view header);

enum class HeaderError { none = 0, cannot_open = -1, cannot_read = -2 };

/// The free text of the header.
[[nodiscard]] Result<std::string, HeaderError> ENCHDR(std::string_view path);

}  // namespace zor::ksl
