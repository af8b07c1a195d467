/*
 * Checks the reading and writing of remote procedure call messages against records built by hand.
 * The helpers stack up as the protocol does: words writes big-endian numbers, call puts a header
 * before the arguments, and framed adds the mark of a fragment. Incoming bytes pass through
 * RecordStream, decode_call and decode_text in that order, while replies are taken apart word by
 * word.
 */
#include "platform/rpc/wire.h"

#include <gtest/gtest.h>

#include "platform/rpc/client.h"
#include "support/bytes.h"

namespace zor::rpc {
namespace {

std::string words(std::initializer_list<std::uint32_t> values) {
  std::string out;
  for (const std::uint32_t value : values)
    ByteWriter(out, std::endian::big).write(value);
  return out;
}

/// A call of procedure 7 of program 0x40001234, version 1, with a credential of `credential` bytes.
std::string call(std::uint32_t credential, std::string_view arguments) {
  // The credential is padded to a multiple of four, so 6 bytes take up 8, but the length field
  // still says 6.
  std::string record = words({42, 0, 2, 0x40001234, 1, 7, 1, credential});
  record.append((credential + 3) / 4 * 4, 'c');
  return record + words({0, 0}) + std::string(arguments);
}

std::string framed(std::string_view record, bool last = true) {
  // The top bit of the mark tells the last fragment; the other 31 bits hold its length.
  return words({static_cast<std::uint32_t>(record.size()) | (last ? 0x80000000 : 0)}) +
         std::string(record);
}

TEST(Wire, RecordsArriveInPiecesAndFragments) {
  const std::string text = words({5}) + "hello" + std::string(3, '\0');
  const std::string record = call(6, text);
  const std::string stream = framed(record.substr(0, 10), false) + framed(record.substr(10));
  RecordStream in;
  // One byte at a time, the stream must withhold the record until the very last byte, across a
  // first fragment of 10 bytes that ends inside the call's header.
  for (const char byte : stream.substr(0, stream.size() - 1)) {
    in.append({&byte, 1});
    EXPECT_FALSE(in.next());
  }
  in.append(stream.substr(stream.size() - 1));
  const auto whole = in.next();
  ASSERT_TRUE(whole);
  const auto decoded = decode_call(*whole);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->xid, 42u);
  EXPECT_EQ(decoded->program, 0x40001234u);
  EXPECT_EQ(decoded->procedure, 7u);
  EXPECT_EQ(decode_text(decoded->arguments), "hello");
}

TEST(Wire, HostileRecordsAreRefusedWhole) {
  RecordStream huge;
  // The length in the mark alone is enough for refusal; no body is sent.
  huge.append(words({0x80000000 | (longest_record + 1)}));
  EXPECT_FALSE(huge.next());
  EXPECT_TRUE(huge.is_broken());

  RecordStream many;
  for (int i = 0; i < 2000; ++i)
    many.append(framed("abcd", false));
  // An empty answer also means that more bytes are awaited, so is_broken must be asked to tell the
  // two apart.
  EXPECT_FALSE(many.next());
  EXPECT_TRUE(many.is_broken());

  const std::string record = call(0, "");
  for (std::size_t size = 0; size < record.size(); ++size) {
    EXPECT_FALSE(decode_call(record.substr(0, size))) << size;
  }
  EXPECT_FALSE(decode_call(call(401, "")));
  EXPECT_FALSE(decode_call(words({1, 1, 2, 0, 0, 0, 0, 0, 0, 0})));  // a reply
  EXPECT_FALSE(decode_call(words({1, 0, 3, 0, 0, 0, 0, 0, 0, 0})));  // another version

  // In turn: a text one byte too long, one with a byte missing, one without its padding, one with
  // bytes left over, and one too short for its own length.
  for (const std::string& arguments :
       {words({1024}) + std::string(1024, 'x'), words({6}) + "hello", words({5}) + "hello",
        words({1}) + "x" + std::string(3, '\0') + "more", std::string("\0\0", 2)}) {
    EXPECT_FALSE(decode_text(arguments)) << arguments.size();
  }
  EXPECT_EQ(decode_text(words({1023}) + std::string(1024, 'x')), std::string(1023, 'x'));
}

TEST(Wire, RepliesAreFramedAndCutToTheLongestText) {
  const std::string reply = encode_reply(9, std::string(2000, 'r'));
  ByteReader in(reply, std::endian::big);
  // The mark does not count its own four bytes.
  EXPECT_EQ(in.read<std::uint32_t>(), 0x80000000 | (reply.size() - 4));
  for (const std::uint32_t word : {9u, 1u, 0u, 0u, 0u, 0u})
    EXPECT_EQ(in.read<std::uint32_t>(), word);
  EXPECT_EQ(in.counted().size(), longest_text);
  EXPECT_EQ(encode_reply(9, std::nullopt).size(), 4 + 24u);
  EXPECT_EQ(encode_refusal(9, Refusal::version_mismatch, 1).size(), 4 + 32u);
}

}  // namespace
}  // namespace zor::rpc
