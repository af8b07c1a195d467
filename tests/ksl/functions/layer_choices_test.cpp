// The arguments of [GETDEFLAYERS], [GETDATALAYER] and [GETLAYERCOLS], and the lists they offer of
// the layers defined in the process.
#include "ksl/functions/choices/layer_choices.h"

#include <gmock/gmock.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/shapefiles/shapefile_driver.h"
#include "fixture.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/host/form_lists.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::test {
namespace {

using namespace ksl;
using testing::ElementsAre;
using testing::IsEmpty;

// Layer definitions belong to the process and not to the macro session, so each test starts and
// ends the layer system itself; otherwise layers of one test would appear in the lists of the
// next.
class LayerChoices : public FunctionTest {
 protected:
  void SetUp() override {
    layers::register_layer_driver(layers::DatasourceKind::shapefile, layers::shapefile_driver());
    layers::LAYER_Init();
  }
  void TearDown() override { layers::LAYER_End(); }
};

// The rows that end in the terminal message are the accepted ones: their arguments passed the
// check, and the call failed only when it came to show a menu. The others stop earlier and name
// the argument or the count.
TEST_F(LayerChoices, ArgumentsAreAClassAndASource) {
  const std::string terminal = "! Terminal type has not been set with the &TERMINAL directive";
  expect({{"[GETDEFLAYERS -BOGUS]", invalid("-BOGUS", "GETDEFLAYERS")},
          {"[GETDEFLAYERS -ALL -ORACLE]", invalid("-ORACLE", "GETDEFLAYERS")},
          {"[GETDEFLAYERS a b c]", miscounted("GETDEFLAYERS")},
          {"[GETDEFLAYERS -POINT -RVX]", terminal},
          {"[GETDEFLAYERS # -SHAPE]", terminal},
          {"[GETLAYERCOLS x]", terminal},
          {"[GETDATALAYER db]", terminal},
          {"[GETDATALAYER]", miscounted("GETDATALAYER")}});
  const std::vector<std::string> words{"-poly", "-Shape"};
  const auto request = FUNALAYERS(Arguments(words));
  ASSERT_TRUE(request);
  // Both words are kept as typed, in their own case and with the hyphen.
  EXPECT_EQ(request->feature_class, "-poly");
  EXPECT_EQ(request->source, "-Shape");
  const std::vector<std::string> every{"-ALL"};
  // -ALL turns into an empty class, which FUNLLD below treats as no restriction.
  EXPECT_EQ(FUNALAYERS(Arguments(every))->feature_class, "");
}

TEST_F(LayerChoices, ListsHoldTheDefinedLayersAndTheirColumns) {
  // With no layers defined the lists are empty, which is not an error.
  EXPECT_THAT(FUNLLD("-POINT", "-RVX"), IsEmpty());
  EXPECT_THAT(FUNLLC("x"), IsEmpty());
  run_shapefile_script(
      "write({'base': 'pt', 'type': 1, 'shapes': [{'points': [[1, 2]]}],"
      " 'fields': [['NAME','C',10,0], ['CODE','N',6,0]], 'rows': [['Lake', 7]]})\n");
  using layers::DatasourceKind;
  // Both layers read the same shapefile, so the lists can differ only by the names given here.
  ASSERT_EQ(layers::LAYER_Define("Wells", DatasourceKind::shapefile, "pt", "", "point"), 0);
  ASSERT_EQ(layers::LAYER_Define("Pumps", DatasourceKind::shapefile, "pt", "", "point"), 0);
  // Wells comes before Pumps because FUNLLD keeps the order of definition; sorting is left to its
  // callers. Class and source both have to fit, and an empty one fits everything.
  EXPECT_THAT(FUNLLD("-POINT", "-SHAPE"), ElementsAre("Wells", "Pumps"));
  EXPECT_THAT(FUNLLD("", ""), ElementsAre("Wells", "Pumps"));
  EXPECT_THAT(FUNLLD("-POLYGON", ""), IsEmpty());
  EXPECT_THAT(FUNLLD("-POINT", "-RVX"), IsEmpty());
  // The layer is found whatever the case of its name, unlike in the check of typed names below.
  EXPECT_THAT(FUNLLC("pumps"), ElementsAre("NAME", "CODE"));
  // A typed name is taken when the list offers it.
  EXPECT_EQ(FUNVLD("-POINT", "-SHAPE", "Pumps "), 0);
  // A trailing blank was forgiven above, but a different case is not.
  EXPECT_EQ(FUNVLD("-POINT", "-SHAPE", "pumps"), -1);
  // Pumps exists, but it is a shapefile layer and so is not in the list for this source.
  EXPECT_EQ(FUNVLD("-POINT", "-RVX", "Pumps"), -1);
  // No database offers data layers.
  EXPECT_THAT(FUNLDL("db"), IsEmpty());
}

// A form's field of defined layers offers them sorted, as the function's own options ask by
// default, and in their order of definition after -NOSORT.
TEST_F(LayerChoices, AFieldsListOfDefinedLayersIsSortedUnlessAskedNot) {
  run_shapefile_script("write({'base': 'pt', 'type': 1, 'shapes': [{'points': [[1, 2]]}]})\n");
  // Defined out of alphabetical order, so that a sorted list can be told from one in order of
  // definition.
  for (const char* name : {"Wells", "Pumps", "Gauges"})
    ASSERT_EQ(layers::LAYER_Define(name, layers::DatasourceKind::shapefile, "pt", "", "point"), 0);
  // This code selects the list of defined layers; the options follow as one line of text.
  constexpr int defined_layers = -13;
  const struct {
    std::string line;
    std::vector<std::string> offered;
  } cases[] = {
      {"-POINT -SHAPE", {"Gauges", "Pumps", "Wells"}},
      {"-POINT -SHAPE -NOSORT", {"Wells", "Pumps", "Gauges"}},
      {"-NOSORT -SORT", {"Gauges", "Pumps", "Wells"}},
  };
  for (const auto& [line, offered] : cases) {
    // The entries go to the shared choice list and only a status is returned, so the list has to
    // be read before the next build replaces it.
    const SourceList built = build_form_list(defined_layers, line, 0, 0);
    EXPECT_EQ(built.status, 0) << line;
    EXPECT_THAT(choice_list(), testing::ElementsAreArray(offered)) << line;
  }
}

}  // namespace
}  // namespace zor::test
