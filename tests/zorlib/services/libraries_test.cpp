#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "zorlib/arguments/registration.h"
#include "zorlib/files/formatted_files.h"
#include "zorlib/files/workspaces.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/table_specification.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using test::write_file;
using testing::ElementsAre;

/// The workspace is the installation too. It defines the database "world", which lies in "db".
class Libraries : public testing::Test {
 protected:
  Libraries() {
    ::setenv("ZORHOME", workspace.path().c_str(), 1);
    write_file("quillary/world", "LOC db\nN atlas\nD 5\n");
  }
  ~Libraries() override {
    ::unsetenv("ZORHOME");
    tabspec_removeC("", "");
  }

  /// A table of two text items: NAME and `second`.
  static void make_table(const std::string& directory, const char* name, const char* second,
                         std::vector<std::pair<const char*, const char*>> rows = {}) {
    fs::create_directories(directory);
    const std::vector<ItemDefinition> items{{"NAME", ItemType::character, 32, 32},
                                            {second, ItemType::character, 32, 32}};
    auto table = DABDEF(DABPTH(directory + "/" + name), items);
    for (const auto& [first, other] : rows) {
      ASSERT_EQ(DABPUT(*table, record_count(*table) + 1, fmt::format("{:32}{:32}", first, other)),
                Status::ok);
    }
    ASSERT_TRUE(table && table.close() == Status::ok);
  }

  const test::TempWorkspace workspace;
};

TEST_F(Libraries, DefinitionsAreCheckedLineByLine) {
  const auto with = [](const std::string& lines) {
    write_file("quillary/a",
               "# note\n/* note\nlocation \\maps\\old atlas \t\n   \nnode n\n" + lines);
    return qldef_readC("a");
  };
  const auto definition = with("D 0\nDATABASE# 5\nC e\nT -3\nUSER\n").value();
  EXPECT_EQ(std::tie(definition.location, definition.number, definition.character_set,
                     definition.timeout),
            std::tuple("/maps/old atlas", 5, QlDefinition::CharacterSet::extended, -3));
  for (const char* lines : {"", "D 0", "D 65536", "D 5\nD 5", "D 5\nLOC \\maps", "D 5\nC LOC",
                            "D 5\nC", "D 5\nPOSIX x", "D 5\nTIMEOUT", "D 5\nNODES x"}) {
    EXPECT_FALSE(with(lines)) << lines;
  }
  // Bytes that no path or host name holds are damage, which would cut the path where they stand.
  for (const std::string_view damaged : {std::string_view("LOC db\0x\nN atlas\nD 5\n", 21),
                                         std::string_view("LOC db\nN at\x01las\nD 5\n", 21)}) {
    write_file("quillary/cut", std::string(damaged));
    EXPECT_FALSE(qldef_readC("cut")) << damaged.substr(0, 9);
  }
  write_file("quillary/long", "LOC db\nD 5\nN " + std::string(66, 'n'));
  EXPECT_FALSE(qldef_readC("long") || qldef_readC("../quillary/world"));
}

TEST_F(Libraries, NamesStayInsideTheirDatabase) {
  EXPECT_EQ(*QLJOIN(".WORLD.Europe"), "db/europe");
  EXPECT_EQ(QLJOIN("mars.europe").error(), QlJoinStatus::no_database);
  for (const char* text : {"world", "world...", "world.../x", "world./etc", "world.a\\b"}) {
    EXPECT_EQ(QLJOIN(text).error(), QlJoinStatus::bad_name) << text;
  }
}

TEST_F(Libraries, SpecificationsAreCompletedFromTheList) {
  const auto parsed = [](const std::string& text) -> std::string {
    const auto spec = tabspec_parseC(text);
    return spec ? fmt::format("{}|{}|{}|{}|{}", spec->home.database, spec->home.library,
                              spec->table.directory, spec->table.user, spec->table.name)
                : "";
  };
  ASSERT_EQ(tabspec_addC("world", "europe"), Status::ok);
  ASSERT_EQ(tabspec_addC("WORLD", "Europe"), Status::ok);
  for (const auto& [text, parts] : std::initializer_list<std::pair<std::string, const char*>>{
           {"@t", "WORLD||DABL|zor|T"},
           {"@@t", "WORLD|EUROPE|DABL|zor|T"},
           {"asia@d:Me:t", "WORLD|ASIA|D|Me|T"},
           {"a@@!!t!u", "A||DABL|zor|T!U"},
           {"t", ""},
           {"a@b@c@t", ""},
           {"a@b@", ""},
           {"a@b@d!t", ""},
           {"a@b@d:e!t", ""},
           {"a@..@t", ""},
           {"a/b@c@t", ""},
           {"a@b@../d!e!t", ""},
           {"a@b@" + std::string(252, 't'), ""}}) {
    EXPECT_EQ(parsed(text), parts) << text;
  }
  EXPECT_EQ(tabspec_joinC({}, {"/x/dabl", "", "t"}), "WORLD@EUROPE@dabl!zor!T");

  ASSERT_EQ(tabspec_addC("world", "asia"), Status::ok);
  EXPECT_EQ(parsed("@t"), "");
  EXPECT_FALSE(tabspec_findC(LibrarySearch::by_database, "world"));
  tabspec_removeC("", "EUROPE");
  EXPECT_EQ(tabspec_findC(LibrarySearch::by_database, "world"), (ManagedLibrary{"WORLD", "ASIA"}));
}

TEST_F(Libraries, TablesAreFoundInTheirSubdirectoryThroughTheFeatureLibrary) {
  make_table("db/europe/dabltabs/2", "CODES", "TEXT");
  REGBAS();
  EXPECT_TRUE(DABOPN(DABPTH("world@EUROPE@codes")));
  EXPECT_EQ(tabspec_splitC("world@europe@codes").value().subdirectory, "2");
  EXPECT_EQ(tabspec_splitC("world@europe@new").value().table.directory,
            WRKGET() + "/db/europe/dabltabs/1/dabl");
  EXPECT_FALSE(tabspec_splitC("world@asia@codes") || tabspec_splitC("mars@europe@codes"));
}

TEST_F(Libraries, TheCatalogueAndTheLayersAreRead) {
  const MessageCapture messages;
  EXPECT_EQ(LDREAD("europe").error(), CatalogueStatus::no_catalogue);
  make_table("tables", "LIBRARIES", "LOCATION", {{"Asia", "x"}, {"Europe", "lib"}});
  EXPECT_EQ(*LDREAD("EUROPE"), "lib");
  EXPECT_EQ(LDREAD("mars").error(), CatalogueStatus::no_library);

  make_table("lib/database", "LAYERS", "COVERAGE",
             {{"RIVERS", "wet"}, {"SOILS", "s"}, {"Roads_of_the_whole_land", "RD"}, {"LAST", "l"}});
  ASSERT_EQ(CCREAT("lib/rd"), Status::ok);
  ASSERT_TRUE(ARCWT(*ARCCRE("lib/rd"), Arc{.points = {{0, 0}, {1, 1}}}));
  ASSERT_EQ(DABCAT("lib/rd", FeatureClass::arc).close(), Status::ok);
  std::vector<std::string> names{"roads_of_the_whole_world", "rivers"};
  names.resize(500, "other");
  names.emplace_back("last");

  auto scan = MLLSTA("lib", names).value();
  std::vector<std::string> found;
  while (const auto layer = MLLNXT(scan))
    found.push_back(layer->coverage + std::to_string(layer->classes));
  EXPECT_THAT(found, ElementsAre("wet0", "RD2"));
  EXPECT_FALSE(MLLNXT(scan) || MLLSTA("missing", names));
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to open LIBRARIES for reading.",
                                            "501 layers exceeds the allowed maximum of 500",
                                            "Only the first 500 will be processed"));
}

// A catalogue's LOCATION and a layer's COVERAGE become paths: a control byte in either is
// damage, which would cut the path there and name another directory.
TEST_F(Libraries, ACatalogueOrLayerPathHoldingAControlByteIsDamage) {
  make_table("tables", "LIBRARIES", "LOCATION", {{"Europe", "li\x01b"}});
  EXPECT_THROW(static_cast<void>(LDREAD("EUROPE")), CommandAborted);
  make_table("lib/database", "LAYERS", "COVERAGE",
             {{"RIVERS",
               "w\x7f"
               "et"}});
  const std::vector<std::string> names{"rivers"};
  auto scan = MLLSTA("lib", names).value();
  MessageCapture messages;
  EXPECT_THROW(static_cast<void>(MLLNXT(scan)), CommandAborted);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to read layers."));
}

TEST_F(Libraries, TheClassesOfALayerAreSummedAsStored) {
  using enum FeatureClass;
  const auto add_class = [](const std::string& cover, FeatureClass feature_class) {
    const bool made = feature_class == point ? LABCRE(cover).close() == Status::ok
                      : feature_class == arc
                          ? bool(ARCWT(*ARCCRE(cover), Arc{.points = {{0, 0}, {1, 1}}}))
                          : bool(PALCRE(cover));
    return made && DABCAT(cover, feature_class).close() == Status::ok;
  };
  // Points that label polygons carry no table of their own, so 1 and 3 never come together.
  const std::vector<std::pair<std::vector<FeatureClass>, int>> cases{
      {{}, 0}, {{arc}, 2}, {{point}, 3}, {{point, arc}, 5}, {{polygon}, 1}, {{arc, polygon}, 4}};
  std::vector<std::string> names;
  std::vector<std::string> covers;
  std::vector<std::string> expected;
  fs::create_directories("lib");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    names.push_back(fmt::format("L{}", i));
    covers.push_back(fmt::format("c{}", i));
    expected.push_back(fmt::format("c{}:{}", i, cases[i].second));
    ASSERT_EQ(CCREAT("lib/" + covers[i]), Status::ok);
    for (const auto feature_class : cases[i].first)
      ASSERT_TRUE(add_class("lib/" + covers[i], feature_class));
  }
  std::vector<std::pair<const char*, const char*>> rows;
  for (std::size_t i = 0; i < names.size(); ++i)
    rows.emplace_back(names[i].c_str(), covers[i].c_str());
  make_table("lib/database", "LAYERS", "COVERAGE", rows);

  auto scan = MLLSTA("lib", names).value();
  std::vector<std::string> found;
  while (const auto layer = MLLNXT(scan))
    found.push_back(fmt::format("{}:{}", layer->coverage, layer->classes));
  EXPECT_EQ(found, expected);
}

TEST(Workspaces, AreMadeOnceAndOnlyTheyAreDeleted) {
  const test::TempWorkspace workspace;
  write_file("Plain/data", "1");
  EXPECT_EQ(WRKDEL("plain"), Status::failed);
  EXPECT_EQ(WRKCRE("plain"), Status::ok);
  EXPECT_EQ(WRKCRE("PLAIN"), Status::failed);
  EXPECT_EQ(WRKCRE("New"), Status::ok);
  EXPECT_EQ(WRKCRE("missing/new"), Status::failed);
  EXPECT_THAT(test::names_in("Plain"), ElementsAre("dabl", "data"));
  EXPECT_EQ(WRKDEL("plain"), Status::ok);
  EXPECT_THAT(test::names_in(), ElementsAre("New"));
}

TEST(Workspaces, ListTheirCoveragesInPiecesFromACursor) {
  const test::TempWorkspace workspace;
  ASSERT_EQ(WRKCRE("w"), Status::ok);
  for (const char* cover : {"w/d", "w/b", "w/a"})
    ASSERT_EQ(CCREAT(cover), Status::ok);
  write_file("w/c/data", "1");  // a directory that is no coverage
  write_file("w/e", "1");
  int cursor = 1;
  std::vector<std::string> names;
  for (auto piece = WRKCOV("w", 2, cursor); piece && !piece->empty();
       piece = WRKCOV("w", 2, cursor)) {
    EXPECT_LE(piece->size(), 2u);
    names.insert(names.end(), piece->begin(), piece->end());
  }
  EXPECT_THAT(names, ElementsAre("a", "b", "d"));
  EXPECT_EQ(WRKCOV("w/c", 2, cursor).error(), CoverageListing::not_a_workspace);
  EXPECT_EQ(WRKSET("w"), WorkspaceChange::ok);
  EXPECT_EQ(WRKSET("c"), WorkspaceChange::plain_directory);
  EXPECT_EQ(WRKSET("none"), WorkspaceChange::failed);
}

TEST(FormattedFiles, AppendAfterTheLastRecordOfAFileThatExists) {
  const test::TempWorkspace workspace;
  write_file("two", "a\nb");
  write_file("empty", "");
  std::filesystem::create_directory("dir");
  for (const char* name : {"two", "empty"}) {
    auto unit = AAPPEN(name);
    ASSERT_TRUE(unit) << name;
    ASSERT_EQ(write_record(*unit, "c"), Status::ok);
    ASSERT_EQ(ACLOSE(unit), Status::ok);
  }
  EXPECT_EQ(test::read_file("two"), "a\nb\nc\n");
  EXPECT_EQ(test::read_file("empty"), "c\n");
  EXPECT_FALSE(AAPPEN("none"));
  EXPECT_FALSE(AAPPEN("dir"));
  EXPECT_FALSE(std::filesystem::exists("none"));
}

}  // namespace
}  // namespace zor
