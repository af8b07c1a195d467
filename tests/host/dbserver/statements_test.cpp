// What the stand-in server makes of the statements it is sent.
#include "host/dbserver/statements.h"

#include <gtest/gtest.h>

namespace zor::dbserver {
namespace {

// The table of a cursor for update is the one that its rows are changed in, so a quoted name is
// taken whole, whatever quotes, semicolons and blanks it holds.
TEST(Statements, TakeTheTableNameWhole) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(select * from "a""b" for update of x)", R"(a"b)"},
      {R"(select * from "a""" for update of x)", R"(a")"},
      {R"(select * from """b" where x = 1 for update of x)", R"("b)"},
      {R"(select * from "t;drop table a" for update of x)", "t;drop table a"},
      {R"(select * from "my parcels" where CODE = ?CODE for update of x)", "my parcels"},
      {R"(select * from   parcels for update of x)", "parcels"},
      {R"(insert into "a""b" (x) values (1))", R"(a"b)"},
      {R"(select * from "open)", "open"},
  };
  for (const auto& [text, table] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(classify(text).table, table);
  }
  const Statement keyed = classify(R"(select * from "a""b" for update of x, "y")");
  EXPECT_TRUE(keyed.updatable);
  EXPECT_EQ(keyed.sql, R"(select *, rowid from "a""b")");
}

}  // namespace
}  // namespace zor::dbserver
