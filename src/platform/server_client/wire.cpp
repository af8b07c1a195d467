#include "platform/server_client/wire.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "support/text.h"

namespace zor {
namespace {

constexpr std::array<std::pair<ServerOperation, std::string_view>, 40> operation_names{{
    {ServerOperation::connect, "Connect"},
    {ServerOperation::disconnect, "Disconnect"},
    {ServerOperation::describe_dataset, "DescribeDataset"},
    {ServerOperation::get_version, "GetVersion"},
    {ServerOperation::layer_by_number, "LayerInfoByNumber"},
    {ServerOperation::layer_by_name, "LayerInfoByName"},
    {ServerOperation::list_layers, "ListLayers"},
    {ServerOperation::layer_statistics, "LayerStatistics"},
    {ServerOperation::set_load_only, "SetLoadOnly"},
    {ServerOperation::lock_layer, "LockLayer"},
    {ServerOperation::lock_area, "LockArea"},
    {ServerOperation::unlock_layer, "UnlockLayer"},
    {ServerOperation::create_layer, "CreateLayer"},
    {ServerOperation::create_attribute_table, "CreateAttributeTable"},
    {ServerOperation::delete_layer, "DeleteLayer"},
    {ServerOperation::describe_columns, "DescribeColumns"},
    {ServerOperation::set_attribute_mask, "SetAttributeMask"},
    {ServerOperation::feature_buffer, "FeatureBuffer"},
    {ServerOperation::get_feature, "GetFeature"},
    {ServerOperation::delete_feature, "DeleteFeature"},
    {ServerOperation::update_attributes, "UpdateAttributes"},
    {ServerOperation::insert, "Insert"},
    {ServerOperation::search_first, "SearchFirst"},
    {ServerOperation::search_more, "SearchMore"},
    {ServerOperation::query_first, "QueryFirst"},
    {ServerOperation::query_more, "QueryMore"},
    {ServerOperation::log_open, "LogOpen"},
    {ServerOperation::log_close, "LogClose"},
    {ServerOperation::log_delete, "LogDelete"},
    {ServerOperation::log_count, "LogCount"},
    {ServerOperation::log_query, "LogQuery"},
    {ServerOperation::log_search, "LogSearch"},
    {ServerOperation::log_add, "LogAdd"},
    {ServerOperation::log_open_read, "LogOpenRead"},
    {ServerOperation::delete_logged, "DeleteLogged"},
    {ServerOperation::begin_transaction, "BeginTransaction"},
    {ServerOperation::commit, "Commit"},
    {ServerOperation::stream_load_start, "StreamLoadStart"},
    {ServerOperation::stream_insert, "Insert"},
    {ServerOperation::stream_load_end, "StreamLoadEnd"},
}};

constexpr std::size_t dataset_name_width = 256;
constexpr std::size_t version_text_width = 68;
constexpr std::size_t layer_name_width = 64;
constexpr std::size_t keyword_width = 32;
constexpr std::size_t feature_client_bytes = 24;
constexpr std::size_t calendar_words = 6;

}  // namespace

std::string_view operation_name(ServerOperation operation) {
  for (const auto& [code, name] : operation_names)
    if (code == operation) return name;
  return {};
}

std::optional<ServerOperation> operation_of(std::string_view name) {
  for (const auto& [code, known] : operation_names)
    if (equal_ignoring_case(known, name)) return code;
  return std::nullopt;
}

std::string begin_frame(std::int32_t head) {
  std::string frame(sizeof(std::uint32_t), '\0');
  ByteWriter(frame, wire_order).write(head);
  return frame;
}

void finish_frame(std::string& frame) {
  store(frame.data(), static_cast<std::uint32_t>(frame.size() - sizeof(std::uint32_t)), wire_order);
}

void write_fixed_text(ByteWriter& out, std::string_view text, std::size_t width) {
  out.text(text.substr(0, width - 1), width, '\0');
}

std::optional<std::string> read_fixed_text(ByteReader& in, std::size_t width) {
  const std::string_view field = in.bytes(width);
  const std::size_t end = field.find('\0');
  if (field.size() != width || end == std::string_view::npos) return std::nullopt;
  return std::string(field.substr(0, end));
}

void write_dataset(ByteWriter& out, const ServerDatasetInfo& dataset) {
  write_fixed_text(out, dataset.name, dataset_name_width);
  out.write(dataset.origin_x);
  out.write(dataset.origin_y);
  out.bytes(std::string(12, '\0'));
  out.write(dataset.scale);
}

bool read_dataset(ByteReader& in, ServerDatasetInfo& dataset) {
  auto name = read_fixed_text(in, dataset_name_width);
  dataset.origin_x = in.read<double>();
  dataset.origin_y = in.read<double>();
  in.skip(12);
  dataset.scale = in.read<std::int32_t>();
  if (!name || !in.ok()) return false;
  dataset.name = std::move(*name);
  return true;
}

void write_version(ByteWriter& out, const ServerVersion& version) {
  out.write(version.major);
  out.write(version.minor);
  out.write(version.fix_level);
  write_fixed_text(out, version.description, version_text_width);
}

bool read_version(ByteReader& in, ServerVersion& version) {
  version.major = in.read<std::int32_t>();
  version.minor = in.read<std::int32_t>();
  version.fix_level = in.read<std::int32_t>();
  auto text = read_fixed_text(in, version_text_width);
  if (!text || !in.ok()) return false;
  version.description = std::move(*text);
  return true;
}

void write_layer(ByteWriter& out, const ServerLayerInfo& layer) {
  out.write(layer.number);
  write_fixed_text(out, layer.name, layer_name_width);
  out.write(layer.grid_size);
  for (const std::int32_t word : layer.server_words)
    out.write(word);
  out.write(layer.entity_mask);
  for (const std::int32_t count : layer.server_counts)
    out.write(count);
  out.write(layer.security_class);
  out.write(layer.storage_code);
  out.write(layer.storage_level);
  write_fixed_text(out, layer.keyword, keyword_width);
}

bool read_layer(ByteReader& in, ServerLayerInfo& layer) {
  layer.number = in.read<std::int32_t>();
  auto name = read_fixed_text(in, layer_name_width);
  layer.grid_size = in.read<std::int32_t>();
  for (std::int32_t& word : layer.server_words)
    word = in.read<std::int32_t>();
  layer.entity_mask = in.read<std::uint32_t>();
  for (std::int32_t& count : layer.server_counts)
    count = in.read<std::int32_t>();
  layer.security_class = in.read<std::uint8_t>();
  layer.storage_code = in.read<char>();
  layer.storage_level = in.read<std::int16_t>();
  auto keyword = read_fixed_text(in, keyword_width);
  if (!name || !keyword || !in.ok()) return false;
  layer.name = std::move(*name);
  layer.keyword = std::move(*keyword);
  return true;
}

void write_envelope(ByteWriter& out, const SystemEnvelope& envelope) {
  out.write(envelope.xmin);
  out.write(envelope.ymin);
  out.write(envelope.xmax);
  out.write(envelope.ymax);
}

SystemEnvelope read_envelope(ByteReader& in) {
  SystemEnvelope envelope;
  envelope.xmin = in.read<std::int32_t>();
  envelope.ymin = in.read<std::int32_t>();
  envelope.xmax = in.read<std::int32_t>();
  envelope.ymax = in.read<std::int32_t>();
  return envelope;
}

void write_feature(ByteWriter& out, const ServerFeature& feature) {
  out.write(feature.layer);
  out.write(feature.id);
  out.bytes(std::string(feature_client_bytes, '\0'));
  out.write(static_cast<std::int32_t>(feature.points.size()));
  out.write(feature.entity_type);
  out.write(feature.server_word);
  for (const std::int32_t value : feature.server_values)
    out.write(value);
  out.write(feature.reference.x);
  out.write(feature.reference.y);
  write_envelope(out, feature.envelope);
  out.write(feature.range_min);
  out.write(feature.range_max);
  out.write(std::int32_t{0});
  for (const double measure : feature.server_measures)
    out.write(measure);
  out.write(std::int32_t{0});
  out.write(std::int32_t{0});
  for (const SystemPoint& point : feature.points) {
    out.write(point.x);
    out.write(point.y);
  }
}

bool read_feature(ByteReader& in, ServerFeature& feature) {
  feature.layer = in.read<std::int32_t>();
  feature.id = in.read<std::int32_t>();
  in.skip(feature_client_bytes);
  const auto count = in.read<std::int32_t>();
  feature.entity_type = in.read<EntityType>();
  feature.server_word = in.read<std::int16_t>();
  for (std::int32_t& value : feature.server_values)
    value = in.read<std::int32_t>();
  feature.reference.x = in.read<std::int32_t>();
  feature.reference.y = in.read<std::int32_t>();
  feature.envelope = read_envelope(in);
  feature.range_min = in.read<std::int32_t>();
  feature.range_max = in.read<std::int32_t>();
  in.skip(sizeof(std::int32_t));
  for (double& measure : feature.server_measures)
    measure = in.read<double>();
  in.skip(2 * sizeof(std::int32_t));
  if (!in.holds(count, sizeof(SystemPoint))) return false;
  feature.points.resize(static_cast<std::size_t>(count));
  for (SystemPoint& point : feature.points) {
    point.x = in.read<std::int32_t>();
    point.y = in.read<std::int32_t>();
  }
  return in.ok();
}

void write_column_head(ByteWriter& out, const ServerColumn& column) {
  out.write(column.type);
  out.write(column.width);
  out.counted(column.name);
}

bool read_column_head(ByteReader& in, ServerColumn& column) {
  column.type = in.read<ServerColumnType>();
  column.width = in.read<std::int16_t>();
  column.name = std::string(in.counted());
  return in.ok();
}

void write_column_value(ByteWriter& out, const ServerColumn& column) {
  out.write(column.indicator);
  const ServerValue& value = column.value;
  switch (column.type) {
    case ServerColumnType::smallint: return out.write(value.smallint);
    case ServerColumnType::integer: return out.write(value.integer);
    case ServerColumnType::real: return out.write(value.real);
    case ServerColumnType::double_precision: return out.write(value.double_precision);
    case ServerColumnType::string: return out.counted(value.text);
    case ServerColumnType::binary: return out.counted(value.blob.data);
    case ServerColumnType::date:
      for (const std::int32_t word : {value.date.second, value.date.minute, value.date.hour,
                                      value.date.day, value.date.month, value.date.year})
        out.write(word);
      return;
    default: return;
  }
}

bool read_column_value(ByteReader& in, ServerColumn& column) {
  column.indicator = in.read<std::int16_t>();
  ServerValue& value = column.value;
  switch (column.type) {
    case ServerColumnType::smallint: value.smallint = in.read<std::int16_t>(); break;
    case ServerColumnType::integer: value.integer = in.read<std::int32_t>(); break;
    case ServerColumnType::real: value.real = in.read<float>(); break;
    case ServerColumnType::double_precision: value.double_precision = in.read<double>(); break;
    case ServerColumnType::string: value.text = std::string(in.counted()); break;
    case ServerColumnType::binary: value.blob.data = std::string(in.counted()); break;
    case ServerColumnType::date: {
      std::array<std::int32_t, calendar_words> words{};
      for (std::int32_t& word : words)
        word = in.read<std::int32_t>();
      value.date = {words[0], words[1], words[2], words[3], words[4], words[5]};
      break;
    }
    default: break;
  }
  return in.ok();
}

std::int16_t column_width(ServerColumnType type, std::int16_t text_width) {
  switch (type) {
    case ServerColumnType::smallint: return 2;
    case ServerColumnType::integer:
    case ServerColumnType::real: return 4;
    case ServerColumnType::double_precision: return 8;
    case ServerColumnType::string: return text_width;
    case ServerColumnType::binary: return 8;
    case ServerColumnType::date: return 24;
    default: return text_width;
  }
}

}  // namespace zor
