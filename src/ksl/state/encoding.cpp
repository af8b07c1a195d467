#include "ksl/state/encoding.h"

#include <array>
#include <cstddef>

#include "ksl/state/host_program.h"
#include "ksl/text/date_forms.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/file.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// The line is laid out in rows of five and written column by column, in this order.
constexpr std::array<std::size_t, 5> column_order{2, 0, 4, 1, 3};

/// By position. Within this range no tab, and no byte from the blank up, becomes a line end.
constexpr std::array<int, 9> offsets{7, 10, 5, 9, 6, 8, 10, 5, 7};

constexpr std::size_t rows_for(std::size_t length) {
  return (length + column_order.size() - 1) / column_order.size();
}

/// Calls `move(plain position, encoded position, offset)` for every character of the rows.
template <class Move>
void for_each_place(Encoding encoding, std::size_t rows, Move move) {
  std::size_t encoded = 0;
  for (const std::size_t column : column_order) {
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t plain = row * column_order.size() + column;
      move(plain, encoded++,
           encoding == Encoding::shifted ? offsets[(plain + 1) % offsets.size()] : 0);
    }
  }
}

bool is_known(Encoding encoding) {
  return encoding >= Encoding::prefixed && encoding <= Encoding::shifted;
}

char at_or_blank(std::string_view line, std::size_t position) {
  return position < line.size() ? line[position] : ' ';
}

/// With its digit.
Result<std::string, HeaderError> read_header(std::string_view path) {
  if (!host_program().may_open(path, false)) return HeaderError::cannot_open;
  auto file = open_file(path, File::Mode::read);
  if (!file) return HeaderError::cannot_open;
  std::string_view line;
  if (file->read_line(line) != File::Read::ok) return HeaderError::cannot_read;
  return ENCDEC(Encoding::shifted, line);
}

EncodeStatus write_encoded(File& out, std::string_view line) {
  const std::string encoded = ENCENC(Encoding::shifted, line);
  // Only a control character can become a line end, and no macro has one.
  if (encoded.find_first_of("\r\n") != encoded.npos) return EncodeStatus::cannot_read;
  return out.write(encoded + '\n') == Status::ok ? EncodeStatus::ok : EncodeStatus::cannot_create;
}

}  // namespace

std::string_view KSLREX(FileKind kind) {
  switch (kind) {
    case FileKind::encoded_menu: return ".emf";
    case FileKind::encoded_macro: return ".ekf";
    case FileKind::macro: return ".ksl";
    case FileKind::menu: return ".menu";
    case FileKind::tool: return ".exe";
    case FileKind::watch: return ".wat";
    case FileKind::icon: return ".icon";
  }
  FATAL("Invalid FILTYP (KSLREX)");
}

std::string SRCEXT(std::string_view name, FileKind kind) {
  return std::string(trim_right(name)).append(KSLREX(kind));
}

std::string ENCENC(Encoding encoding, std::string_view line) {
  if (!is_known(encoding)) FATAL("Invalid ENCTYP (ENCENC)");
  line = trim_right(line);
  if (encoding == Encoding::prefixed) return std::string("-").append(line);
  const std::size_t rows = rows_for(line.size());
  std::string encoded(rows * column_order.size(), ' ');
  for_each_place(encoding, rows, [&](std::size_t from, std::size_t to, int offset) {
    encoded[to] = static_cast<char>(at_or_blank(line, from) + offset);
  });
  return encoded;
}

std::string ENCDEC(Encoding encoding, std::string_view line) {
  if (!is_known(encoding)) FATAL("Invalid ENCTYP (ENCDEC)");
  if (encoding == Encoding::prefixed) return std::string(trim_right(columns(line, 2, line.npos)));
  const std::size_t rows = rows_for(line.size());
  std::string plain(rows * column_order.size(), ' ');
  for_each_place(encoding, rows, [&](std::size_t to, std::size_t from, int offset) {
    plain[to] = static_cast<char>(at_or_blank(line, from) - offset);
  });
  plain.resize(trim_right(plain).size());
  return plain;
}

Result<Encoding, EncodingError> ENCCHK(std::string_view path, FileKind kind) {
  if (!equal_ignoring_case(EEXTSN(path), KSLREX(encoded_kind(kind)))) return Encoding::plain;
  const auto header = read_header(path);
  if (!header || header->empty() || !is_digit(header->front())) return EncodingError::unreadable;
  const Encoding encoding{header->front() - '0'};
  if (!is_known(encoding)) return EncodingError::unknown;
  return encoding;
}

EncodeStatus ENCFIL(std::string_view input, std::string_view output, std::string_view header) {
  auto in = open_file(input, File::Mode::read);
  if (!in) return EncodeStatus::cannot_open;
  if (!host_program().may_open(output, true)) return EncodeStatus::cannot_create;
  auto out = replace_file(output);
  if (!out) return EncodeStatus::cannot_create;

  const std::string text = is_blank(header)
                               ? MESSUB("%1% %2%", input, FUNDAT(DateForm::visual_full))
                               : std::string(header);
  EncodeStatus status = write_encoded(out->file(), "3 " + text);
  for (std::string_view line; status == EncodeStatus::ok;) {
    const File::Read read = in->read_line(line);
    if (read == File::Read::end) {
      return out->commit() == Status::ok ? EncodeStatus::ok : EncodeStatus::cannot_create;
    }
    status = read == File::Read::ok ? write_encoded(out->file(), line) : EncodeStatus::cannot_read;
  }
  return status;
}

Result<std::string, HeaderError> ENCHDR(std::string_view path) {
  const auto header = read_header(path);
  if (!header) return header.error();
  return std::string(trim(columns(*header, 2, header->npos)));
}

}  // namespace zor::ksl
