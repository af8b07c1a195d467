// Server layers against the stand-in layer server: a dataset of the test's own on the shared
// server (or on a server the test starts), the socket client installed, the driver registered
// and connected; coverages made by the converters; Python's sqlite3 and shapely as judges.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/server/server_driver.h"
#include "harness/workspace.h"
#include "host/layerserver/harness/layer_server.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::layers::test {

using zor::test::LayerServer;

class ServerLayers : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Connects to a fresh dataset of `server` (the shared one when none is given).
  void connect(const LayerServer& server);
  /// A new layer of the class, numbered by the driver, defined as `name` under the same name.
  std::int32_t create_layer(std::string_view name, std::string_view feature_class);
  /// Gives the layer the attribute table of these definitions, through the client.
  void add_attribute_table(std::int32_t layer, std::string_view definitions);

  /// Every feature id of a cursor walk from First.
  std::vector<std::int32_t> walk(std::int32_t cursor);
  std::vector<std::int32_t> walk_layer(std::string_view name);

  /// What Python prints for the script; `FILE` in it stands for the dataset file.
  std::string python(std::string script) const;
  /// The one number that a statement on the dataset file selects, as Python's sqlite3 finds it.
  std::int64_t sqlite_number(std::string_view sql) const;

  zor::test::TempWorkspace workspace_;
  std::optional<LayerServer> server_;
  const LayerServer* current_ = nullptr;
  std::string dataset_;
};

/// A MOSS text of one feature.
[[nodiscard]] std::string moss_feature(int id, const std::vector<Point>& points);

/// Imports a MOSS text into a coverage of the class and, for polygons, builds its topology.
void import_coverage(std::string_view cover, std::string_view feature_class,
                     const std::string& moss);

}  // namespace zor::layers::test
