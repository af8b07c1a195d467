/*
 * Checks the fixed columns in which numbers and texts are written to and read from records. Fields
 * are first compared with known texts and the C library. Then the quick ways of writing and
 * reading are held against the slow ones, and the ways for two fields against those for one, on
 * random values chosen to be difficult. The generators have fixed seeds, so a failure can be
 * repeated. The last tests pass whole records through units, including a file that is replaced
 * only on commit.
 */
#include "platform/vkbase/record_format.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/units.h"
#include "platform/vkbase/usual_real_pairs.h"

namespace zor {
namespace {

TEST(RecordFormat, WritesFixedColumns) {
  // Text is placed at the left of its field and numbers at the right, and 1000 does not fit three
  // columns, so it becomes stars.
  EXPECT_EQ(RecordFormat("(I5,2X,A4,1X,I3)").format(-12, "ab", 1000), "  -12  ab   ***");
  // In I3.2 the second number asks for at least two digits, so 5 becomes " 05". F5.4 has no room
  // for a zero before the point, so 0.25 becomes ".2500".
  EXPECT_EQ(RecordFormat("(1X,A1,I3.3,2(I3.2),F5.4)").format('-', 7, 5, 0, 0.25),
            " -007 05 00.2500");
  // The format has room for twelve numbers, but the record ends where the values do.
  EXPECT_EQ(RecordFormat("(6(2I6))").format(1, 2, 3), "     1     2     3");
  EXPECT_EQ(RecordFormat("(A2,A)").format("abc", "whole"), "abwhole");
  const struct {
    double value;
    const char* field;
  } reals[] = {{0.5, " 0.50"},    {-0.5, "-0.50"},   {-0.001, " 0.00"}, {99.994, "99.99"},
               {99.996, "*****"}, {-9.999, "*****"}, {1e300, "*****"},  {NAN, "*****"}};
  // Whether a value fits is decided after rounding: 99.996 would become 100.00, which needs six
  // columns. A negative value that rounds to zero loses its sign.
  for (const auto& [value, field] : reals)
    EXPECT_EQ(RecordFormat("(F5.2)").format(value), field);
  // The zero before the point is given up when the field is tight. -0.125 is an exact tie in
  // binary and goes to the even digit, hence 12 and not 13. With no decimals the zero stays, as it
  // is the only digit.
  EXPECT_EQ(RecordFormat("(2F4.2,F3.0)").format(-0.5, -0.125, 0.2), "-.50-.12 0.");

  for (const char* bad : {"", "I5", "(I)", "(F5)", "(I5", "(I5))", "(0I5)", "(Z4)"}) {
    EXPECT_THROW(RecordFormat{bad}, std::invalid_argument) << bad;
  }
}

TEST(RecordFormat, AppendsIntegerFieldsBehindWhatTheRecordHolds) {
  // Zero with no least digits is left blank. A least number of digits wider than the field gives
  // stars even for a small value, up to SIZE_MAX, where adding a sign's column could wrap around.
  // INT64_MIN has no positive counterpart of its type and needs 20 columns with its sign.
  const struct {
    std::int64_t value;
    std::size_t width;
    std::size_t least_digits;
    const char* field;
  } cases[] = {{0, 3, 1, "  0"},
               {0, 3, 0, "   "},
               {0, 0, 0, ""},
               {1, 0, 1, ""},
               {7, 3, 3, "007"},
               {-7, 4, 3, "-007"},
               {-7, 3, 3, "***"},
               {-12, 3, 1, "-12"},
               {-123, 3, 1, "***"},
               {999, 3, 1, "999"},
               {1000, 3, 1, "***"},
               {5, 2, 5, "**"},
               {5, 3, SIZE_MAX, "***"},
               {INT64_MAX, 19, 1, "9223372036854775807"},
               {INT64_MIN, 20, 1, "-9223372036854775808"},
               {INT64_MIN, 19, 1, "*******************"}};
  for (const auto& [value, width, least_digits, field] : cases) {
    std::string record = "ab";
    append_integer_field(record, value, width, least_digits);
    EXPECT_EQ(record, std::string("ab") + field) << value << " in " << width;
  }
}

TEST(RecordFormat, IntegerFieldsAgreeWithTheCLibraryAtEveryWidthAndLength) {
  // Each length of digits at its edges, both signs, in fields of every width up to beyond the
  // digits; the columns around the field stay as they were.
  std::vector<std::int64_t> values{0};
  // The last power is 10'000'000'000, which gives numbers of up to 11 digits. With a sign they
  // take 12 columns, so the widest field just holds them and the buffer of 24 has room to spare.
  for (std::int64_t power = 1; power <= 10'000'000'000; power *= 10) {
    for (const std::int64_t value : {power - 1, power, 3 * power + 7}) {
      values.push_back(value);
      values.push_back(-value);
    }
  }
  for (const std::int64_t value : values) {
    for (std::size_t width = 0; width <= 12; ++width) {
      for (std::size_t least = 0; least <= 9; ++least) {
        std::array<char, 24> c_library{};
        // The precision of printf means the same as the least digits here, including no digits at
        // all for zero with precision 0. It widens a field that is too small, however, so that
        // case is turned into stars below.
        std::snprintf(c_library.data(), c_library.size(), "%*.*lld", static_cast<int>(width),
                      static_cast<int>(least), static_cast<long long>(value));
        std::string expected = c_library.data();
        const bool too_wide = expected.size() > width;
        if (too_wide) expected.assign(width, '*');
        // The brackets on both sides would show a write outside the field.
        std::string record = "<" + std::string(width, ' ') + ">";
        const bool fits = put_integer_field(std::span(record).subspan(1, width), value, least);
        ASSERT_EQ(record, "<" + expected + ">") << value << " in " << width << ", " << least;
        ASSERT_EQ(fits, !too_wide);
      }
    }
  }
}

TEST(RecordFormat, ReadsAsLenientlyAsOldFilesNeed) {
  const struct {
    const char* field;
    std::optional<double> value;
  } reals[] = {{"   12345", 123.45}, {" 1 2.5  ", 12.5}, {"", 0},          {"-.5", -0.5},
               {"+1.5E2", 150},      {"15D1", 1.5},      {"1.5-2", 0.015}, {"****", {}},
               {"1.2.3", {}},        {"-", {}},          {"1e999", {}},    {"1.5E", {}},
               {"nan", {}}};
  // With two decimals assumed, a field without a point is divided by 100, so "12345" is 123.45 and
  // "15D1" is 0.15 times 10. A written point overrides this. Blanks are skipped, an empty field is
  // 0, and "1.5-2" has an exponent without its letter.
  for (const auto& [field, value] : reals)
    EXPECT_EQ(read_real_field(field, 2), value) << field;
  EXPECT_EQ(read_integer_field(" -1 2 "), -12);
  // The smallest value is accepted though its digits alone exceed the largest positive number.
  EXPECT_EQ(read_integer_field("-2147483648"), INT32_MIN);
  for (const char* bad : {"2147483648", "1.0", "-", "99999999999999999999999"}) {
    EXPECT_FALSE(read_integer_field(bad)) << bad;
  }
}

TEST(RecordFormat, AgreesWithTheCLibraryOnEveryDigit) {
  std::mt19937_64 random(2);
  for (int i = 0; i < 100000; ++i) {
    const int decimals = 1 + static_cast<int>(random() % 6);
    // One decimal more than is written, so that a tenth of the values lie next to a tie.
    const double value =
        static_cast<double>(random() >> random() % 60) / std::pow(10.0, decimals + 1);
    std::array<char, 40> expected;
    // The widest value has 18 digits before the point, so it fits 30 columns with all its decimals
    // and never turns into stars.
    std::snprintf(expected.data(), expected.size(), "%30.*f", decimals, value);
    std::string field;
    append_real_field(field, value, 30, decimals);
    ASSERT_EQ(field, expected.data());
    // The 3 has no effect, because a point is always written. The comparison demands the very same
    // double that strtod gives.
    ASSERT_EQ(read_real_field(field, 3), std::strtod(expected.data(), nullptr));
  }
}

/// How many random values the quick roads are held against the slow ones: a million by default,
/// more through ZOR_NUMBER_CHECKS for a long run by hand.
std::size_t number_checks() {
  const char* chosen = std::getenv("ZOR_NUMBER_CHECKS");
  // A text that does not begin with a number makes stoull throw, which fails the test that asked.
  return chosen != nullptr ? std::stoull(chosen) : 1000000;
}

/// Values that are hard to write: next to a half of the last place, just inside and outside the
/// field, and of every size; each now and then negative.
double awkward_real(std::mt19937_64& random, std::size_t width, std::size_t decimals) {
  // The unit is one step of the last decimal, and most is the first power of ten too large for the
  // field. For F9.3 they are 0.001 and 100000, as five places are left before the point.
  const double unit = std::pow(10.0, -static_cast<double>(decimals));
  const double most =
      std::pow(10.0, static_cast<double>(width) - static_cast<double>(decimals) - 1);
  double value = 0;
  switch (random() % 6) {
    case 0:  // a half of the last place, a few steps either side
      // The sum is close to a tie but seldom exactly on it, and up to four steps to neighbouring
      // doubles put it on one side or the other.
      value = (static_cast<double>(random() % 100000000) + 0.5) * unit;
      for (auto steps = random() % 5; steps > 0; --steps)
        value = std::nextafter(value, random() % 2 == 0 ? 0.0 : 1e300);
      break;
    case 1:  // the 9.995 kind, which carries into a new digit
      // With two decimals and a power of 10 this is 9.995, which may round to 10.00 and so need
      // one more column.
      value = std::pow(10.0, static_cast<double>(random() % 12)) - 0.5 * unit;
      value = std::nextafter(value, random() % 2 == 0 ? 0.0 : 1e300);
      break;
    case 2:  // the field's limit
      // Subtracts nothing, half a unit or a whole one: just too large, on the edge by rounding,
      // and the largest value that fits.
      value = most - unit * static_cast<double>(random() % 3) / 2;
      break;
    case 3:  // next to zero
      // Less than one unit, so the value rounds either to zero or to a single last digit.
      value = unit * static_cast<double>(random() % 1000) / 1000;
      break;
    case 4: {
      constexpr double specials[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 1e300, 4.9e-324};
      value = specials[random() % std::size(specials)];
      break;
    }
    default:  // any size
      // The shift varies the number of significant bits and the power varies the scale from 1e-12
      // to 1e7.
      value = static_cast<double>(random() >> (random() % 64)) *
              std::pow(10.0, static_cast<double>(random() % 20) - 12);
  }
  return random() % 3 == 0 ? -value : value;
}

TEST(RecordFormat, WritesRealsQuicklyAsTheSlowRoadDoes) {
  std::mt19937_64 random(43);
  for (std::size_t i = 0, checks = number_checks(); i < checks; ++i) {
    const std::size_t width = 1 + random() % 22;
    // Decimals may exceed the width, so fields that can hold no number at all are covered too.
    const std::size_t decimals = random() % 24;
    const double value = awkward_real(random, width, decimals);
    std::string quick(width, ' ');
    std::string slow(width, ' ');
    const bool quick_fits = put_real_field(quick, value, decimals);
    const bool slow_fits = put_real_field_slowly(slow, value, decimals);
    ASSERT_EQ(quick, slow) << fmt::format("{:.17g} F{}.{}", value, width, decimals);
    ASSERT_EQ(quick_fits, slow_fits) << quick;
    // Stars and a false result must go together, since callers may look at either.
    ASSERT_EQ(quick_fits, quick.find('*') == std::string::npos) << quick;
  }
}

/// Writes pairs of awkward values side by side in one layout, each as the road for one field
/// writes it, and counts in `paired` the pairs that took the road for two.
template <std::size_t width, std::size_t decimals>
void expect_pairs_as_each_alone(std::mt19937_64& random, std::size_t checks, std::size_t& paired) {
  for (std::size_t i = 0; i < checks; ++i) {
    const double first = awkward_real(random, width, decimals);
    // Equal values in both places turn up in at least a quarter of the pairs.
    const double second = random() % 4 == 0 ? first : awkward_real(random, width, decimals);
    std::string alone(2 * width, ' ');
    const bool fit = put_real_field(std::span(alone).first(width), first, decimals) &&
                     put_real_field(std::span(alone).subspan(width), second, decimals);
    // Filled with a character that no field contains, so that a refused pair can be shown to have
    // left the text alone.
    std::string pair(2 * width, '#');
    const auto context = fmt::format("{:.17g} {:.17g} F{}.{}", first, second, width, decimals);
    // The road for two may refuse a pair that would fit, and its caller then writes each field
    // alone. It must never accept one that does not fit.
    if (usual_reals::put_usual_real_pair<width, decimals>(pair.data(), first, second)) {
      ++paired;
      ASSERT_TRUE(fit) << context;
      ASSERT_EQ(pair, alone) << context;
    } else {
      ASSERT_EQ(pair, std::string(2 * width, '#')) << context;
    }
  }
}

TEST(RecordFormat, WritesPairsOfRealsAsEachAlone) {
  std::mt19937_64 random(45);
  const std::size_t checks = number_checks() / 4;
  // The layouts of the coordinates, and the ends of the usual field: one place before the point
  // and eight, no decimals and seven.
  std::size_t paired = 0;
  expect_pairs_as_each_alone<11, 2>(random, checks, paired);
  expect_pairs_as_each_alone<10, 5>(random, checks, paired);
  expect_pairs_as_each_alone<9, 7>(random, checks, paired);
  expect_pairs_as_each_alone<16, 7>(random, checks, paired);
  expect_pairs_as_each_alone<8, 0>(random, checks, paired);
  expect_pairs_as_each_alone<9, 3>(random, checks, paired);
  // Without this the test would pass even if every pair were refused. By default there are six
  // layouts of 250000 pairs each, and more than 250000 of these 1.5 million must be accepted.
  EXPECT_GT(paired, checks);  // most values of every size but the largest go two at a time
}

/// Writes pairs of whole numbers side by side in fields of `width`, each as the road for one field
/// writes it: next to every power of ten, zero, the largest, and at random.
template <std::size_t width>
void expect_whole_pairs_as_each_alone(std::mt19937_64& random) {
  std::vector<std::uint32_t> values{0, std::numeric_limits<std::uint32_t>::max()};
  // After the last power the product wraps to 1410065408, which is well defined for unsigned
  // numbers and above the limit, so the loop ends.
  for (std::uint32_t power = 1; power <= 1'000'000'000; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  for (int i = 0; i < 20; ++i)
    values.push_back(static_cast<std::uint32_t>(random() >> (random() % 64)));
  for (const std::uint32_t first : values) {
    for (const std::uint32_t second : values) {
      std::string alone(2 * width, ' ');
      const bool fit = put_integer_field(std::span(alone).first(width), first) &&
                       put_integer_field(std::span(alone).subspan(width), second);
      std::string pair(2 * width, '#');
      const bool paired = usual_reals::put_whole_pair<width>(pair.data(), first, second);
      // Unlike the road for two reals, this one must accept exactly the pairs that fit, so a
      // refusal means that a number is too wide.
      ASSERT_EQ(paired, fit) << first << " " << second << " I" << width;
      ASSERT_EQ(pair, paired ? alone : std::string(2 * width, '#')) << first << " " << second;
    }
  }
}

TEST(RecordFormat, WritesPairsOfWholeNumbersAsEachAlone) {
  std::mt19937_64 random(46);
  expect_whole_pairs_as_each_alone<4>(random);
  expect_whole_pairs_as_each_alone<5>(random);
  expect_whole_pairs_as_each_alone<6>(random);
  expect_whole_pairs_as_each_alone<7>(random);
  expect_whole_pairs_as_each_alone<8>(random);
}

TEST(RecordFormat, ReadsRealsQuicklyAsTheSlowRoadDoes) {
  // Fields as they are written, and then with their characters changed at random.
  constexpr std::string_view alphabet = "0123456789.- +E*";
  std::mt19937_64 random(44);
  for (std::size_t i = 0, checks = number_checks(); i < checks; ++i) {
    const std::size_t width = 1 + random() % 20;
    const std::size_t decimals = random() % 8;
    std::string field(width, ' ');
    // The result is ignored on purpose: a field of stars is a useful input as well.
    std::ignore = put_real_field(field, awkward_real(random, width, decimals), decimals);
    for (auto changes = random() % 4; changes > 0; --changes)
      field[random() % width] = alphabet[random() % alphabet.size()];
    // Leading zeros, up to 11 of them, make the field longer without changing the value of a plain
    // number.
    if (random() % 8 == 0) field.insert(0, random() % 12, '0');
    // Now and then the assumed decimals differ from those written, which matters once a changed
    // character has removed the point.
    const std::size_t read_with = random() % 4 == 0 ? random() % 25 : decimals;
    const auto quick = read_real_field(field, read_with);
    const auto slow = read_real_field_slowly(field, read_with);
    ASSERT_EQ(quick.has_value(), slow.has_value()) << '"' << field << '"';
    if (quick) {
      // Comparing the bits also tells -0.0 from 0.0, which == would not.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*quick), std::bit_cast<std::uint64_t>(*slow))
          << '"' << field << "\" " << *quick << " " << *slow;
    }
  }
}

/// Reads pairs of fields, as written and then changed at random, in one layout, and holds each
/// pair against the road for one field.
template <std::size_t width, std::size_t decimals>
void expect_pairs_read_as_each_alone(std::mt19937_64& random, std::size_t checks) {
  constexpr std::string_view alphabet = "0123456789.- +E*";
  for (std::size_t i = 0; i < checks; ++i) {
    std::string fields(2 * width, ' ');
    for (std::size_t at : {std::size_t{0}, width}) {
      std::ignore = put_real_field(std::span(fields).subspan(at, width),
                                   awkward_real(random, width, decimals), decimals);
    }
    for (auto changes = random() % 3; changes > 0; --changes)
      fields[random() % fields.size()] = alphabet[random() % alphabet.size()];
    // Both fields must be readable alone for the pair to be accepted; one bad field refuses both.
    double first_alone = 0;
    double second_alone = 0;
    const bool alone =
        usual_reals::read_usual_real<width, decimals>(fields.data(), first_alone) &&
        usual_reals::read_usual_real<width, decimals>(fields.data() + width, second_alone);
    // 7 marks the outputs as untouched. A refused pair must leave both as they were, even if its
    // first field was readable, so that the caller can start over.
    double first = 7;
    double second = 7;
    const bool paired =
        usual_reals::read_usual_real_pair<width, decimals>(fields.data(), first, second);
    ASSERT_EQ(paired, alone) << '"' << fields << '"';
    if (!paired) {
      ASSERT_TRUE(first == 7 && second == 7) << '"' << fields << '"';
    } else {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(first), std::bit_cast<std::uint64_t>(first_alone))
          << '"' << fields << '"';
      ASSERT_EQ(std::bit_cast<std::uint64_t>(second), std::bit_cast<std::uint64_t>(second_alone))
          << '"' << fields << '"';
    }
  }
}

TEST(RecordFormat, ReadsPairsOfRealsAsEachAlone) {
  std::mt19937_64 random(46);
  const std::size_t checks = number_checks() / 4;
  // Each layout is instantiated on its own, because width and decimals are template arguments;
  // they range from one place before the point to eight.
  expect_pairs_read_as_each_alone<11, 2>(random, checks);
  expect_pairs_read_as_each_alone<10, 5>(random, checks);
  expect_pairs_read_as_each_alone<9, 1>(random, checks);
  expect_pairs_read_as_each_alone<16, 7>(random, checks);
  expect_pairs_read_as_each_alone<8, 6>(random, checks);
}

TEST(Units, TellTheEndFromABadRecord) {
  const test::TempWorkspace workspace;
  test::write_file("in", "  7 name\r\n  x\n 8");
  const auto unit = LUNGET(*open_file("IN", File::Mode::read));
  const RecordFormat format("(I3,1X,A6,F5.1)");
  std::int32_t number = 0;
  std::string name;
  double size = 1;
  // The record ends before the last field, which therefore reads as blank and gives 0, replacing
  // the 1. The carriage return does not become part of the name.
  EXPECT_EQ(read_record(*unit, format, number, name, size), File::Read::ok);
  EXPECT_EQ(std::tie(number, name, size), std::tuple(7, "name", 0.0));
  // The bad record is used up although it failed, so the next call goes on with " 8", which is
  // read even without a newline at its end.
  EXPECT_EQ(read_record(*unit, format, number), File::Read::failed);
  EXPECT_EQ(read_record(*unit, format, number), File::Read::ok);
  EXPECT_EQ(number, 8);
  EXPECT_EQ(read_record(*unit, format, number), File::Read::end);
  // A unit that was never opened is a failure, not an end, so a loop reading to the end cannot
  // mistake it for an empty file.
  EXPECT_EQ(read_record(Unit{99}, format, number), File::Read::failed);
}

TEST(Units, ReplaceAFileOnlyWhenCommitted) {
  const test::TempWorkspace workspace;
  test::write_file("Out", "old");
  // Without a commit, closing drops what was written and still succeeds. This case runs first, so
  // "old" is still there to be kept.
  for (const bool commit : {false, true}) {
    auto unit = LUNGET(*replace_file("out"));
    EXPECT_EQ(write_record(*unit, RecordFormat("(I2)"), 1), Status::ok);
    if (commit) {
      EXPECT_EQ(commit_unit(*unit), Status::ok);
    }
    EXPECT_EQ(unit.close(), Status::ok);
    // The snapshot covers the whole workspace, so it also shows that no temporary file is left and
    // that "out" took over the spelling "Out".
    EXPECT_EQ(test::snapshot(), (test::Snapshot{{"Out", commit ? " 1\n" : "old"}}));
  }
}

}  // namespace
}  // namespace zor
