// The selections of the layer server: the ids that a caller's where-clause picks from a layer's
// attribute table, and spatial searches through the R*Tree of envelopes with the relation test
// of the layer interface for every search method but the envelope.
//
// A where-clause is only ever a condition: it is prepared inside one select of the layer's
// attribute table, may read nothing else, and answers -42 when it leaves a statement behind or
// does not prepare.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "host/layerserver/sqlite.h"
#include "platform/server_client/records.h"

namespace zor::layerserver {

struct SearchFilter {
  ServerFeature feature;
  std::int32_t method = 0;
  bool include = true;
};

/// What a search is asked: the envelope or the shape it selects by, and the filters it keeps.
struct SearchSetup {
  std::optional<SystemEnvelope> envelope;
  std::optional<ServerFeature> feature;
  std::vector<SearchFilter> filters;
};

using Ids = std::vector<std::int32_t>;

/// The ids, ascending, that `where` selects from the attribute table of `layer` (every feature
/// for an empty clause); or a server code.
[[nodiscard]] std::variant<Ids, std::int32_t> query_ids(Database& database, std::int32_t layer,
                                                        bool has_attributes,
                                                        std::string_view where);

/// The ids, ascending, of the features of `layer` that the search method and `setup` select and
/// `where` keeps; or a server code (-30 for a method outside 0 to 15).
[[nodiscard]] std::variant<Ids, std::int32_t> search_ids(Database& database, std::int32_t layer,
                                                         bool has_attributes, std::int32_t method,
                                                         std::string_view where,
                                                         const SearchSetup& setup);

/// The polygon around `source` at `distance` system units; -29 for points and donuts.
[[nodiscard]] std::variant<ServerFeature, std::int32_t> buffer_feature(const ServerFeature& source,
                                                                       double distance);

}  // namespace zor::layerserver
