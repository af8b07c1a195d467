// The connection and the operations on whole layers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/cursors.h"
#include "display/layers/server/column_definitions.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_loading.h"
#include "display/layers/server/server_messages.h"
#include "display/layers/server/server_state.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::layers {

using namespace server_detail;

namespace {

// Also what ServerLayer_Exists answers for a layer the user may not see, so there it does not
// prove that the connection is gone.
constexpr std::int32_t not_connected = -2;

/// An annotation insert writes into layers of the connection it was opened on, which a later one
/// may number alike: it ends with that connection, whose server rolls back what it left open.
void end_annotation_inserts() { state().annotation_inserts.reset(); }

/// Drops what lived in a connection: the driver's cursors, and with them the layer cursors' hold
/// on their numbers, and any load or annotation inserts, which must not go on into the next.
void end_cursors_and_loads() {
  // Clearing leaves no cursor slots at all, not empty ones; ServerLayer_Connect makes new slots
  // afterwards. The layer cursors are told next, since they hold numbers into the list just
  // emptied.
  ServerState& s = state();
  s.cursors.clear();
  driver_cursors_ended(DatasourceKind::server);
  s.load.reset();
  end_annotation_inserts();
}

/// Drops the connection after a dataset could not be described.
void lose_connection() {
  // The flag falls first, so the operations that test it answer as unconnected from here on. The
  // version and the type names stay in the state on this path, unlike in release_connection_state.
  state().connected = false;
  end_cursors_and_loads();
  client().RVX_Disconnect();
}

// Chooses only the wording of the message for a failed description; the result and the loss of the
// connection are the same for both.
enum class DatasetMessage { with_code, plain };

/// 0 when `dataset` is the one connected (or none is given), 1 another, -4 (reported) when the
/// dataset cannot be described, which also ends the connection.
std::int32_t check_dataset(std::string_view dataset,
                           DatasetMessage message = DatasetMessage::with_code) {
  // The server is asked on each call, even for an empty name, so a 0 also shows that the
  // connection still answers.
  ServerDatasetInfo info;
  const std::int32_t code = client().RVX_DescribeDataset(info);
  if (code != server_code::ok) {
    if (message == DatasetMessage::with_code) {
      NONFTL("Unable to describe dataset, error (%1%).", code);
    } else {
      NONFTL("Unable to describe dataset.");
    }
    // A caller that gets -4 must stop there, as its cursors, load and annotation inserts are gone
    // along with the connection.
    lose_connection();
    ServerLayer_ReportError(code);
    return -4;
  }
  // The names are compared exactly, case included: connected to "parcels", an empty name and
  // "parcels" give 0, while "Parcels" gives 1.
  return dataset.empty() || dataset == info.name ? 0 : 1;
}

// Cursors and loads end while the connection is still up, and the feature is freed before the
// client disconnects. The version and the type names go together because the names were chosen
// from the version's description; leaving either would carry it over to the next server.
void release_connection_state() {
  ServerState& s = state();
  end_cursors_and_loads();
  client().RVX_FeatureFree(s.connection_feature);
  client().RVX_Disconnect();
  s.connected = false;
  s.version.reset();
  s.type_names = nullptr;
}

// The returned view points into `scratch` for a string column and at a literal for the others, so
// it holds only until `scratch` changes or goes away. A string column of width 20 gives
// "STRING[20]"; a column without a type falls out of the switch to the question marks.
std::string_view column_type_word(const ServerColumn& column, std::string& scratch) {
  switch (column.type) {
    case ServerColumnType::smallint: return "SMALLINT";
    case ServerColumnType::integer: return "INTEGER";
    case ServerColumnType::real: return "FLOAT";
    case ServerColumnType::double_precision: return "DOUBLE";
    case ServerColumnType::string: return scratch = MESSUB("STRING[%1%]", column.width);
    case ServerColumnType::binary: return "BLOB";
    case ServerColumnType::date: return "DATE";
    case ServerColumnType::none: break;
  }
  return "????";
}

/// Writes the lines until the user stops the listing.
void write_paged(const std::vector<std::string>& lines) {
  // Stopping early is not passed on to the caller, so the listing functions answer 0 whether or
  // not the user saw the last line.
  const PagedListing listing;
  for (const std::string& line : lines) {
    if (P23WRT(line) != Status::ok) break;
  }
}

}  // namespace

// Lends the file's own check to the rest of the driver. It does not look at the connected flag, so
// the caller must have done so.
std::int32_t ServerLayer_DatasetCheck(std::string_view dataset) { return check_dataset(dataset); }

void ServerLayer_ReportError(std::int32_t code) {
  // Only a database failure has a second code behind it, which is fetched from the client; for
  // other codes 0 is passed in its place.
  report_server_error(code, code == database_failure ? client().RVX_DatabaseError() : 0);
}

std::int32_t ServerLayer_Connect(std::string_view server, std::string_view dataset,
                                 std::string_view user, std::string_view password) {
  ServerState& s = state();
  // The old connection goes before the new one is tried, so a failed attempt leaves the process
  // with none rather than with the former one.
  if (s.connected) ServerLayer_Disconnect();
  std::int32_t code = client().RVX_Connect(server, dataset, user, password);
  if (code != server_code::ok) {
    NONFTL("Unable to connect to %1%, %2%, for %3%", server, dataset, user);
    ServerLayer_ReportError(code);
    return -1;
  }
  ServerDatasetInfo info;
  code = client().RVX_DescribeDataset(info);
  if (code != server_code::ok) {
    NONFTL("Unable to describe dataset.");
    // The client is disconnected directly because the state does not yet count as connected;
    // ServerLayer_Disconnect would return at once without doing anything.
    client().RVX_Disconnect();
    ServerLayer_ReportError(code);
    return -4;
  }
  s.scale = info.scale;
  code = client().RVX_FeatureAlloc(s.connection_feature);
  if (code != server_code::ok) {
    NONFTL("Unable to allocate feature memory.");
    client().RVX_Disconnect();
    ServerLayer_ReportError(code);
    return -11;
  }
  // Needed even after the disconnect above, which is skipped when the connection was already
  // marked as lost. It must come before the resize: resizing a list that still had cursors would
  // keep them, whereas after clearing all five slots are new.
  end_cursors_and_loads();
  s.cursors.resize(5);
  // Asked for only when none is held. An ordinary disconnect drops it, so the next connection asks
  // again.
  if (!s.version) {
    ServerVersion version;
    code = client().RVX_GetVersion(version);
    if (code != server_code::ok) {
      NONFTL("Unable to get Server version information.");
      // From here on a failure has two things to give back, the feature and then the connection,
      // in the reverse of the order they were obtained.
      client().RVX_FeatureFree(s.connection_feature);
      client().RVX_Disconnect();
      ServerLayer_ReportError(code);
      return -11;
    }
    // Put in lower case before it is stored, because the stored text is what the choice of column
    // type names is made from.
    version.description = lower(version.description);
    s.version = std::move(version);
  }
  // A pointer to the table is kept, not a copy. It has to follow the version, whose description
  // selects the table.
  if (s.type_names == nullptr) s.type_names = &ServerLayer_ColumnTypeNames(s.version->description);
  // Whatever way the last connection was lost, nothing opened on it goes on here.
  end_annotation_inserts();
  // Set last, so each failing return above leaves the state unconnected and the other operations
  // refuse to run.
  s.connected = true;
  return 0;
}

std::int32_t ServerLayer_Disconnect(std::string_view dataset) {
  // Comes before the name is looked at, so with no connection the answer is 0 whatever dataset is
  // named.
  if (!state().connected) return 0;
  // Without a name the server is not asked to describe anything, so disconnecting works even when
  // it no longer answers. With a name, a result of -4 means the check has already ended the
  // connection, and 1 means it is untouched.
  if (!dataset.empty()) {
    const std::int32_t check = check_dataset(dataset);
    if (check != 0) return check;
  }
  release_connection_state();
  return 0;
}

std::int32_t ServerLayer_Dataset(std::string& name) {
  // Emptied before the first return, so a caller that ignores the code never reads a name from an
  // earlier call. No connection counts as success here, unlike in the layer operations, which
  // answer -2.
  name.clear();
  if (!state().connected) return 0;
  ServerDatasetInfo info;
  const std::int32_t code = client().RVX_DescribeDataset(info);
  if (code != server_code::ok) {
    NONFTL("Unable to describe dataset, error (%1%).", code);
    lose_connection();
    ServerLayer_ReportError(code);
    return -4;
  }
  name = info.name;
  return 0;
}

std::int32_t ServerLayer_Exists(std::string_view layer) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  const std::int32_t code = lookup_layer(layer, info);
  if (code == server_code::ok) return 1;
  if (code == server_code::no_layer) return 0;
  if (code == server_code::no_permission) return not_connected;
  // Moves the server's codes clear of the driver's own small ones: a database failure, -51,
  // becomes -9051. No message is issued for any outcome, so a caller can probe for a layer
  // quietly.
  return code - 9000;
}

std::int32_t ServerLayer_TypeExists(std::string_view layer, std::int32_t feature_type) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  const std::int32_t code = lookup_layer(layer, info);
  if (code == server_code::no_layer) return 0;
  // Told apart from a lost connection here, whereas ServerLayer_Exists gives -2 for both.
  if (code == server_code::no_permission) return 2;
  if (code != server_code::ok) return code - 9000;
  return holds_feature_type(info.entity_mask, feature_type) ? 1 : 0;
}

// Hands back the server's code as it came, with no message and no test of the connection; the
// callers here do both around it.
std::int32_t ServerLayer_LayerInfo(const LayerDef& layer, ServerLayerInfo& info) {
  return lookup_layer(layer.datasource, info);
}

std::int32_t ServerLayer_GetIoMode(const LayerDef& layer, std::int32_t& mode) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  const std::int32_t code = ServerLayer_LayerInfo(layer, info);
  // A failure is reported and ends the operation; `mode` then keeps whatever the caller had in it.
  if (reported(code)) return -5;
  // The load-only state is one bit in the same mask that holds the layer's feature types, so it
  // has to be picked out rather than compared.
  mode = (info.entity_mask & layer_flag::load_only) != 0 ? 2 : 1;
  return 0;
}

std::int32_t ServerLayer_SetIoMode(const LayerDef& layer, std::int32_t mode) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  const std::int32_t current = (info.entity_mask & layer_flag::load_only) != 0 ? 2 : 1;
  // A layer already in the wanted mode costs no change on the server.
  if (current == mode) return 0;
  // Only 2 asks for load-only; another value asks for normal. With a load-only layer and mode 1,
  // the current 2 differs from 1 and a 0 is sent.
  code = client().RVX_SetLoadOnly(info.number, mode == 2 ? 1 : 0);
  if (reported(code)) return -6;
  return 0;
}

std::int32_t ServerLayer_Lock(const LayerDef& layer, LockKind kind, const Box& box,
                              std::int32_t flag) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  const std::int32_t mode = flag != 0 ? 1 : 2;
  // Each kind sets its own failure code beside its call, so the single report after the switch
  // serves all three.
  std::int32_t failure = -1;
  switch (kind) {
    case LockKind::layer:
      code = client().RVX_LockLayer(info.number, mode);
      failure = -15;
      break;
    case LockKind::area: {
      failure = -16;
      const auto area = envelope_to_system(box);
      // A box that cannot be expressed in system units never reaches the server. It takes the code
      // for a bad parameter instead, and so is reported and answered with -16 like a refusal by
      // the server.
      code = area ? client().RVX_LockArea(info.number, mode, *area) : server_code::bad_parameter;
      break;
    }
    case LockKind::release:
      // Releasing addresses the layer as a whole: neither the box nor the flag plays a part.
      code = client().RVX_UnlockLayer(info.number);
      failure = -17;
      break;
    // Leaves before the report, so an unknown kind gives -1 without a message.
    default: return -1;
  }
  if (reported(code)) return failure;
  return 0;
}

std::int32_t ServerLayer_GetShapeById(const LayerDef& layer, std::int32_t id,
                                      std::optional<LayerShape>& shape) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  // A feature of its own, so the one kept in the state for the connection is not overwritten. Both
  // ways out after the fetch have to free it.
  ServerFeature scratch;
  static_cast<void>(client().RVX_FeatureAlloc(scratch));
  code = client().RVX_GetFeature(info.number, id, scratch);
  if (code != server_code::ok) {
    client().RVX_FeatureFree(scratch);
    ServerLayer_ReportError(code);
    return -70;
  }
  // The shape is taken before the feature is freed, as it is built from the feature's contents. A
  // feature that yields no shape gives -22 with `shape` empty, while after a failed fetch, -70,
  // `shape` is left as it was.
  shape = ServerLayer_FeatureToShape(scratch);
  client().RVX_FeatureFree(scratch);
  return shape ? 0 : -22;
}

std::int32_t ServerLayer_GetColumns(const LayerDef& layer, std::vector<LayerColumn>& columns) {
  if (!state().connected) return not_connected;
  columns.clear();
  ServerLayerInfo info;
  std::int32_t code = ServerLayer_LayerInfo(layer, info);
  if (reported(code)) return -5;
  ServerColumnList list;
  code = resolved_code(client().RVX_DescribeColumns(info.number, list));
  // A layer without an attribute table is an ordinary case here: the list, emptied above, stays
  // empty and the call succeeds. ServerLayer_ListColumns answers -9 for the same layer.
  if (code == server_code::no_attribute_table) return 0;
  if (code != server_code::ok) return -8;
  columns = layer_columns(list);
  return 0;
}

std::int32_t ServerLayer_LayerNames(std::string_view dataset, std::vector<std::string>& names) {
  if (!state().connected) return not_connected;
  // Emptied before the dataset check, so a result of 1 or -4 comes with no names rather than old
  // ones.
  names.clear();
  const std::int32_t check = check_dataset(dataset);
  if (check != 0) return check;
  std::vector<ServerLayerInfo> layers;
  const std::int32_t code = client().RVX_ListLayers(layers);
  if (reported(code)) return -30;
  // Names are cut at 63 characters, so one of 70 comes back without its last 7.
  for (const ServerLayerInfo& layer : layers)
    names.push_back(layer.name.substr(0, 63));
  return 0;
}

std::int32_t ServerLayer_DescribeLayer(std::string_view dataset, std::string_view layer,
                                       std::string& text) {
  if (!state().connected) return not_connected;
  const std::int32_t check = check_dataset(dataset, DatasetMessage::plain);
  if (check != 0) return check;
  ServerLayerInfo info;
  std::int32_t code = lookup_layer(layer, info);
  // The same number as for a dataset that cannot be described, but here the connection is still
  // up.
  if (reported(code)) return -4;
  SystemEnvelope envelope;
  std::int32_t low = 0;
  std::int32_t high = 0;
  // Called for its code alone: the envelope and the two bounds it fills are not used afterwards.
  code = client().RVX_LayerStatistics(info.number, 1, envelope, low, high, {});
  // A refusal gives the same -5 as other failures but returns before the report, so the user sees
  // no message for it.
  if (code == server_code::no_permission) return -5;
  if (reported(code)) return -5;
  // For layer 2 the parts are "2", "p---PD--" and "2D", 13 characters with the blanks; the cut at
  // 30 only matters for much longer parts.
  text = MESSUB("%1% %2% %3%", info.number, entity_letters(info.entity_mask),
                dimension_text(info.entity_mask))
             .substr(0, 30);
  return 0;
}

std::int32_t ServerLayer_ListLayers(std::string_view dataset) {
  if (!state().connected) return not_connected;
  const std::int32_t check = check_dataset(dataset);
  if (check != 0) return check;
  std::vector<ServerLayerInfo> layers;
  const std::int32_t code = client().RVX_ListLayers(layers);
  if (reported(code)) return -30;
  // The columns are 56, 6, 8 and 2 wide with gaps of 2, 2 and 1, 77 characters together, so the
  // cut at 80 spares a row whose parts fit. The format of the rows below must keep these widths to
  // stay under the heading.
  constexpr std::string_view heading = "%1,56%  %2,6%  %3% %4%";
  std::vector<std::string> lines{
      MESSUB(heading, "LAYER_NAME", "LAYER#", "  FTYPES", " D").substr(0, 80),
      MESSUB(heading, std::string(56, '-'), "------", "--------", "--").substr(0, 80), " "};
  for (const ServerLayerInfo& layer : layers) {
    lines.push_back(MESSUB("%1,56%  %2,-6%  %3% %4%", layer.name, layer.number,
                           entity_letters(layer.entity_mask), dimension_text(layer.entity_mask))
                        .substr(0, 80));
  }
  lines.emplace_back(" ");
  write_paged(lines);
  return 0;
}

std::int32_t ServerLayer_ListColumns(std::string_view layer) {
  if (!state().connected) return not_connected;
  ServerLayerInfo info;
  std::int32_t code = lookup_layer(layer, info);
  if (reported(code)) return -5;
  ServerColumnList list;
  code = resolved_code(client().RVX_DescribeColumns(info.number, list));
  if (code == server_code::no_attribute_table) return -9;
  if (code != server_code::ok) return -8;
  std::vector<std::string> lines{" ", "NAME                                      TYPE",
                                 std::string(46, '-')};
  // Declared outside the loop because the type word may be a view into it, which must last until
  // the line has been put together. Each string column overwrites the one before.
  std::string scratch;
  for (const ServerColumn& column : list.columns)
    lines.push_back(
        MESSUB("%1,40% %2%", column.name, column_type_word(column, scratch)).substr(0, 80));
  lines.emplace_back(" ");
  write_paged(lines);
  return 0;
}

std::int32_t ServerLayer_DeleteLayer(std::string_view dataset, std::string_view layer) {
  if (!state().connected) return not_connected;
  // Checked before the layer is looked up, so a name meant for another dataset cannot remove a
  // layer of the same name in this one. An empty dataset name passes and means the current one.
  const std::int32_t check = check_dataset(dataset);
  if (check != 0) return check;
  ServerLayerInfo info;
  std::int32_t code = lookup_layer(layer, info);
  if (reported(code)) return -3;
  // The layer is deleted by the number the lookup found, whether the caller gave a number or a
  // name.
  code = client().RVX_DeleteLayer(info.number, 1);
  if (reported(code)) return -10;
  return 0;
}

}  // namespace zor::layers
