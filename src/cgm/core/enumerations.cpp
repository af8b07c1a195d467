#include <algorithm>
#include <array>
#include <string_view>

#include "cgm/core/values.h"

namespace zor::cgm {
namespace {

struct EnumerationName {
  std::string_view name;
  int value;
};

// Groups of names whose values count up from `first`.
struct EnumerationGroup {
  int first;
  std::initializer_list<std::string_view> names;
};

// The clear-text enumeration names in table order. The first entry of a name wins, so the
// inheritance-filter names that repeat earlier ones never yield their own values.
const std::array<EnumerationGroup, 27> cgx_enumeration_names{{
    {0, {"INTEGER", "REAL"}},
    {0, {"ABSTRACT", "METRIC"}},
    {0, {"INDEXED", "DIRECT"}},
    {0, {"ABS", "SCALED"}},
    {0, {"OFF", "ON"}},
    {0, {"NOTFINAL", "FINAL"}},
    {0, {"INVIS", "VIS", "CLOSEINVIS", "CLOSEVIS"}},
    {0, {"PIE", "CHORD"}},
    {0, {"STRING", "CHAR", "STROKE"}},
    {0, {"NORMHORIZ", "LEFT", "CTR", "RIGHT", "CONTHORIZ"}},
    {0, {"NORMVERT", "TOP", "CAP", "HALF", "BASE", "BOTTOM", "CONTVERT"}},
    {0, {"HOLLOW", "SOLID", "PAT", "HATCH", "EMPTY"}},
    {0, {"INDIV", "BUNDLED"}},
    {0,
     {"LINETYPE", "LINEWIDTH", "LINECOLR", "MARKERTYPE", "MARKERSIZE", "MARKERCOLR",
      "TEXTFONTINDEX", "TEXTPREC", "CHAREXPAN", "CHARSPACE", "TEXTCOLR", "INTSTYLE", "FILLCOLR",
      "HATCHINDEX", "PATINDEX", "EDGETYPE", "EDGEWIDTH", "EDGECOLR"}},
    {511, {"ALL"}},
    {510, {"ALLLINE"}},
    {509, {"ALLMARKER"}},
    {508, {"ALLTEXT"}},
    {507, {"ALLFILL"}},
    {506, {"ALLEDGE"}},
    {0, {"NOACTION", "ACTION"}},
    {0, {"BASIC7BIT", "BASIC8BIT", "EXTD7BIT", "EXTD8BIT"}},
    {0, {"STD94", "STD96", "STD94MULTIBYTE", "STD96MULTIBYTE", "COMPLETECODE"}},
    {2, {"UP", "DOWN"}},
    {0,
     {"LINEINDEX",
      "LINETYPE",
      "LINEWDTH",
      "LINECOLR",
      "LINECLIPMODE",
      "MARKERINDEX",
      "MARKERYPE",
      "MARKERZ",
      "MARKEROLR",
      "MARKERLMOD",
      "TEXTINDEX",
      "TEXTFONTINDEX",
      "TEXTPREC",
      "CHAREXPAN",
      "CHARSPACE",
      "TEXTCOLR",
      "CHARHEIGHT",
      "CHARORI",
      "TEXTPATH",
      "TEXTALIGN",
      "FILLINDEX",
      "INTSTYLE",
      "FILLCOLR",
      "HATCHINDEX",
      "PATINDEX",
      "EDGEINDEX",
      "EDGETYPE",
      "EDGEWIDTH",
      "EDGECOLR",
      "EDGEVIS",
      "EDGECLIPMODE",
      "FILLREFPT",
      "PATSIZE",
      "AUXCOLR",
      "TRANSPARENCY",
      "LINEATTR",
      "MARKERATTR",
      "TEXPRESANDPLACEMATTR",
      "TEXTPLACEMANDORIATTR",
      "FILLATTR",
      "EDGEATTR",
      "PATATTR",
      "OUTPUTCTRL",
      "PICKID",
      "ALLATTRCTRL",
      "ALLINH",
      "LINETYPEASF",
      "LINEWIDTHASF",
      "LINECOLRASF",
      "MARKERTYPEASF",
      "MARKERSIZEASF",
      "MARKERCOLRASF",
      "TEXTFONTINDEXASF",
      "TEXTPRECASF",
      "CHAREXPANASF",
      "CHARSPACEASF",
      "TEXTCOLRASF",
      "INTSTYLEASF",
      "FILLCOLRASF",
      "HATCHINDEXASF",
      "PATINDEXASF",
      "EDGETYPEASF",
      "EDGEWIDTHASF",
      "EDGECOLRASF",
      "ALLLINE",
      "ALLMARKER",
      "ALLTEXT",
      "ALLFILL",
      "ALLEDGE",
      "ALL",
      "MITRELIMIT",
      "LINECAP",
      "LINEJOIN",
      "LINETYPECONT",
      "LINETYPEINITOFFSET",
      "TEXTSCORETYPE",
      "RESTRTEXTTYPE",
      "INTERPOLATEDINTERIOR",
      "EDGECAP",
      "EDGEJOIN",
      "EDGETYPECONT",
      "EDGETYPEINITOFFSET",
      "SYMBOLLIBINDEX",
      "SYMBOLCOLR",
      "SYMBOLSIZE",
      "SYMBOLORI",
      "SYMBOLATTR"}},
    {0, {"STLIST", "SEG"}},
    {0, {"NO", "YES"}},
}};

constexpr std::size_t enumeration_key_length = 28;
constexpr int text_path_id = 17;

}  // namespace

int cgx_enumeration_value(std::string_view name, int element_id) {
  const auto key = name.substr(0, enumeration_key_length);
  if (element_id == text_path_id && key == "RIGHT") return 0;
  for (const auto& group : cgx_enumeration_names) {
    const auto found = std::ranges::find(group.names, key);
    if (found != group.names.end())
      return group.first + static_cast<int>(found - group.names.begin());
  }
  return -1;
}

}  // namespace zor::cgm
