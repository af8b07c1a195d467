// Small tables written and read as rows of texts.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/vkfeat/tables/table.h"

namespace zor::test {

using Rows = std::vector<std::vector<std::string>>;

// Texts are matched to items by index, so a row must not have more texts than the table has items;
// with fewer, the remaining items keep what DABIBF put there. A failed assertion leaves only this
// function, and the caller carries on.
inline void append_rows(TableHandle table, const Rows& rows) {
  for (const auto& row : rows) {
    Record record = DABIBF(table);
    for (std::size_t i = 0; i < row.size(); ++i) {
      ASSERT_EQ(record.set(items_of(table)[i].descriptor(), row[i]), EncodeStatus::ok) << row[i];
    }
    // The count is read again for every row, so each lands right after the last.
    ASSERT_EQ(DABPUT(table, record_count(table) + 1, record), Status::ok);
  }
}

inline void make_table(std::string_view name, const std::vector<ItemDefinition>& items,
                       const Rows& rows = {}) {
  Table table = DABDEF(DABPTH(name), items);
  ASSERT_TRUE(table) << name;
  append_rows(*table, rows);
  // Closing here reports failed writes and lets the caller open the table again by name.
  ASSERT_EQ(table.close(), Status::ok);
}

/// A record that cannot be read gives an empty row.
inline Rows rows_of(std::string_view name) {
  const Table table = DABOPN(DABPTH(name));
  EXPECT_TRUE(table) << name;
  Rows rows;
  Record record = DABIBF(*table);
  for (int number = 1; number <= record_count(*table); ++number) {
    auto& row = rows.emplace_back();
    // The empty row is already in place, so row n - 1 stays record n.
    if (DABGET(*table, number, record) != ReadStatus::ok) continue;
    for (const ItemDefinition& definition : items_of(*table)) {
      const ItemDescriptor item = definition.descriptor();
      row.push_back(item.is_text() ? std::string(record.text(item))
                                   : fmt::format("{}", record.number(item)));
    }
  }
  return rows;
}

}  // namespace zor::test
