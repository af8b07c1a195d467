// Libraries and managed databases as the macro functions and the form fields list, describe and
// date them, in the installation of library_fixture.h.
#include "ksl/functions/choices/library_choices.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coverages/drawing.h"
#include "fixture.h"
#include "harness/workspace.h"
#include "ksl/functions/answer_checks.h"
#include "ksl/functions/form_sources.h"
#include "library_fixture.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "workspace/library_description.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const auto& texts = text_items;

/// Sets a file's modification time, in milliseconds since the epoch.
void set_time(const std::string& path, long milliseconds) {
  // Splits into whole seconds and nanoseconds: 12345 becomes 12 s and 345000000 ns.
  const timespec when{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  // The call takes the access time and the modification time, in that order; both get the same
  // value.
  const std::array<timespec, 2> times{when, when};
  // A failed assertion leaves only this helper, and the calling test goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0) << path;
}

class LibraryChoices : public FunctionTest {
 protected:
  // The session, a member of the base class, exists before this body runs, so the installation is
  // made inside its workspace.
  LibraryChoices() { make_library_installation(); }
  // Environment variables outlast the test, so ZORHOME is removed here and later tests do not find
  // this installation.
  ~LibraryChoices() override { ::unsetenv("ZORHOME"); }

  static workspace::Description describe(std::int32_t code, std::vector<std::string_view> words,
                                         std::size_t maximum = workspace::longest_description) {
    // Takes at most six words. Unused places stay empty, and the count passed along separates a
    // word left out from one given as empty: with code 5 a missing word gives -1, with code 6 an
    // empty one gives 1.
    std::array<std::string_view, 6> all{};
    std::ranges::copy(words, all.begin());
    return workspace::QLDESC(code, static_cast<std::int32_t>(words.size()), all, maximum);
  }

  /// Every message of a line, and its value or "!" after a failure.
  static std::vector<std::string> told(std::string_view line) {
    // Unlike value_of, keeps all messages, for lines where a second one follows the first. The
    // capture has to exist before the line is evaluated.
    const MessageCapture capture;
    const auto value = ksl::substituted(line);
    auto all = capture.texts();
    all.push_back(value ? *value : "!");
    return all;
  }
};

TEST_F(LibraryChoices, ListsOfLibrariesTilesLayersAndDatabases) {
  // The tile numbers have a gap at 3, which the refusal of tile_3 further down relies on. A
  // feature class after -LAYER narrows the list to layers that have it.
  expect({
      {"[LISTFILE * -LIBRARY] [LISTFILE plain -TILE]", "plain tile_1,tile_2,tile_4"},
      {"[LISTFILE plain -LAYER] [LISTFILE plain -LAYER -POLYGON]", "parcels,roads parcels"},
      {"[LISTFILE * -QLDATABASE]", "db"},
  });
  // The name holds the database, the library and a pattern for the layer. Patterns ignore case:
  // "*s" finds all three layers, although their names are in capitals.
  const auto layers = ksl::FUNLAL("db.towns.*s", "", {ksl::kinds::managed_layer, 1});
  EXPECT_THAT(layers.names, ElementsAre("PARCELS", "ROADS", "WELLS"));
  EXPECT_THAT(ksl::FUNLAL("db.towns.w*", "", {ksl::kinds::managed_layer, 1}).names,
              ElementsAre("WELLS"));
  EXPECT_THAT(ksl::FUNLDB("db", "t*", {ksl::kinds::database_library, 1}).names,
              ElementsAre("TOWNS"));
}

TEST_F(LibraryChoices, ChoicesRefuseWhatTheyCannotOffer) {
  // Two messages come from one fault: first the reason, then the argument it was found at. That
  // argument is the option -TILE, not the library name.
  const auto refused = told("[GETLIBRARY -TILE nolib]");
  ASSERT_GE(refused.size(), 2U);
  EXPECT_EQ(refused[0], "Library does not exist");
  EXPECT_EQ(refused[1], "KSL ERROR - Argument  >> -TILE <<  invalid, function GETLIBRARY");
  // A surplus word is reported as invalid by name, while a missing library or database name is
  // reported as a wrong count. The last row has valid arguments and gets as far as the menu.
  expect({
      {"[GETLIBRARY -LAYER plain -BOGUS 'x']", invalid("-BOGUS", "GETLIBRARY")},
      {"[GETLIBRARY -TILE]", miscounted("GETLIBRARY")},
      {"[GETLIBRARY -BOOK]", invalid("-BOOK", "GETLIBRARY")},
      {"[GETLIBRARY -LIBRARY a b c]", invalid("c", "GETLIBRARY")},
      {"[GETDATABASE -QLCONNECT a b]", invalid("b", "GETDATABASE")},
      {"[GETDATABASE -LIBRARY]", miscounted("GETDATABASE")},
      {"[GETDATABASE -QLHVIEW bogus name prompt]", invalid("bogus", "GETDATABASE")},
      {"[GETLIBRARY -TILE plain]", "! Terminal type has not been set with the &TERMINAL directive"},
  });
  ksl::ObjectRequest tile{.name = "plain", .code = {ksl::kinds::tile, 1}};
  std::string answer = "Tile_4";
  // An accepted answer is replaced by the name as the list spells it.
  EXPECT_TRUE(ksl::FUNVLB(answer, tile));
  EXPECT_EQ(answer, "TILE_4");
  answer = "tile_3";
  EXPECT_FALSE(ksl::FUNVLB(answer, tile));
}

TEST_F(LibraryChoices, TheDatabaseDescribesItsLibrariesAndLayers) {
  // Pairs status with text, so that a failed comparison prints both.
  const auto answer = [](const workspace::Description& d) { return std::pair(d.status, d.answer); };
  // Code 4 matches a pattern against the library names; the unclosed bracket in the next check
  // makes it malformed, status 2.
  EXPECT_EQ(answer(describe(4, {"db.t*"})), std::pair(0, std::string("TOWNS")));
  EXPECT_EQ(describe(4, {"db.t["}).status, 2);
  EXPECT_EQ(answer(describe(6, {"DB.TOWNS"})), std::pair(0, std::string("PARCELS,ROADS,WELLS")));
  // Only whole names are returned. With room for 8 characters PARCELS fits with its 7, adding
  // ROADS would need 13, and -111 tells the caller that the list was cut.
  EXPECT_EQ(answer(describe(6, {"db.towns", "*s"}, 8)), std::pair(-111, std::string("PARCELS")));
  EXPECT_EQ(answer(describe(7, {"db.towns.parcels", "FEATURECLASSES"})),
            std::pair(0, std::string("POLYGON,ARC,POINT")));
  EXPECT_EQ(answer(describe(7, {"db.towns.roads", "featureclasses"})),
            std::pair(0, std::string("ARC,POINT")));
  // Status 1 is for a name that leads to no layer, 2 for a property that is not known.
  EXPECT_EQ(describe(7, {"db.towns", "FEATURECLASSES"}).status, 1);
  EXPECT_EQ(describe(7, {"db.towns.roads", "COLOUR"}).status, 2);
  // An owner that cannot be found is reported inside the answer and does not fail the call. The
  // leading 5 is the database number, which the coverages further down carry.
  EXPECT_EQ(answer(describe(3, {"db"})),
            std::pair(0, std::string("5,atlas,dbloc,owner not found")));
  EXPECT_EQ(answer(describe(2, {})), std::pair(0, std::string("DB")));
  EXPECT_EQ(answer(describe(5, {"db.towns", "PROJECTION"})), std::pair(0, std::string()));
  EXPECT_EQ(describe(5, {"db.towns", "SIZE"}).status, 2);
  // An unknown database fails here, but the question about access, code 10, answers NONE with
  // status 0.
  EXPECT_EQ(describe(5, {"mars.towns", "EXTENT"}).status, -17);
  EXPECT_EQ(answer(describe(10, {"db"})), std::pair(0, std::string("READ,WRITE")));
  EXPECT_EQ(answer(describe(10, {"mars"})), std::pair(0, std::string("NONE")));
  EXPECT_EQ(describe(5, {"db.towns"}).status, -1);
  EXPECT_EQ(describe(6, {""}).status, 1);
  EXPECT_EQ(describe(99, {}).status, -17);
  // A managed name is a database, a library and a layer; one leading point is dropped.
  EXPECT_EQ(workspace::managed_path(".DB.Towns.Parcels").path, "dbloc/towns/parcels");
  // Too few parts give -1; a complete name in an unknown database gives -2.
  EXPECT_EQ(workspace::managed_path("db.towns").status, -1);
  EXPECT_EQ(workspace::managed_path("mars.towns.parcels").status, -2);

  for (const char* place : {"dbloc/quillary/dabltabs/w1", "dbloc/maps/dabltabs/w2"}) {
    fs::create_directories(place);
  }
  // Created out of alphabetical order: the listing below returns the tables as they were made,
  // unsorted.
  make_table("dbloc/quillary/dabltabs/w1/ROADS.X", texts({"A"}));
  make_table("dbloc/quillary/dabltabs/w1/OWNERS", texts({"A"}));
  make_table("dbloc/maps/dabltabs/w2/RAILS", texts({"A"}));
  // Without a library after the database only quillary is searched, so RAILS does not appear until
  // maps is named.
  EXPECT_EQ(answer(describe(8, {"db"})), std::pair(0, std::string("ROADS.X,OWNERS")));
  EXPECT_EQ(answer(describe(8, {"db@maps"})), std::pair(0, std::string("RAILS")));
  EXPECT_EQ(answer(describe(8, {"db@quillary", "r*"})), std::pair(0, std::string("ROADS.X")));
  EXPECT_EQ(describe(8, {"mars"}).status, 1);
  {
    // A table list that cannot be read fails the listing, naming it, rather than leaving its
    // tables out.
    const std::string list = read_file("dbloc/quillary/dabltabs/w1/dabl/zor.dir");
    // One byte short is enough to make the list unreadable. The intact text stays in the variable
    // and is written back at the end of the block.
    write_file("dbloc/quillary/dabltabs/w1/dabl/zor.dir", list.substr(0, list.size() - 1));
    const MessageCapture damage;
    EXPECT_EQ(answer(describe(8, {"db"})), std::pair(-17, std::string()));
    EXPECT_THAT(damage.texts(), ElementsAre("dabl/zor.dir of the workspace cannot be read."));
    write_file("dbloc/quillary/dabltabs/w1/dabl/zor.dir", list);
  }

  // One capture spans both calls, hence the message appears twice. Each of them needs a live
  // connection, which the tests do not have.
  MessageCapture messages;
  EXPECT_EQ(describe(17, {"#", "", "ACTIVE"}).status, -1);
  EXPECT_EQ(describe(1, {}).status, -1);
  EXPECT_THAT(messages.texts(), ElementsAre("No Quillary database connection available.",
                                            "No Quillary database connection available."));
}

// A DABL table typed by its specification in a managed library comes back as that library's
// specification of it, which names it again; one that is not there is refused.
TEST_F(LibraryChoices, ATypedManagedTableComesBackAsItsSpecification) {
  // The typed name leaves out the workspace w1, so the check has to find the table inside the
  // library.
  fs::create_directories("dbloc/quillary/dabltabs/w1");
  make_table("dbloc/quillary/dabltabs/w1/OWNERS", texts({"A"}));
  const ksl::FileChoice tables{.code = {ksl::kinds::table, 1}};
  std::string answer = "db@Quillary@owners";
  ASSERT_TRUE(ksl::FUNVFL(answer, tables));
  // The answer is lowered in case and gains the dabl!zor! part, but still does not name w1.
  EXPECT_EQ(answer, "db@quillary@dabl!zor!owners");
  const TableName named = DABPTH(answer);
  // Resolving the rewritten answer must lead to the real directory below dbloc, or the
  // specification could not be used to open the table.
  EXPECT_EQ(named.directory, DABPTH("dbloc/quillary/dabltabs/w1!owners").directory);
  EXPECT_NE(DABEXF(named), TableExistence::none);
  answer = "db@quillary@nosuch";
  EXPECT_FALSE(ksl::FUNVFL(answer, tables));
}

TEST_F(LibraryChoices, AWorkspaceListsAllItsDatabaseCoverages) {
  fs::create_directories("many");
  for (int n = 1; n <= 130; ++n) {
    const auto cover = fmt::format("many/c{:03}", n);
    ASSERT_EQ(CCREAT(cover), Status::ok);
    // The state of this tolerance holds the number of the database a coverage belongs to. Coverage
    // 7 gets 6 and the others 5, the number of db.
    const auto number = static_cast<ToleranceState>(n == 7 ? 6 : 5);
    ASSERT_EQ(TOLSET(cover, std::array{Tolerance{ToleranceCode::generalize, number, 1.0}}),
              Status::ok);
  }
  // Has no such tolerance, so it counts as an ordinary coverage and must stay out of the list: 130
  // names, not 131.
  ASSERT_EQ(CCREAT("many/plain"), Status::ok);
  const auto all = describe(17, {"many"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(split(all.answer, ',').size(), 130U);
  // Naming db leaves out coverage 7, which carries another number, so 129 remain.
  const auto of_db = describe(17, {"many", "db", "ALL"});
  EXPECT_EQ(split(of_db.answer, ',').size(), 129U);
  EXPECT_EQ(of_db.answer.find("C007"), std::string::npos);
  // The status tells which word was wrong: 1 the workspace, 2 the database, 3 the selection.
  EXPECT_EQ(describe(17, {"nowhere"}).status, 1);
  EXPECT_EQ(describe(17, {"many", "mars"}).status, 2);
  EXPECT_EQ(describe(17, {"many", "db", "SOME"}).status, 3);
}

TEST_F(LibraryChoices, SourcesAreDatedByWhatTheyWereBuiltFrom) {
  for (const char* place : {"dbloc/quillary/dabltabs/w1", "dbloc/quillary/dabltabs/w2", "many"}) {
    fs::create_directories(place);
  }
  make_table("dbloc/quillary/dabltabs/w1/T", texts({"A"}));
  make_table("dbloc/quillary/dabltabs/w2/T", texts({"A"}));
  // A directory without a table list; it must not count in the mean below.
  fs::create_directories("dbloc/quillary/dabltabs/plain");
  // Set after the tables are made, because making a table writes this list and would change its
  // time again.
  set_time("dbloc/quillary/dabltabs/w1/dabl/zor.dir", 10);
  set_time("dbloc/quillary/dabltabs/w2/dabl/zor.dir", 21);
  // The date is the mean over the table lists, rounded: 10 and 21 give 15.5, hence 16. Counting
  // the third directory as 0 would give about 10.
  const auto mean = ksl::FUNDDB("db", ksl::kinds::database_table);
  EXPECT_EQ(std::pair(mean.status, mean.date), std::pair(0, 16));
  // The refusals are told apart: -3 for an unknown database, -4 for an unknown library in a known
  // one, -1 for a kind that has no date.
  EXPECT_EQ(ksl::FUNDDB("mars", ksl::kinds::database_table).status, -3);
  EXPECT_EQ(ksl::FUNDDB("db@nolib", ksl::kinds::database_table).status, -4);
  EXPECT_EQ(ksl::FUNDDB("x", ksl::kinds::connection).status, -1);

  // Tiles are dated by the file behind the library's index table, so its real path is looked up
  // first and its time set by hand.
  const auto index = DABLOC(DABPTH("plain/database/INDEX.PAT"));
  ASSERT_TRUE(index);
  set_time(*index, 12345);
  const auto tiles = ksl::FUNDLB("plain", ksl::kinds::tile);
  EXPECT_EQ(std::pair(tiles.status, tiles.date), std::pair(0, 12345));
  EXPECT_EQ(ksl::FUNDLB("nolib", ksl::kinds::tile).status, -3);
  // Left to the end, because the checks above work with the installation while its table of
  // libraries is still there.
  ASSERT_EQ(DABERS(DABPTH("tables/LIBRARIES")), Status::ok);
  MessageCapture messages;
  EXPECT_EQ(ksl::FUNDLB("", ksl::kinds::library).status, -2);
  EXPECT_THAT(messages.texts(), ElementsAre("Error accessing LIBRARIES"));
}

}  // namespace
}  // namespace zor::test
