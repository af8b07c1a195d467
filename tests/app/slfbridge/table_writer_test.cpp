#include "app/slfbridge/import/table_writer.h"

#include <array>
#include <limits>

#include <gmock/gmock.h>

#include "harness/workspace.h"

namespace zor::slf {
namespace {

TEST(TableWriter, StoresEveryNumberAsTheTableLibraryEncodesIt) {
  const test::TempWorkspace workspace;
  const std::vector<ItemDefinition> items = {
      {"B4", ItemType::binary, 4, 5},       {"B2", ItemType::binary, 2, 5},
      {"F4", ItemType::floating, 4, 12, 3}, {"F8", ItemType::floating, 8, 18, 5},
      {"I5", ItemType::integer, 5, 5},      {"N8", ItemType::numeric, 8, 8, 2},
      {"D8", ItemType::date, 8, 8},         {"C6", ItemType::character, 6, 6},
  };
  TableWriter table = create_dabl_file(DABPTH("numbers"), items);
  Record expected = table.row();
  const Record& want = expected;
  // Whole and fractional values, halves, both signs, the edges of the binary widths and values
  // beyond them, and one too large for any field of digits.
  constexpr std::array<double, 12> values = {
      0,      7,       -12,           2.5,           -2.5, 0.125,
      32'767, -32'769, 2'147'483'647, 2'147'483'648, 1e20, std::numeric_limits<double>::infinity()};
  for (const double value : values) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ItemDescriptor item = items_of(table.handle())[i].descriptor();
      const bool fits = DABENC(expected, item, value) == EncodeStatus::ok;
      EXPECT_EQ(table.set(i, value), fits) << items[i].name << " " << value;
      EXPECT_EQ(table.row().bytes(), want.bytes()) << items[i].name << " " << value;
    }
  }
  // Whole numbers given as integers go in as the same doubles would.
  EXPECT_TRUE(table.set(0, std::int32_t{-40'000}));
  EXPECT_EQ(DABENC(expected, items_of(table.handle())[0].descriptor(), -40'000.0),
            EncodeStatus::ok);
  EXPECT_EQ(table.row().bytes(), want.bytes());
  table.close();
}

}  // namespace
}  // namespace zor::slf
