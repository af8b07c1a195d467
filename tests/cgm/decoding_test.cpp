// The decoders of the three encodings on byte strings worked out from ISO 8632 by hand.
#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/core/values.h"
#include "cgm/elements/defaults.h"

namespace zor::cgm {
namespace {

// A context reading `bytes` in `encoding` from their first byte, as after an open.
class Reader {
 public:
  Reader(Encoding encoding, std::string bytes) : bytes_(std::move(bytes)) {
    context_ = cgmtrn(CreateArguments{stderr}).context;
    stream_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
    context_->stream = stream_;
    context_->encoding = encoding;
    context_->chunk_length = 80;
    cgx_decoder_setup(*context_);
    // Binary element data is read inside one partition as long as the bytes.
    context_->partition_bits = 8 * static_cast<int>(bytes_.size());
  }
  ~Reader() { std::fclose(stream_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  cgx_context& context() { return *context_; }

  std::vector<float> values(ParameterType type, std::size_t count) {
    std::vector<float> out(count);
    const int got = cgx_read_values(*context_, type, out);
    if (got < 0) return {static_cast<float>(got), -99999};
    out.resize(static_cast<std::size_t>(got));
    return out;
  }

 private:
  std::string bytes_;
  std::unique_ptr<cgx_context> context_;
  std::FILE* stream_ = nullptr;
};

using testing::ElementsAre;

TEST(BinaryValues, FieldsFollowTheirPrecisions) {
  EXPECT_THAT(Reader(Encoding::binary, "\xFF\xFF").values(ParameterType::integer, 1),
              ElementsAre(-1));
  EXPECT_THAT(Reader(Encoding::binary, "\xFF").values(ParameterType::colour_index, 1),
              ElementsAre(255));
  // A fixed real of 16 + 16 bits: whole part -1, fraction one half.
  EXPECT_THAT(
      Reader(Encoding::binary, std::string("\xFF\xFF\x80\x00", 4)).values(ParameterType::real, 1),
      ElementsAre(-0.5F));
  // Four fields asked for, two held.
  EXPECT_THAT(Reader(Encoding::binary, std::string("\x00\x01\x00\x02", 4))
                  .values(ParameterType::integer, 4),
              ElementsAre(1, 2));
}

TEST(BinaryValues, FloatingRealsOfEitherPrecision) {
  Reader single(Encoding::binary, std::string("\x3F\x80\x00\x00", 4));
  single.context().real_floating = true;
  EXPECT_THAT(single.values(ParameterType::real, 1), ElementsAre(1.0F));

  Reader dual(Encoding::binary, std::string("\x3F\xF0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
  dual.context().precision[real_fraction_width] = 52;
  EXPECT_THAT(dual.values(ParameterType::floating_real, 2), ElementsAre(1.0F, 0.0F));

  Reader nan(Encoding::binary, std::string("\x7F\xC0\x00\x01", 4));
  EXPECT_THAT(nan.values(ParameterType::floating_real, 1), ElementsAre(-25, -99999));
  Reader denormal(Encoding::binary, std::string("\x00\x00\x00\x01", 4));
  EXPECT_THAT(denormal.values(ParameterType::floating_real, 1), ElementsAre(-42, -99999));
}

TEST(BinaryValues, StringsShortLongAndInParts) {
  Reader reader(Encoding::binary, std::string("\xFF\x00\x05"
                                              "abcde",
                                              8));
  std::string text;
  EXPECT_EQ(cgx_read_string(reader.context(), 3, &text), 2);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(cgx_read_string(reader.context(), 3, &text), 1);
  EXPECT_EQ(text, "de");
  // A length beyond the element's data.
  Reader cut(Encoding::binary,
             "\x09"
             "ab");
  EXPECT_EQ(cgx_read_string(cut.context(), 100, &text), -36);
}

TEST(BinaryValues, FieldsAcrossRefillsAndPartitions) {
  // 80 bytes fill the buffer; the field at bytes 79 and 80 is read across the refill.
  std::string bytes(79, '\0');
  bytes += "\x12\x34";
  Reader reader(Encoding::binary, bytes);
  std::vector<float> skipped(79);
  cgx_set_local_precision(reader.context(), 8);
  ASSERT_EQ(cgx_read_values(reader.context(), ParameterType::local, skipped), 79);
  EXPECT_THAT(reader.values(ParameterType::integer, 1), ElementsAre(0x1234));

  // A partition of one byte followed by the partition word 0x0001 and one more byte.
  Reader parts(Encoding::binary, std::string("\x12\x00\x01\x34", 4));
  parts.context().partition_bits = 8;
  parts.context().more_partitions = true;
  EXPECT_THAT(parts.values(ParameterType::integer, 2), ElementsAre(0x1234));
}

TEST(BinaryHeaders, ShortLongAndPadded) {
  // BEGIN METAFILE without parameters, a long-form element of 4 bytes, and an odd element
  // followed by its padding byte.
  Reader reader(Encoding::binary, std::string("\x00\x20"
                                              "\x00\x3F\x00\x04"
                                              "abcd"
                                              "\x50\x81\x07\x00"
                                              "\x00\x40",
                                              16));
  auto& c = reader.context();
  c.partition_bits = 0;
  ASSERT_EQ(cgx_read_header(c), Status::ok);
  EXPECT_EQ(c.cdopcl, 0);
  EXPECT_EQ(c.cdopid, 1);
  EXPECT_EQ(c.partition_bits, 0);
  ASSERT_EQ(cgx_read_header(c), Status::ok);
  EXPECT_EQ(c.partition_bits, 32);
  EXPECT_EQ(cgx_skip_element(c), Status::ok);
  ASSERT_EQ(cgx_read_header(c), Status::ok);
  EXPECT_EQ(c.cdopcl, 5);
  EXPECT_EQ(c.cdopid, 4);
  cgx_set_local_precision(c, 8);
  EXPECT_EQ(reader.values(ParameterType::colour_index, 1), std::vector<float>{7});
  ASSERT_EQ(cgx_read_header(c), Status::ok);
  EXPECT_EQ(c.cdopid, 2);
}

TEST(CharacterValues, IntegersRealsAndStrings) {
  EXPECT_THAT(Reader(Encoding::character, "\x41").values(ParameterType::integer, 1),
              ElementsAre(1));
  EXPECT_THAT(Reader(Encoding::character, "\x51").values(ParameterType::integer, 1),
              ElementsAre(-1));
  EXPECT_THAT(Reader(Encoding::character, "\x61\x42").values(ParameterType::integer, 1),
              ElementsAre(34));
  EXPECT_THAT(Reader(Encoding::character, "\x48").values(ParameterType::real, 1),
              ElementsAre(8.0F / 1024));
  // An opcode byte ends the element's values.
  EXPECT_THAT(Reader(Encoding::character, "\x41\x42\x30\x21").values(ParameterType::integer, 5),
              ElementsAre(1, 2));
  // Six bits of each component interleaved from the top: (63, 0, 21) is 100101 three times.
  EXPECT_THAT(Reader(Encoding::character, "\x65\x65\x65").values(ParameterType::colour, 3),
              ElementsAre(63, 0, 21));
  // The first ESC of a character file must end the substitution string.
  Reader strings(Encoding::character, "\x1b\\\x1bXab\x1b\\");
  std::string text;
  EXPECT_EQ(cgx_read_string(strings.context(), 10, &text), 1);
  EXPECT_EQ(text, "ab");
}

TEST(CharacterValues, CompactPointCoding) {
  // (10, 20) absolute, then 0x50 0x41 switch the compact coding on; the codes 10 10 00 move
  // along the border of the unit square: +1 to (1, 1), +1 to (0, 1), 0 to (0, 1) again.
  Reader reader(Encoding::character, "\x1b\\\x4A\x60\x54\x50\x41\x68\x30\x21");
  reader.context().first_points = true;
  EXPECT_THAT(reader.values(ParameterType::point_list, 10),
              ElementsAre(10, 20, 11, 21, 11, 22, 11, 23));
  // A longer code, 11, ends the list with the status saying it is not read.
  Reader longer(Encoding::character, "\x1b\\\x4A\x4A\x50\x41\x70\x30\x21");
  longer.context().first_points = true;
  EXPECT_THAT(longer.values(ParameterType::point_list, 10), ElementsAre(-67, -99999));
}

TEST(CharacterValues, TheLongestAccumulationIsHeld) {
  // Twenty continuation bytes of 31 would pass any 32-bit integer.
  std::string bytes = "\x6F";
  bytes += std::string(20, '\x7F');
  bytes += "\x5F";
  EXPECT_THAT(Reader(Encoding::character, bytes).values(ParameterType::integer, 1),
              ElementsAre(2147483647.0F));
}

TEST(TextValues, NumbersEnumerationsAndStrings) {
  struct Case {
    std::string text;
    ParameterType type;
    std::vector<float> expected;
  };
  const std::vector<Case> cases{
      {"16#1F;", ParameterType::integer, {31}},
      {"-2#101;", ParameterType::integer, {-5}},
      {"1.5E2 .25;", ParameterType::real, {150, 0.25F}},
      {"1, 2 (3 4);", ParameterType::point, {1, 2, 3, 4}},
      {"12X;", ParameterType::integer, {-13, -99999}},
      {"SOLID hollow;", ParameterType::enumerated, {1, 0}},
      {"NOSUCHNAME;", ParameterType::enumerated, {-16, -99999}},
      {"7 'text';", ParameterType::integer, {7}},
      {"99999999999999;", ParameterType::integer, {2147483647.0F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reader reader(Encoding::clear_text, c.text);
    EXPECT_EQ(reader.values(c.type, 4), c.expected);
  }
  // TEXT PATH takes RIGHT as 0, TEXT ALIGNMENT as 3.
  Reader path(Encoding::clear_text, "RIGHT;");
  path.context().cdopcl = 5;
  path.context().cdopid = 17;
  EXPECT_EQ(path.values(ParameterType::enumerated, 1), std::vector<float>{0});
  Reader alignment(Encoding::clear_text, "RIGHT;");
  alignment.context().cdopcl = 5;
  alignment.context().cdopid = 18;
  EXPECT_EQ(alignment.values(ParameterType::enumerated, 1), std::vector<float>{3});

  Reader quoted(Encoding::clear_text, "'a''b' \"c\";");
  std::string text;
  EXPECT_EQ(cgx_read_string(quoted.context(), 10, &text), 1);
  EXPECT_EQ(text, "a'b");
  EXPECT_EQ(cgx_read_string(quoted.context(), 10, &text), 1);
  EXPECT_EQ(text, "c");
  EXPECT_EQ(cgx_read_string(quoted.context(), 10, &text), 0);
}

TEST(TextValues, TokensStopAtTheirCapacity) {
  Reader reader(Encoding::clear_text, std::string(100, '1') + ";");
  EXPECT_THAT(reader.values(ParameterType::integer, 1), ElementsAre(-21, -99999));
}

TEST(TextHeaders, NamesCommentsAndEmptyElements) {
  Reader reader(Encoding::clear_text,
                "beg_mf 'x'; ;; % a comment; with / terminators % Beg$Pic 'y';"
                " LINEEDGETYPEDEFX 1 2; NOSUCH;");
  auto& c = reader.context();
  const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 3}, {2, 17}};
  for (const auto& [element_class, id] : expected) {
    ASSERT_EQ(cgx_read_header(c), Status::ok);
    EXPECT_EQ(c.cdopcl, element_class);
    EXPECT_EQ(c.cdopid, id);
    ASSERT_EQ(cgx_skip_element(c), Status::ok);
  }
  EXPECT_EQ(cgx_read_header(c), Status::invalid_opcode);
}

TEST(CharacterHeaders, OpcodeTable) {
  struct Case {
    std::string bytes;
    int element_class;
    int id;
  };
  const std::vector<Case> cases{{"0 ", 0, 1},  {"1,", 1, 255}, {"1-", 1, 13}, {"#", 4, 4},
                                {"4 ", 4, 12}, {"50", 5, 9},   {"6-", 5, 45}, {"7!", 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Reader reader(Encoding::character, c.bytes);
    ASSERT_EQ(cgx_read_header(reader.context()), Status::ok);
    EXPECT_EQ(reader.context().cdopcl, c.element_class);
    EXPECT_EQ(reader.context().cdopid, c.id);
  }
  Reader bad(Encoding::character, "8 ");
  EXPECT_EQ(cgx_read_header(bad.context()), Status::invalid_opcode);
}

TEST(CharacterInput, SubstitutionsOfTheTildePairs) {
  // The substitution string declares ~> as a tilde and ~[ as ESC, so it ends with ~[ and a
  // backslash; a raw ESC in the data is then dropped and the undeclared ~C stands for itself.
  Reader reader(Encoding::character,
                "~>~[~[\\"
                "a~>b~Cc\x1b"
                "d");
  auto& c = reader.context();
  c.record_buffer.assign(80, 0);
  std::string seen;
  auto status = Status::ok;
  for (int i = 0; i < 8; ++i)
    seen.push_back(static_cast<char>(cgx_next_byte(c, status)));
  EXPECT_EQ(seen, "a~b~Ccd\x80");

  Reader refused(Encoding::character, "~a\x1b\\");
  refused.context().record_buffer.assign(80, 0);
  EXPECT_EQ(cgx_fill_buffer(refused.context()), Status::unknown_substitution);
  Reader unended(Encoding::character, "\x1bQ");
  unended.context().record_buffer.assign(80, 0);
  EXPECT_EQ(cgx_fill_buffer(unended.context()), Status::escape_without_terminator);
}

TEST(Statuses, GradesAndTexts) {
  EXPECT_EQ(table_grade(Status::ok), 0);
  EXPECT_EQ(table_grade(Status::buffer_overflow), 1);
  EXPECT_EQ(table_grade(Status::picture_aborted), 2);
  EXPECT_EQ(table_grade(Status::close_failed), 4);
  EXPECT_EQ(table_grade(static_cast<Status>(5)), 3);
  EXPECT_EQ(table_text(Status::insufficient_data), "");
  EXPECT_EQ(table_text(Status::no_primitives), "");
  EXPECT_EQ(table_text(Status::string_too_long),
            "Error in CGM: Binary string length too int for element.\n");
  auto context = cgmtrn(CreateArguments{stderr}).context;
  EXPECT_EQ(cgx_status_grade(*context, static_cast<Status>(-1500)), 2);
  EXPECT_EQ(cgmtrn_errtext(*context, static_cast<Status>(-99)),
            "Interpreter error: Error number -99 encountered.\n");
  context->workstation.status_grade = [](Handle, Status) { return 1; };
  EXPECT_EQ(cgx_status_grade(*context, static_cast<Status>(-1500)), 1);
}

}  // namespace
}  // namespace zor::cgm
