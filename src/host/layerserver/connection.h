// The connection of the layer server, shared by the files that serve its operations: the
// replies, the per-connection state of masks, streams, logs and prepared inserts, and one member
// function for each operation of the protocol. Private to the server.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/layerserver/searches.h"
#include "host/layerserver/session.h"
#include "host/layerserver/sqlite.h"
#include "platform/server_client/records.h"
#include "platform/server_client/wire.h"
#include "support/bytes.h"

namespace zor::layerserver {

inline constexpr std::int32_t highest_layer = 65535;
inline constexpr std::uint32_t entity_bits = 0x7fU;
inline constexpr std::uint32_t known_flags =
    entity_bits | layer_flag::three_d | layer_flag::network | layer_flag::load_only;
inline constexpr std::int32_t entity_not_allowed = -35;
inline constexpr std::int32_t bad_lock_mode = -34;
inline constexpr std::int32_t no_locks = -48;
inline constexpr std::int32_t empty_layer_name = -86;
inline constexpr std::int32_t table_exists = -62;
inline constexpr std::int32_t transaction_open = -68;
inline constexpr std::int32_t bad_mask_mode = -56;
/// Replies of a search or query stay well inside the frame limit.
inline constexpr std::size_t batch_bytes = max_frame / 4;

struct Reply {
  std::int32_t code = server_code::ok;
  std::string payload;
};

inline Reply answer(std::int32_t code) { return {code, {}}; }

/// What a handler gives: a reply, or nothing when the request broke the protocol.
using Served = std::optional<Reply>;

/// Layers and ids, in order.
using LogItems = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct Results {
  bool active = false;
  bool ids_only = false;
  std::int32_t layer = 0;
  LogItems items;
  std::size_t next = 0;
};

/// What inserts into one layer need, prepared at the first and kept until the layer, its
/// attribute table or its write mask changes.
struct InsertStatements {
  bool prepared = false;
  std::uint32_t entity_mask = 0;
  bool has_attributes = false;
  Statement feature;
  Statement envelope;
  Statement attributes;
};

/// The names of a request: a count (negative for none, which sets `none`), then counted texts.
[[nodiscard]] std::vector<std::string> read_names(ByteReader& in, bool& none);

class Session {
 public:
  Session(ServerSettings& settings, IdBlocks& ids, int socket)
      : settings_(settings), ids_(ids), socket_(socket) {}

  void run();

 private:
  using Handler = Served (Session::*)(ByteReader&);
  struct Entry {
    ServerOperation operation;
    Handler handler;
    bool needs_connection;
  };
  static const std::array<Entry, 40> handlers;

  [[nodiscard]] bool reply(const Reply& reply);
  [[nodiscard]] Served serve(ServerOperation operation, ByteReader& in);
  [[nodiscard]] Reply database_failure();

  Served connect(ByteReader& in);
  Served disconnect(ByteReader& in);
  Served describe_dataset(ByteReader& in);
  Served get_version(ByteReader& in);
  Served layer_by_number(ByteReader& in);
  Served layer_by_name(ByteReader& in);
  Served list_layers(ByteReader& in);
  Served layer_statistics(ByteReader& in);
  Served set_load_only(ByteReader& in);
  Served lock_layer(ByteReader& in);
  Served lock_area(ByteReader& in);
  Served unlock_layer(ByteReader& in);
  Served create_layer(ByteReader& in);
  Served create_attribute_table(ByteReader& in);
  Served delete_layer(ByteReader& in);
  Served describe_columns(ByteReader& in);
  Served set_attribute_mask(ByteReader& in);
  Served feature_buffer(ByteReader& in);
  Served get_feature(ByteReader& in);
  Served delete_feature(ByteReader& in);
  Served update_attributes(ByteReader& in);
  Served insert(ByteReader& in);
  Served search_first(ByteReader& in);
  Served search_more(ByteReader& in);
  Served query_first(ByteReader& in);
  Served query_more(ByteReader& in);
  Served log_open(ByteReader& in);
  Served log_close(ByteReader& in);
  Served log_delete(ByteReader& in);
  Served log_count(ByteReader& in);
  Served log_query(ByteReader& in);
  Served log_search(ByteReader& in);
  Served log_add(ByteReader& in);
  Served log_open_read(ByteReader& in);
  Served delete_logged(ByteReader& in);
  Served begin_transaction(ByteReader& in);
  Served commit(ByteReader& in);
  Served stream_load_start(ByteReader& in);
  Served stream_insert(ByteReader& in);
  Served stream_load_end(ByteReader& in);

  [[nodiscard]] std::optional<ServerLayerInfo> layer_record(std::int32_t number);
  [[nodiscard]] bool store_layer(const ServerLayerInfo& layer);
  [[nodiscard]] std::optional<std::vector<ServerColumn>> columns_of(std::int32_t layer);
  [[nodiscard]] std::int32_t insert_one(std::int32_t id, ServerFeature& feature,
                                        bool with_attributes, ByteReader& in);
  [[nodiscard]] std::int32_t prepare_inserts(std::int32_t layer, InsertStatements& cached);
  [[nodiscard]] bool read_values(ByteReader& in, std::vector<ServerColumn>& columns);
  [[nodiscard]] std::int32_t write_attributes(std::int32_t layer, std::int32_t id,
                                              const std::vector<ServerColumn>& values,
                                              bool replace);
  [[nodiscard]] std::int32_t append_feature(ByteWriter& out, std::int32_t layer, std::int32_t id);
  [[nodiscard]] std::int64_t last_id(std::int32_t layer);
  [[nodiscard]] std::optional<SearchSetup> read_setup(ByteReader& in);
  [[nodiscard]] Reply open_results(Results& results, std::variant<Ids, std::int32_t> found,
                                   std::int32_t layer, bool ids_only, std::int32_t none_code);
  [[nodiscard]] Reply next_batch(Results& results);
  /// Reserves the stream's next block of ids and answers it.
  [[nodiscard]] Reply next_id_block();
  [[nodiscard]] std::int32_t add_to_log(std::int32_t handle, std::int32_t layer, const Ids& ids);
  /// Adds what a selection found to the log, or answers its failure.
  [[nodiscard]] Reply log_found(std::int32_t handle, std::int32_t layer,
                                const std::variant<Ids, std::int32_t>& found);
  [[nodiscard]] std::int32_t delete_one(std::int32_t layer, std::int32_t id);
  [[nodiscard]] std::optional<LogItems> log_items(const std::string& name);
  void forget_layer(std::int32_t layer);

  ServerSettings& settings_;
  IdBlocks& ids_;
  int socket_;
  Database database_;
  std::string dataset_path_;
  bool connected_ = false;
  std::int32_t database_error_ = 0;
  std::map<std::int32_t, std::vector<ServerColumn>> read_masks_;
  std::map<std::int32_t, std::vector<ServerColumn>> write_masks_;
  std::map<std::int32_t, InsertStatements> inserts_;
  std::set<std::int32_t> locked_;
  std::map<std::int32_t, std::pair<std::string, std::int32_t>> logs_;
  std::int32_t next_log_ = 1;
  Results search_;
  Results query_;
  bool loading_ = false;
  std::int32_t load_layer_ = 0;
  std::int32_t load_block_ = 0;
  /// The ids of the block the stream's client numbers its next inserts from.
  std::int64_t load_next_id_ = 0;
  std::int64_t load_last_id_ = -1;
};

}  // namespace zor::layerserver
