// The server's side of the wire: records of calls read from a TCP stream, and records of replies
// written to it. Arguments and results are single texts, as `Client` sends and expects them.
//
//   RecordStream stream;
//   stream.append(received);
//   while (auto record = stream.next()) if (auto call = decode_call(*record)) serve(*call);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::rpc {

/// Longer records, and records of more fragments, are refused whole.
inline constexpr std::size_t longest_record = 4096;

/// Cuts a byte stream into records. Once a record is refused the stream is of no more use.
class RecordStream {
 public:
  void append(std::string_view bytes) { pending_.append(bytes); }
  [[nodiscard]] std::optional<std::string> next();
  [[nodiscard]] bool is_broken() const { return is_broken_; }

 private:
  std::string pending_;
  std::string record_;
  bool is_broken_ = false;
};

struct Call {
  std::uint32_t xid = 0;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::uint32_t procedure = 0;
  std::string_view arguments;  ///< Still coded: see `decode_text`.
};

/// Nothing for a record that is no call of this protocol's version.
[[nodiscard]] std::optional<Call> decode_call(std::string_view record);

/// The one text of the arguments; nothing when they are not exactly one text within bounds.
[[nodiscard]] std::optional<std::string> decode_text(std::string_view arguments);

/// A reply record, framed for the stream: success with a text, or with no result.
[[nodiscard]] std::string encode_reply(std::uint32_t xid, std::optional<std::string_view> result);

enum class Refusal : std::uint32_t {
  program_unavailable = 1,
  version_mismatch = 2,
  procedure_unavailable = 3,
  garbage_arguments = 4
};

[[nodiscard]] std::string encode_refusal(std::uint32_t xid, Refusal refusal, std::uint32_t version);

}  // namespace zor::rpc
