/*
 * Links an item of one table to the matching rows of another through named relates, and reads
 * related values from a record of the first table. It then takes the set of relates through a file
 * and an argument stream and expects it back whole. That set belongs to the process and not to a
 * table, so the second test starts with reliniC to empty it.
 */
#include "platform/vkfeat/tables/relates.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/streams.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using enum ItemType;
using testing::ElementsAre;

TEST(Relates, LeadThroughUnsortedTablesAndChains) {
  const TempWorkspace workspace;
  make_table("arcs", {{"ID", binary, 4}}, {{"5"}, {"6"}, {"7"}});
  make_table("join", {{"ARC", integer, 3}, {"CODE", character, 4}},
             {{"7", "b"}, {"5", "a"}, {"5", "b"}});
  make_table("codes", {{"CODE", character, 12}, {"NAME", character, 8}},
             {{"b", "Bridge"}, {"a", "Avenue"}});
  for (const Relate& relate :
       {Relate{"j", "!JOIN", "dabl", "id", "arc"}, Relate{"c", "codes", "DABL", "code", "code"},
        Relate{"mixed", "codes", "DABL", "id", "code"},
        Relate{"lost", "none", "DABL", "id", "id"}}) {
    ASSERT_EQ(relputC(relate), Status::ok);
  }
  const Table arcs = DABOPN(DABPTH("arcs"));
  // Code 1 is an item of the table itself, 3 one reached through a relate, 0 an item the related
  // table lacks and 4 an unknown relate. Code 5 stands for a relate that cannot be followed, here
  // because a binary item meets a character one or because the table is missing.
  for (const auto& [item, code] : std::map<std::string, int>{{"id", 1},
                                                             {"j//code", 3},
                                                             {"j//no", 0},
                                                             {"no//id", 4},
                                                             {"mixed//name", 5},
                                                             {"lost//id", 5}}) {
    EXPECT_EQ(DABEX2(*arcs, item).code(), code) << item;
  }

  const ItemDescriptor name = DABEX2(*arcs, "j//c//name").item;
  Record record = DABIBF(*arcs);
  const auto value_of = [&](int number) {
    EXPECT_EQ(DABGET(*arcs, number, record), ReadStatus::ok);
    return DABDEC(record, name);
  };
  // ID 5 matches two rows of the join table; the first, with code "a", leads to Avenue.
  EXPECT_EQ(value_of(1).text, "Avenue");
  EXPECT_EQ(value_of(2).status, DecodeStatus::no_value);
  EXPECT_EQ(value_of(3).text, "Bridge");
  // The row is added after the item was looked up, and record 2 finds it without a new lookup.
  append_rows(*DABOPN(DABPTH("join"), TableAccess::write), {{"6", "a"}});
  EXPECT_EQ(value_of(2).text, "Avenue");

  DABXTD(false);
  EXPECT_FALSE(DABEX2(*arcs, "j//code"));
  // The switch is not tied to a table, so it is put back for later tests.
  DABXTD(true);
}

TEST(Relates, TravelWholeInFilesAndArgumentStreams) {
  const TempWorkspace workspace;
  reliniC();
  const Relate relate{"R", "My Maps/t", "OTHER", "A", "B", "LINEAR", "RW", {3, -4}, "x = 'y'"};
  // Names ignore case, so the next call replaces this relate instead of adding a second one.
  ASSERT_EQ(relputC({"r", "replaced", "DABL", "A", "B"}), Status::ok);
  ASSERT_EQ(relputC(relate), Status::ok);
  EXPECT_EQ(relputC({"bad", "two\nlines", "DABL", "A", "B"}), Status::failed);
  ASSERT_EQ(relsavC("roads.rel"), Status::ok);
  SSETFIL("arguments");
  SCREAT();
  RELSND();
  ASSERT_EQ(SCLOSE(), Status::ok);

  reliniC();
  const std::string saved = read_file("roads.rel");
  // Every shorter beginning of the file, down to an empty one, must be refused and must leave no
  // relate behind.
  for (std::size_t size = 0; size < saved.size(); ++size) {
    write_file("cut.rel", saved.substr(0, size));
    EXPECT_EQ(relsetC("cut.rel"), Status::failed);
  }
  EXPECT_FALSE(relgetC("r"));
  ASSERT_EQ(relsetC("ROADS.REL"), Status::ok);
  EXPECT_EQ(relgetC("r"), relate);

  // Receiving replaces the whole set, so this relate must be gone afterwards.
  ASSERT_EQ(relputC({"dropped", "t", "DABL", "A", "B"}), Status::ok);
  ASSERT_EQ(SOPEN(), Status::ok);
  RELRCV();
  EXPECT_THAT(std::vector(all_relates().begin(), all_relates().end()), ElementsAre(relate));
}

}  // namespace
}  // namespace zor::test
