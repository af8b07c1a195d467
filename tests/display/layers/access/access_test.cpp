/*
 * Checks who may do what in a map library, and which alternate IDs a login may assume, against
 * real tables in a temporary workspace. The fixture writes the catalogue, the library and layer
 * levels and the ID list; the tests then call the access and ID functions and read the tables back
 * to see what was stored. Messages are held instead of shown, and reading them clears them, so the
 * order of the checks matters. The current ID outlives a single call and decides later scans, so
 * the fixture puts it back at the end.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/layers/libraries/access_rights.h"
#include "display/layers/libraries/access_tables.h"
#include "display/layers/libraries/library_ids.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/system.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::layers {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

using Rows = std::vector<std::vector<std::string>>;

/// A table of 32-character text items, each row a value per item.
void make_table(const TableName& name, const std::vector<std::string>& items, const Rows& rows) {
  // The library's directory does not exist until its first table is made.
  fs::create_directories(name.directory);
  std::vector<ItemDefinition> definitions;
  for (const auto& item : items)
    definitions.push_back({item, ItemType::character, 32, 32});
  auto table = DABDEF(name, definitions);
  ASSERT_TRUE(table) << name.directory << " " << name.name;
  for (const auto& row : rows) {
    // Each value is padded to 32 characters, so the joined text lines up with the items. Padding
    // does not cut, so a longer value would push the ones after it out of place.
    std::string bytes;
    for (const auto& value : row)
      bytes += fmt::format("{:32}", value);
    // Writing at one past the current count appends the row.
    ASSERT_EQ(DABPUT(*table, record_count(*table) + 1, bytes), Status::ok);
  }
  // The table is closed here because the code under test opens it again by name.
  ASSERT_EQ(table.close(), Status::ok);
}

/// The rows of a table as trimmed texts of its 32-character items, deleted rows left out.
Rows rows_of(const TableName& name) {
  // The table must exist, since its handle is used straight away.
  const auto table = DABOPN(name);
  Rows rows;
  Record row = DABIBF(*table);
  for (int number = 1; number <= record_count(*table); ++number) {
    // The row is added to the result only after a successful read, so a skipped record leaves no
    // empty entry.
    if (DABGET(*table, number, row) != ReadStatus::ok) continue;
    auto& values = rows.emplace_back();
    for (int at = 0; at + 32 <= static_cast<int>(row.size()); at += 32) {
      // The text is copied out of the record, whose buffer the next read fills again.
      values.emplace_back(trim(std::string_view(row).substr(at, 32)));
    }
  }
  return rows;
}

/// The library PLAIN of the catalogue, lying in "plain": ALICE manages it and everyone else may
/// look; SURVEY may not see its WELLS. This process's login may assume SURVEY, CAROL ADMINS.
class AccessRights : public testing::Test {
 protected:
  // ZORHOME is set before the catalogue's name is asked for, so that set-up and tests share the
  // workspace as their home.
  AccessRights() {
    ::setenv("ZORHOME", workspace.path().c_str(), 1);
    make_table({MLNAME("", "", LibraryPart::catalogue), "ZOR", "LIBRARIES"}, {"NAME", "LOCATION"},
               {{"PLAIN", location}});
    // The mixed case of the names and types is deliberate: the tests ask for "Alice" and "WELLS"
    // and must still find these records.
    make_table(access_table(location, "library.access"), {"USER", "TYPE"},
               {{"alice", "Manager"}, {"$REST", "look"}});
    make_table(access_table(location, "layer.access"), {"USER", "TYPE", "LAYER"},
               {{"SURVEY", "None", "wells"}});
    make_table(access_table(location, "library.ids"), {"ID", "LOGIN"},
               {{"SURVEY", login}, {"ADMINS", "CAROL"}});
    // Messages are held first and then cleared, so each test starts with none.
    MESOFF(MessageMode::held);
    MESCLR();
  }
  ~AccessRights() override {
    // An empty ID gives the process its own login back. Without this an ID assumed in one test
    // would still be in force in the next.
    static_cast<void>(LIDSET("", "", "", IdMessages::off));
    MESON();
    ::unsetenv("ZORHOME");
  }

  // Returns what was told since the last call and forgets it. A check for an empty text therefore
  // covers everything since then.
  [[nodiscard]] static std::string messages() {
    std::string text = MESLST();
    MESCLR();
    return text;
  }

  // The workspace must stay declared before the location, which is worked out from its path:
  // members are initialised in the order they are declared.
  const test::TempWorkspace workspace;
  const std::string location = (workspace.path() / "plain").string();
  // Kept in upper case, the form in which the current ID is compared with it.
  const std::string login = upper(chrusrC());
};

TEST_F(AccessRights, LevelsComeFromTheUsersRecordOrTheRest) {
  const auto level = [](std::string_view library, AccessScope scope, std::string_view layer,
                        std::string_view user) {
    // The status is checked for every query made through this helper, so a level of none below is
    // a real answer and not a failed lookup.
    const auto access = LACCHK(library, scope, layer, user);
    EXPECT_EQ(access.status, AccessStatus::ok) << user;
    return access.level;
  };
  EXPECT_EQ(level("PLAIN", AccessScope::library, "", "Alice"), AccessLevel::manager);
  // BOB has no record and gets the "$REST" level, look.
  EXPECT_EQ(level("plain", AccessScope::library, "", "BOB"), AccessLevel::look);
  EXPECT_EQ(level("PLAIN", AccessScope::layer, "WELLS", "bob"), AccessLevel::look);
  // SURVEY's own record for the layer gives none. For ROADS it has no record, so the library's
  // "$REST" level, look, applies.
  EXPECT_EQ(level("PLAIN", AccessScope::layer, "Wells", "SURVEY"), AccessLevel::none);
  EXPECT_EQ(level("PLAIN", AccessScope::layer, "ROADS", "SURVEY"), AccessLevel::look);
  EXPECT_EQ(LACCHK("nolib", AccessScope::library, "", "BOB").status, AccessStatus::no_library);

  // Without a "$REST" record a stranger has no level; a library Administrator has it on every
  // layer, even one that denies the user.
  ASSERT_EQ(DABERS(access_table(location, "library.access")), Status::ok);
  make_table(access_table(location, "library.access"), {"USER", "TYPE"},
             {{"SURVEY", "Administrator"}});
  EXPECT_EQ(level("PLAIN", AccessScope::library, "", "BOB"), AccessLevel::none);
  EXPECT_EQ(level("PLAIN", AccessScope::layer, "WELLS", "SURVEY"), AccessLevel::administrator);
  // Nothing was told in the whole test, so the unknown library above is reported by its status
  // alone.
  EXPECT_EQ(messages(), "");
}

TEST_F(AccessRights, BadTypesAndMissingTablesAreTold) {
  // The new record becomes the third, after alice and "$REST". The user is stored in upper case
  // and the level as "Look".
  ASSERT_EQ(LACGRT("PLAIN", AccessScope::library, "", AccessLevel::look, "EVE"), GrantStatus::ok);
  const auto table = access_table(location, "library.access");
  auto rows = rows_of(table);
  ASSERT_THAT(rows.back(), ElementsAre("EVE", "Look"));
  {
    // Record 2 is "$REST", overwritten in place with a type that does not exist. The table is
    // closed before the next check reads it.
    auto open = DABOPN(table, TableAccess::write);
    ASSERT_EQ(DABPUT(*open, 2, fmt::format("{:32}{:32}", "$REST", "Boss")), Status::ok);
    ASSERT_EQ(open.close(), Status::ok);
  }
  // EVE is answered from her own record, so the bad type does no harm to her; BOB depends on
  // "$REST" and meets it.
  EXPECT_EQ(LACCHK("PLAIN", AccessScope::library, "", "EVE").level, AccessLevel::look);
  EXPECT_EQ(LACCHK("PLAIN", AccessScope::library, "", "BOB").status, AccessStatus::bad_type);
  EXPECT_EQ(messages(), "Bad access type Boss found in library.access.");
  // This login has no record either, so the bad "$REST" type decides and the scan is refused.
  EXPECT_FALSE(scan_allowed("PLAIN", "WELLS"));
  static_cast<void>(messages());

  // Scans: the library's levels alone serve when it keeps no layer levels; a library without
  // levels is open to all, but one whose table is damaged to none.
  ASSERT_EQ(DABERS(table), Status::ok);
  make_table(table, {"USER", "TYPE"}, {{"$REST", "Look"}});
  ASSERT_EQ(DABERS(access_table(location, "layer.access")), Status::ok);
  // The status says that the layer table is missing, while the level still carries the library's
  // own look.
  EXPECT_EQ(LACCHK("PLAIN", AccessScope::layer, "WELLS", "").status, AccessStatus::no_layer_table);
  EXPECT_EQ(LACCHK("PLAIN", AccessScope::layer, "WELLS", "").level, AccessLevel::look);
  EXPECT_TRUE(scan_allowed("PLAIN", "WELLS"));
  // The file is still there but is no longer a table, which must refuse the scan; once it is
  // erased, the same scan is allowed.
  test::write_file(*DABLOC(table), "damaged");
  EXPECT_FALSE(scan_allowed(location, "WELLS"));
  ASSERT_EQ(DABERS(table), Status::ok);
  EXPECT_EQ(LACCHK("PLAIN", AccessScope::library, "", "").status, AccessStatus::no_library_table);
  EXPECT_TRUE(scan_allowed(location, "WELLS"));
}

TEST_F(AccessRights, GrantsRaiseAndRevocationsKeepAnAdministrator) {
  const auto levels = access_table(location, "library.access");
  EXPECT_EQ(LACGRT("PLAIN", AccessScope::library, "", AccessLevel::look, "alice"),
            GrantStatus::lower_than_present);
  EXPECT_EQ(messages(),
            "User alice already has Manager access; you must use REVOKE before granting lower "
            "access.");
  // The library does not exist either, yet the answer is about the level: that check comes first.
  EXPECT_EQ(LACGRT("nolib", AccessScope::layer, "WELLS", AccessLevel::administrator, "BOB"),
            GrantStatus::administrator_on_layer);
  EXPECT_EQ(messages(), "You can not assign Administrator access to a layer, only to a library.");

  // Raising a level replaces the record instead of adding one: "None" becomes "Browse", and the
  // layer takes the spelling of this call.
  EXPECT_EQ(LACGRT("PLAIN", AccessScope::layer, "Wells", AccessLevel::browse, "survey"),
            GrantStatus::ok);
  EXPECT_THAT(rows_of(access_table(location, "layer.access")),
              ElementsAre(ElementsAre("SURVEY", "Browse", "Wells")));
  ASSERT_EQ(LACGRT("PLAIN", AccessScope::library, "", AccessLevel::administrator, "dave"),
            GrantStatus::ok);
  const auto before = rows_of(levels);
  EXPECT_EQ(before.back(), (std::vector<std::string>{"DAVE", "Administrator"}));
  // alice is only a Manager, so DAVE is the one Administrator and stays. The comparison with the
  // earlier rows shows that a refusal changes nothing.
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::library, "", "DAVE"), RevokeStatus::sole_administrator);
  EXPECT_EQ(messages(), "You may not revoke access for the sole administrator.");
  EXPECT_EQ(rows_of(levels), before);
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::both, "", "DAVE"), RevokeStatus::sole_administrator);
  EXPECT_EQ(rows_of(levels), before);

  // With a second Administrator anywhere in the table the first may go.
  ASSERT_EQ(LACGRT("PLAIN", AccessScope::library, "", AccessLevel::administrator, "alice"),
            GrantStatus::ok);
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::library, "", "dave"), RevokeStatus::ok);
  // The first call removed the record, so the same call now finds none.
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::library, "", "dave"), RevokeStatus::no_record);
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::layer, "ROADS", "SURVEY"), RevokeStatus::no_record);
  // SURVEY has no record in the library table, only one for a layer. Removing that one is enough
  // for ok, and the empty layer name does not limit it to a layer.
  EXPECT_EQ(LACRVK("PLAIN", AccessScope::both, "", "SURVEY"), RevokeStatus::ok);
  EXPECT_THAT(rows_of(access_table(location, "layer.access")), testing::IsEmpty());
  // ALICE is in upper case because her grant rewrote the record; "$REST" was never touched and
  // keeps its spelling.
  EXPECT_THAT(rows_of(levels),
              ElementsAre(ElementsAre("ALICE", "Administrator"), ElementsAre("$REST", "look")));
}

TEST_F(AccessRights, OnlyAMemberTakesAnId) {
  EXPECT_EQ(LIDCUR(), login);
  // The library's table lists this login under SURVEY, so the ID is taken, and it is held in upper
  // case.
  ASSERT_EQ(LIDSET(location, "survey", "", IdMessages::on), IdStatus::ok);
  EXPECT_EQ(LIDCUR(), "SURVEY");
  // Scans go by the current ID: SURVEY has none on WELLS, and on ROADS it falls back to look.
  EXPECT_FALSE(scan_allowed("PLAIN", "WELLS"));
  EXPECT_TRUE(scan_allowed("PLAIN", "ROADS"));

  EXPECT_EQ(LIDSET(location, "ADMINS", "", IdMessages::on), IdStatus::not_member);
  EXPECT_EQ(messages(), "You are not a member of ADMINS.");
  // A login that is passed in is named in the message as it was typed; with an empty one the
  // message says "You".
  EXPECT_EQ(LIDSET(location, "ADMINS", "dave", IdMessages::on), IdStatus::not_member);
  EXPECT_EQ(messages(), "dave is not a member of ADMINS.");
  // An ID nobody has gives the same status as a failed membership, so only the message tells them
  // apart.
  EXPECT_EQ(LIDSET(location, "NOBODY", "", IdMessages::on), IdStatus::not_member);
  EXPECT_EQ(messages(), "NOBODY not found.");
  // Naming a member's login answers the membership but does not give the caller the ID.
  EXPECT_EQ(LIDSET(location, "ADMINS", "carol", IdMessages::on), IdStatus::ok);
  EXPECT_EQ(LIDCUR(), "SURVEY");
  EXPECT_EQ(LIDSET(location + "/none", "SURVEY", "", IdMessages::on), IdStatus::not_opened);
  EXPECT_EQ(messages(), "Unable to open LIBRARY.IDS");

  // The ID in use cannot be deleted, and the comparison ignores case.
  EXPECT_EQ(LIDDEL(location, "Survey"), IdDeleteStatus::current);
  EXPECT_EQ(messages(), "You can't drop the currently set ID!");
  ASSERT_EQ(LIDSET(location, "", "", IdMessages::on), IdStatus::ok);
  EXPECT_EQ(LIDCUR(), login);
}

TEST_F(AccessRights, TheGlobalTableIsReadAfterTheLibrarys) {
  make_table(global_id_table(), {"ID", "LOGIN"}, {{"ADMINS", login}, {"GUESTS", "CAROL"}});
  // CAROL is already listed under ADMINS in the library's table, and adding her again answers
  // not_member. The same happens below for GUESTS, where her entry is in the global table.
  ASSERT_EQ(LIDADD(location, "admins", "carol"), IdStatus::not_member);
  ASSERT_EQ(LIDADD(location, "guests", "bob"), IdStatus::ok);
  ASSERT_EQ(LIDADD(location, "guests", "carol"), IdStatus::not_member);
  // The library's IDs come first, in table order, and ADMINS, which stands in both tables, is
  // listed once.
  EXPECT_EQ(LIDALL(location, 10).names, (std::vector<std::string>{"SURVEY", "ADMINS", "GUESTS"}));
  const auto guests = LIDLGN(location, "Guests", 10);
  EXPECT_EQ(guests.names, (std::vector<std::string>{"BOB", "CAROL"}));
  // With a limit of 2 the first two names are still returned, and the status says that there were
  // more.
  const auto cut = LIDALL(location, 2);
  EXPECT_EQ(std::pair(cut.status, cut.names),
            std::pair(IdListStatus::truncated, std::vector<std::string>{"SURVEY", "ADMINS"}));

  // The library lists only CAROL under ADMINS, so this login gets the ID through the global table.
  ASSERT_EQ(LIDSET(location, "ADMINS", "", IdMessages::on), IdStatus::ok);
  // The empty login stands for this process's own. Its entry is only in the global table, so
  // nothing is dropped and the ID stays in force.
  EXPECT_EQ(LIDDRP(location, "ADMINS", ""), IdStatus::in_global);
  EXPECT_EQ(messages(), "Entry in master LIBRARY.IDS table - not dropped.");
  EXPECT_EQ(LIDCUR(), "ADMINS");
  EXPECT_EQ(LIDDRP(location, "GUESTS", "BOB"), IdStatus::ok);
  EXPECT_EQ(LIDDRP(location, "GUESTS", "BOB"), IdStatus::not_member);
  EXPECT_EQ(messages(), "BOB is not a member of GUESTS.");
  EXPECT_EQ(LIDCUR(), "ADMINS");

  ASSERT_EQ(LIDSET(location, "", "", IdMessages::on), IdStatus::ok);
  // BOB's entry is already gone and only the global one is left. The call still answers ok, and
  // the message points to what remains.
  EXPECT_EQ(LIDDEL(location, "guests"), IdDeleteStatus::ok);
  EXPECT_EQ(messages(), "Entries for GUESTS are still present in the Global LIBRARY.IDS table.");
  EXPECT_EQ(LIDDEL(location, "NOBODY"), IdDeleteStatus::not_found);
  EXPECT_EQ(messages(), "Alternate ID NOBODY not found!");
  EXPECT_THAT(rows_of(access_table(location, "library.ids")),
              ElementsAre(ElementsAre("SURVEY", login), ElementsAre("ADMINS", "CAROL")));
}

TEST_F(AccessRights, ListingsAreSortedInColumns) {
  Rows rows;
  // The IDs are written from ID500 down to ID000, so a sorted listing cannot come from the table's
  // order. That makes 501 different names, one over the limit, and the last one met, ID000, is
  // left out.
  for (int n = 0; n < 501; ++n)
    rows.push_back({fmt::format("ID{:03}", 500 - n), "X"});
  rows.push_back({"ID000", "Y"});
  ASSERT_EQ(DABERS(access_table(location, "library.ids")), Status::ok);
  make_table(access_table(location, "library.ids"), {"ID", "LOGIN"}, rows);
  testing::internal::CaptureStdout();
  // The names go to standard output and the warning goes to the held messages. A cut listing still
  // answers ok.
  EXPECT_EQ(LIDLST(location, ""), IdListStatus::ok);
  const auto lines = test::lines_of(testing::internal::GetCapturedStdout());
  EXPECT_EQ(messages(), "More than 500 entries, listing truncated.");
  // Widths of 7 give 11 names a line: the 500 names first met, ID500 down to ID001, sorted.
  ASSERT_EQ(lines.size(), 46U);
  EXPECT_EQ(lines.front(),
            "ID001  ID002  ID003  ID004  ID005  ID006  ID007  ID008  ID009  ID010  ID011");
  EXPECT_EQ(lines.back(), "ID496  ID497  ID498  ID499  ID500");

  testing::internal::CaptureStdout();
  // Given an ID, the listing shows its logins instead. ID000 is found although the listing of
  // names stopped before it.
  EXPECT_EQ(LIDLST(location, "id000"), IdListStatus::ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "X  Y\n");
}

}  // namespace
}  // namespace zor::layers
