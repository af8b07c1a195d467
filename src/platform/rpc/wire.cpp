/*
 * Cuts a TCP byte stream into RPC call messages and builds the replies, in big-endian words of
 * four bytes. `RecordStream::next` joins fragments into a record, `decode_call` reads its header,
 * and `decode_text` takes the arguments left over. Both encoders begin with a shared header whose
 * first four bytes stay reserved until `framed` writes the length there.
 */
#include "platform/rpc/wire.h"

#include <bit>
#include <utility>

#include "platform/rpc/client.h"
#include "support/bytes.h"

namespace zor::rpc {
namespace {

constexpr std::uint32_t last_fragment = 0x80000000;
constexpr std::uint32_t call_message = 0;
constexpr std::uint32_t reply_message = 1;
constexpr std::uint32_t protocol_version = 2;
constexpr std::uint32_t accepted = 0;
constexpr std::uint32_t longest_authentication = 400;
constexpr std::size_t mark_size = 4;

void put(std::string& out, std::uint32_t word) { ByteWriter(out, std::endian::big).write(word); }

// Rounds up to whole words: 5 gives 8, while 8 and 0 stay.
std::size_t padded(std::size_t size) { return (size + 3) / 4 * 4; }

void skip_authentication(ByteReader& in) {
  static_cast<void>(in.read<std::uint32_t>());
  const auto length = in.read<std::uint32_t>();
  if (length > longest_authentication) return in.fail();
  in.skip(padded(length));
}

/// The header of an accepted reply, before its result.
std::string accepted_header(std::uint32_t xid) {
  std::string out(mark_size, '\0');
  // After the message kind come the verifier's flavour and length: none.
  for (const std::uint32_t word : {xid, reply_message, accepted, 0u, 0u})
    put(out, word);
  return out;
}

std::string framed(std::string out) {
  // The length leaves out the mark itself: a success without a result has 24 bytes after it,
  // giving 0x80000018.
  store(out.data(), static_cast<std::uint32_t>(out.size() - mark_size) | last_fragment,
        std::endian::big);
  return out;
}

}  // namespace

std::optional<std::string> RecordStream::next() {
  while (!is_broken_ && pending_.size() >= mark_size) {
    const auto mark = load<std::uint32_t>(pending_.data(), std::endian::big);
    const std::size_t length = mark & ~last_fragment;
    // Tested before the fragment's bytes arrive and counting earlier fragments: 3000 held plus
    // 1200 announced is refused.
    if (record_.size() + length > longest_record) {
      is_broken_ = true;
      break;
    }
    // An incomplete fragment stays in `pending_`, mark included, until more bytes are appended.
    if (pending_.size() < mark_size + length) break;
    record_.append(pending_, mark_size, length);
    pending_.erase(0, mark_size + length);
    if (mark & last_fragment) return std::exchange(record_, {});
  }
  if (pending_.size() > longest_record + mark_size) is_broken_ = true;
  return std::nullopt;
}

std::optional<Call> decode_call(std::string_view record) {
  ByteReader in(record, std::endian::big);
  Call call;
  call.xid = in.read<std::uint32_t>();
  if (in.read<std::uint32_t>() != call_message || in.read<std::uint32_t>() != protocol_version) {
    return std::nullopt;
  }
  call.program = in.read<std::uint32_t>();
  call.version = in.read<std::uint32_t>();
  call.procedure = in.read<std::uint32_t>();
  // The credential, then the verifier; both are skipped unread.
  skip_authentication(in);
  skip_authentication(in);
  if (!in.ok()) return std::nullopt;
  // A view into `record`, which must outlive the returned call.
  call.arguments = record.substr(in.position());
  return call;
}

std::optional<std::string> decode_text(std::string_view arguments) {
  ByteReader in(arguments, std::endian::big);
  const auto length = in.read<std::uint32_t>();
  if (length > longest_text) return std::nullopt;
  const std::string_view text = in.bytes(length);
  in.skip(padded(length) - length);
  // Leftover bytes are refused too: "abc" must take exactly 8, being length, text and one of
  // padding.
  if (!in.ok() || in.position() != arguments.size()) return std::nullopt;
  return std::string(text);
}

std::string encode_reply(std::uint32_t xid, std::optional<std::string_view> result) {
  std::string out = accepted_header(xid);
  put(out, 0);  // success
  if (result) {
    // Cut to what `Client` accepts, since a longer answer would fail its call.
    const std::string_view text = result->substr(0, longest_text);
    put(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
    out.append(padded(text.size()) - text.size(), '\0');
  }
  return framed(std::move(out));
}

std::string encode_refusal(std::uint32_t xid, Refusal refusal, std::uint32_t version) {
  std::string out = accepted_header(xid);
  put(out, static_cast<std::uint32_t>(refusal));
  // This refusal alone carries the lowest and highest version served, here the same one.
  if (refusal == Refusal::version_mismatch) {
    put(out, version);
    put(out, version);
  }
  return framed(std::move(out));
}

}  // namespace zor::rpc
