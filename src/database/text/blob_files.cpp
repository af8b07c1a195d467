/*
 * Moves bytes between caller buffers and files through a small table of numbered channels, and
 * builds, splits and checks the names of such files. Creating or opening a file takes a free
 * channel and returns its number; transfers and the size query work on that number until closing
 * frees it. The one table serves the whole process, so a number means the same file to every
 * caller. Channel operations report failure as a negative status with a message, while the name
 * functions return an empty text or nullopt.
 */
#include "database/text/blob_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::database {
namespace {

// A null `stream` is what marks a channel as free, so whatever ends the use of a channel must
// reset it.
struct BlobChannel {
  std::FILE* stream = nullptr;
  BlobAccess access = BlobAccess::read;
};

struct BlobTable {
  std::array<BlobChannel, blob_channel_count> channels;
  bool initialised = false;
};

BlobTable& blobs() {
  static BlobTable table;
  return table;
}

std::string expanded(std::string_view file) { return part2full(sub_env(file)); }

// Gives the lowest free channel, or -1 when all are taken. It sets the table up on first use, so
// callers need not call `blobinC` themselves. Nothing is reserved: the channel counts as taken
// only once a stream is stored in it.
int free_channel() {
  if (!blobs().initialised) blobinC();
  for (int channel = 0; channel < blob_channel_count; ++channel) {
    if (blobs().channels[static_cast<std::size_t>(channel)].stream == nullptr) return channel;
  }
  return -1;
}

BlobAnswer failure(int status, std::string message) {
  return {.status = status, .message = std::move(message)};
}

}  // namespace

void blobinC() {
  for (auto& channel : blobs().channels)
    channel = {};
  blobs().initialised = true;
}

BlobAnswer blobcrC(std::string_view file, bool binary) {
  // The channel is sought before the file is opened because the "w" modes empty an existing file:
  // with no channel free, the file stays untouched.
  const int channel = free_channel();
  if (channel < 0) return failure(-1, "No free channels (blobcrC)");
  const std::string path = expanded(file);
  std::FILE* stream = std::fopen(path.c_str(), binary ? "wb" : "w");
  if (stream == nullptr) return failure(-2, fmt::format("Error creating file: {} (blobcrC)", path));
  blobs().channels[static_cast<std::size_t>(channel)] = {stream, BlobAccess::create};
  return {.channel = channel};
}

BlobAnswer blobopC(std::string_view file, BlobAccess access, bool binary) {
  const int channel = free_channel();
  if (channel < 0) return failure(-1, "No free channels (blobopC)");
  const std::string path = expanded(file);
  // Neither mode creates or empties a file, so a missing one ends in status -3. "r+" allows both
  // reading and writing, and is used for any access other than `read`.
  std::string mode = access == BlobAccess::read ? "r" : "r+";
  if (binary) mode += 'b';
  std::FILE* stream = std::fopen(path.c_str(), mode.c_str());
  if (stream == nullptr) return failure(-3, fmt::format("Error opening blob: {} (blobopC)", path));
  blobs().channels[static_cast<std::size_t>(channel)] = {stream, access};
  return {.channel = channel};
}

BlobAnswer blobxfC(int channel, std::int64_t position, int action, std::span<char> buffer) {
  if (channel < 0 || channel >= blob_channel_count) {
    return failure(-2, "Invalid Blob channel number (blobxfC)");
  }
  BlobChannel& blob = blobs().channels[static_cast<std::size_t>(channel)];
  if (blob.stream == nullptr) return failure(-3, "Blob channel not open (blobxfC)");
  if (blob.access == BlobAccess::read && action == static_cast<int>(BlobAction::write)) {
    return failure(-4, "Attempt to write to a read only Blob (blobxfC)");
  }
  // A position of 0 does not go back to the start but continues where the last transfer ended, so
  // a loop can pass 0 for each piece.
  if (position > 0 && std::fseek(blob.stream, static_cast<long>(position), SEEK_SET) != 0) {
    return failure(-5, "Error positioning within Blob (blobxfC)");
  }
  if (action == static_cast<int>(BlobAction::write)) {
    const auto count = std::fwrite(buffer.data(), 1, buffer.size(), blob.stream);
    BlobAnswer answer{.count = static_cast<std::int64_t>(count)};
    // A short write still reports the bytes that were taken, next to status -6.
    if (count < buffer.size()) return {-6, "Error writing to Blob (blobxfC)", -1, answer.count};
    return answer;
  }
  if (action == static_cast<int>(BlobAction::read)) {
    const auto count = std::fread(buffer.data(), 1, buffer.size(), blob.stream);
    // Status -1 means that the buffer was not filled, not that nothing was read. With a buffer of
    // 8, a file of 10 bytes gives status 0 with count 8, then -1 with count 2; a file of exactly 8
    // gives 0 with count 8, then -1 with count 0.
    return {.status = count < buffer.size() ? -1 : 0, .count = static_cast<std::int64_t>(count)};
  }
  return failure(-7, "Invalid action code (blobxfC)");
}

// Finds the size by seeking to the end, then rewinds. The channel's earlier position is lost, so
// ask for the size before a transfer begins, not in the middle of one.
BlobAnswer bloblnC(int channel) {
  const auto fail = [] { return failure(-1, "Unable to get size of blob file (bloblnC)\n"); };
  if (channel < 0 || channel >= blob_channel_count) return fail();
  std::FILE* stream = blobs().channels[static_cast<std::size_t>(channel)].stream;
  if (stream == nullptr || std::fseek(stream, 0, SEEK_END) != 0) return fail();
  const long size = std::ftell(stream);
  std::rewind(stream);
  if (size < 0) return fail();
  return {.count = size};
}

void blobclC(int channel) {
  // An out-of-range number is ignored, so the -1 of a failed open can be passed here without a
  // check.
  if (channel < 0 || channel >= blob_channel_count) return;
  BlobChannel& blob = blobs().channels[static_cast<std::size_t>(channel)];
  if (blob.stream != nullptr) static_cast<void>(std::fclose(blob.stream));
  blob = {};
}

bool blobexC(std::string_view file) { return ::access(expanded(file).c_str(), F_OK) == 0; }

int blobrmC(std::string_view file) { return ::unlink(expanded(file).c_str()) == 0 ? 0 : -1; }

std::string blobdsC(std::string_view path, int kind) {
  const auto slash = path.rfind('/');
  const std::string_view directory = slash == std::string_view::npos ? "" : path.substr(0, slash);
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The point is sought in the name after the last slash, so a point in a directory name is not
  // taken for an extension. "a.b/pic.gif" with kind 0 gives the lines "a.b", "pic" and "txb".
  const auto point = name.rfind('.');
  const std::string_view own = point == std::string_view::npos ? "" : name.substr(point + 1);
  if (point != std::string_view::npos) name = name.substr(0, point);
  const std::string_view extension = kind == 0 ? "txb" : kind == 1 ? "byb" : own;
  return fmt::format("{}\n{}\n{}\n", directory, name, extension);
}

// Each of the three lines needs its own line end, the last one too; text after the third is
// ignored. Empty lines are valid and give empty parts.
std::optional<BlobName> split_blob_name(std::string_view text) {
  std::array<std::string, 3> lines;
  for (auto& line : lines) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  return BlobName{lines[0], lines[1], lines[2]};
}

// Joins the parts, with "blob" standing in for an empty name. For "tmp", "pic" and "txb", the
// plain form is "tmp/pic.txb"; the numbered form tries "tmp/pic0.txb", then "tmp/pic1.txb" and so
// on.
std::string blobpnC(std::string_view name_text, bool plain) {
  const auto parts = split_blob_name(name_text);
  if (!parts) return {};
  const std::string directory = parts->directory.empty() ? "" : parts->directory + "/";
  const std::string name = parts->name.empty() ? "blob" : parts->name;
  const std::string extension = parts->extension.empty() ? "" : "." + parts->extension;
  if (plain) return directory + name + extension;
  for (int number = 0; number < 100000; ++number) {
    std::string path = fmt::format("{}{}{}{}", directory, name, number, extension);
    if (path.size() > blob_path_limit) return {};
    // O_EXCL makes the check for an existing file and its creation a single step. The path
    // returned is the unexpanded one, so a later use has to expand it again, as the functions here
    // do.
    const int file = ::open(expanded(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) {
      ::close(file);
      return path;
    }
    // Only a name already in use is worth another number. Other errors, such as a missing
    // directory, end the search at once.
    if (errno != EEXIST) return {};
  }
  return {};
}

bool removable_blob(const std::string& file, const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(file);
  // `symlink_status` does not follow links, so a symbolic link is refused even when it points to a
  // regular file.
  if (file.empty() || fs::symlink_status(path, error).type() != fs::file_type::regular)
    return false;
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Both directories are brought to canonical form before they are compared, so "./out" and "out"
  // match, and ".." or a linked directory cannot hide where the file lies. An error on either side
  // means no.
  const auto here = fs::weakly_canonical(parent, error);
  if (error) return false;
  const auto there =
      fs::weakly_canonical(directory.empty() ? fs::path(".") : fs::path(directory), error);
  return !error && here == there;
}

BlobName pathspC(std::string_view path) {
  // The path is expanded once, so all three parts come from the same full name.
  const std::string full = ANAME(path, PathCode::file);
  return {EDIR(full), ENAME(full), EEXTSN(full)};
}

}  // namespace zor::database
