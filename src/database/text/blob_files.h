// Blob files: the files through which values of blob columns travel between the client and the
// server, ten channels over them, and the three-line name texts that say where such files go.
//
//   const auto channel = blobcrC("pic.byb", true);
//   if (channel.status == 0) blobxfC(channel.channel, 0, BlobAction::write, bytes);
//   blobclC(channel.channel);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::database {

inline constexpr int blob_channel_count = 10;
inline constexpr std::size_t blob_path_limit = 127;
inline constexpr std::size_t blob_name_text_limit = 131;

/// The answer of a blob operation: a status (0 success) and a message for the caller to show.
struct BlobAnswer {
  int status = 0;
  std::string message;
  int channel = -1;        ///< Of `blobcrC` and `blobopC`.
  std::int64_t count = 0;  ///< Bytes moved by `blobxfC`, the size from `bloblnC`.
};

enum class BlobAccess : std::int16_t { read = 1, create = 2, update = 3 };
enum class BlobAction { write = 1, read = 2 };

void blobinC();
[[nodiscard]] BlobAnswer blobcrC(std::string_view file, bool binary);
[[nodiscard]] BlobAnswer blobopC(std::string_view file, BlobAccess access, bool binary);
/// Writes `buffer`, or reads into it, at `position` (from the start; 0 or less goes on).
[[nodiscard]] BlobAnswer blobxfC(int channel, std::int64_t position, int action,
                                 std::span<char> buffer);
[[nodiscard]] BlobAnswer bloblnC(int channel);
void blobclC(int channel);

/// True when the file exists.
[[nodiscard]] bool blobexC(std::string_view file);
/// 0 when removed, -1 otherwise.
[[nodiscard]] int blobrmC(std::string_view file);

/// Directory, file name and extension of `path`, one line each; `kind` 0 gives the extension
/// "txb", 1 "byb", any other the path's own.
[[nodiscard]] std::string blobdsC(std::string_view path, int kind);

/// The three lines of a name text, nullopt when a line end is missing.
struct BlobName {
  std::string directory;
  std::string name;
  std::string extension;
};
[[nodiscard]] std::optional<BlobName> split_blob_name(std::string_view name_text);

/// The path of a name text. `plain` gives it as it stands; otherwise a number from 0 up is put
/// after the file name and the first file of that name that does not exist yet is created, empty
/// and only for this user, so that nothing else can take it before the caller writes it. Empty when
/// no path can be had.
[[nodiscard]] std::string blobpnC(std::string_view name_text, bool plain);

/// Whether `file`, as it stands, is a regular file in `directory` (the current one when empty):
/// the only kind of file that the client removes when it cleans up what the server wrote.
[[nodiscard]] bool removable_blob(const std::string& file, const std::string& directory);

/// Directory, name and extension of a path after path-name expansion.
[[nodiscard]] BlobName pathspC(std::string_view path);

}  // namespace zor::database
