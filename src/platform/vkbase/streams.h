// The argument stream: a file of 32-bit words in machine order through which a parent and a child
// program hand each other arguments and run-time state. One stream is selected at a time.
//
//   SSETFIL(path);  SCREAT();  SWRITE(7);  if (SCLOSE() != Status::ok) ...
//   SSETFIL(path);  if (SOPEN() == Status::ok) number = SREAD<std::int32_t>();
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/bytes.h"
#include "support/status.h"

namespace zor {

/// What travels on the stream as it is: a scalar of whole words.
template <class T>
concept StreamWord = Scalar<T> && sizeof(T) % sizeof(std::int32_t) == 0;

/// Selects the stream of the file at `path`, for `SOPEN` or `SCREAT`.
void SSETFIL(std::string path);
/// Opens the selected file, to be read from the start as its words are asked for. Fails when it
/// cannot be opened; a read that the file no longer serves fails as at its end.
Status SOPEN();
/// Starts the selected stream anew, in a new file beside the selected one that `SCLOSE` puts in
/// its place; the answer of `SCLOSE` covers every write.
void SCREAT();
/// Writes the stream begun by `SCREAT` to its file, which it replaces whole or not at all, and
/// closes it. Closing a stream that was read always succeeds.
Status SCLOSE();
/// Closes without writing, and removes the file if there is one.
Status SDELET();

/// Appends bytes, filled with blanks to a whole number of words.
void stream_write_bytes(std::string_view bytes);
/// The next `count` bytes, passing over the rest of their last word; valid until the stream closes.
[[nodiscard]] std::optional<std::string_view> stream_read_bytes(std::size_t count);
/// What to check a count against before it sizes anything.
[[nodiscard]] std::size_t stream_words_left();

/// Bytes of any length, after a word that counts them.
void stream_write_counted(std::string_view bytes);
/// As above, reading; nothing when the count is more than is left.
[[nodiscard]] std::optional<std::string_view> stream_read_counted();

/// Appends the words.
void SWRITE(std::span<const std::int32_t> words);
/// Fills `words` from the stream. Fails, leaving them as they were, when too few are left; a long
/// run goes from the file straight to `words`, which a file cut short under it leaves part filled.
Status SREAD(std::span<std::int32_t> words);

/// An integer, an enumerator or a real: one word, or two for eight bytes.
template <StreamWord T>
void SWRITE(T value) {
  std::array<char, sizeof(T)> bytes;
  store(bytes.data(), value, std::endian::native);
  stream_write_bytes({bytes.data(), bytes.size()});
}

/// The next value; nothing when too few words are left.
template <StreamWord T>
[[nodiscard]] std::optional<T> SREAD() {
  const auto bytes = stream_read_bytes(sizeof(T));
  if (!bytes) return std::nullopt;
  return load<T>(bytes->data(), std::endian::native);
}

}  // namespace zor
