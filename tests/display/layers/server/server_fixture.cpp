/*
 * Runs the layer interface against a live layer server, with every test on a dataset of its own.
 * SetUp installs the client, registers the driver and connects, and TearDown undoes this.
 * create_layer reads back the number the server gave a layer and defines the layer by it, so that
 * the walks can then open cursors by name. python and sqlite_number read the dataset file
 * directly, so a test can judge what was stored without going through the driver.
 */
#include "server_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "harness/program.h"
#include "platform/server_client/client.h"
#include "platform/server_client/placeholder.h"
#include "platform/server_client/socket_client.h"
#include "support/text.h"

namespace zor::layers::test {

void ServerLayers::SetUp() {
  install_server_client(std::make_unique<SocketClient>());
  register_layer_driver(DatasourceKind::server, server_driver());
  LAYER_Init();
  // The static lives until the process ends, so the pointer that connect keeps to it stays valid
  // in every test.
  static const LayerServer shared = LayerServer::shared();
  connect(shared);
}

void ServerLayers::TearDown() {
  LAYER_End();
  ServerLayer_Disconnect();
  install_server_placeholder();
}

// May be called again to change servers, hence the disconnect first. Only the address of `server`
// is kept, so it must outlive the later python calls.
void ServerLayers::connect(const LayerServer& server) {
  ServerLayer_Disconnect();
  current_ = &server;
  dataset_ = server.make_dataset(100);
  ASSERT_EQ(ServerLayer_Connect(server.address(), dataset_, zor::test::test_user,
                                zor::test::test_password),
            0);
}

// The number is the first word of the description text, and it becomes the datasource string of
// the definition. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::int32_t ServerLayers::create_layer(std::string_view name, std::string_view feature_class) {
  EXPECT_EQ(ServerLayer_CreateLayer(dataset_, name, "none", feature_class, 1, "", std::nullopt), 0);
  std::string text;
  EXPECT_EQ(ServerLayer_DescribeLayer(dataset_, name, text), 0);
  const std::int32_t number = parse_int(split(text, ' ').front()).value_or(0);
  EXPECT_EQ(
      LAYER_Define(name, DatasourceKind::server, std::to_string(number), dataset_, feature_class),
      0);
  return number;
}

void ServerLayers::add_attribute_table(std::int32_t layer, std::string_view definitions) {
  ASSERT_EQ(server_client().RVX_CreateAttributeTable(layer, definitions), 0) << definitions;
}

// Any status other than 0 ends the walk, so a failing First gives an empty list, just as an empty
// layer does.
std::vector<std::int32_t> ServerLayers::walk(std::int32_t cursor) {
  std::vector<std::int32_t> ids;
  std::int32_t id = 0;
  for (auto status = LAYER_CursorFirst(cursor, id); status == 0;
       status = LAYER_CursorNext(cursor, id))
    ids.push_back(id);
  return ids;
}

std::vector<std::int32_t> ServerLayers::walk_layer(std::string_view name) {
  std::int32_t cursor = 0;
  EXPECT_EQ(LAYER_CursorOpen(name, {}, cursor), 0);
  auto ids = walk(cursor);
  EXPECT_EQ(LAYER_CursorClose(cursor), 0);
  return ids;
}

std::string ServerLayers::python(std::string script) const {
  const std::string file = current_->dataset_file(dataset_).string();
  for (std::size_t at = script.find("FILE"); at != std::string::npos; at = script.find("FILE"))
    script.replace(at, 4, "'" + file + "'");
  const auto run = zor::test::run_program({"/usr/bin/python3", "-c", script});
  EXPECT_EQ(run.status, 0) << run;
  // If the output is nothing but newlines, the search gives npos, npos + 1 wraps to 0 and the
  // result is empty.
  return std::string(trim_right(run.out.substr(0, run.out.find_last_not_of('\n') + 1)));
}

// The statement is put between double quotes in the Python source, so its own literals need single
// quotes. Output that is not a number, such as None for a NULL, gives -1.
std::int64_t ServerLayers::sqlite_number(std::string_view sql) const {
  const std::string out = python(fmt::format(
      "import sqlite3\nprint(sqlite3.connect(FILE).execute(\"{}\").fetchone()[0])", sql));
  return parse_int64(out).value_or(-1);
}

std::string moss_feature(int id, const std::vector<Point>& points) {
  std::string text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const Point& p : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", p.x, p.y);
  return text;
}

void import_coverage(std::string_view cover, std::string_view feature_class,
                     const std::string& moss) {
  const std::string file = std::string(cover) + ".moss";
  zor::test::write_file(file, moss);
  const auto imported = zor::test::zorexec(
      {"moss", "import", file, std::string(cover), "--class", std::string(feature_class)});
  ASSERT_EQ(imported.status, 0) << imported;
  if (feature_class == "poly") {
    const auto built = zor::test::zorexec({"topology", std::string(cover), "--class", "poly"});
    ASSERT_EQ(built.status, 0) << built;
  }
}

}  // namespace zor::layers::test
