// Sorts random keys one way and prints how many came out and a checksum of their order, so that
// the ways can be timed and measured against each other as separate processes.
//
//   sortkeys merge COUNT CAPACITY   the file sort-merge, keys made as they are read
//   sortkeys list COUNT             a key list of COUNT keys, sorted
//   sortkeys memory COUNT           the standard sort in memory
//   sortkeys bytes COUNT            the standard sort, then the keys written and read back twice
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

#include "display/selections/keylists/keylists.h"
#include "display/selections/sort_merge/sort_merge.h"

namespace {

using namespace zor::drawing::selections;

/// Folds the keys in order into one number, so that any difference in order shows.
struct Checksum {
  std::uint64_t sum = 0;
  std::int64_t count = 0;
  std::int32_t last = INT32_MIN;
  bool ordered = true;
  void add(std::int32_t key) {
    ordered = ordered && key >= last;
    last = key;
    sum = sum * 1000003U + static_cast<std::uint32_t>(key);
    ++count;
  }
};

std::int64_t number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

class RandomKeys final : public SortStream {
 public:
  explicit RandomKeys(std::int64_t count) : left_(count) {}
  bool read(std::span<std::int32_t> record) override {
    if (left_-- <= 0) return false;
    record[0] = static_cast<std::int32_t>(random_() >> 1U);
    return true;
  }
  int compare(std::span<const std::int32_t> a, std::span<const std::int32_t> b) override {
    return a[0] < b[0] ? -1 : (a[0] > b[0] ? 1 : 0);
  }
  void write(std::span<const std::int32_t> record) override { checksum.add(record[0]); }
  Checksum checksum;

 private:
  std::int64_t left_;
  std::mt19937 random_{52};
};

std::vector<std::int32_t> random_keys(std::int64_t count) {
  std::mt19937 random(52);
  std::vector<std::int32_t> keys(static_cast<std::size_t>(count));
  for (auto& key : keys)
    key = static_cast<std::int32_t>(random() >> 1U);
  return keys;
}

/// Writes the keys to a file and reads them back, as a sort that spills must at least.
void copy_through_file(std::vector<std::int32_t>& keys) {
  const auto path = std::filesystem::temp_directory_path() / "sortkeys.bytes";
  const auto bytes = static_cast<std::streamsize>(keys.size() * sizeof(std::int32_t));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(keys.data()), bytes);
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(keys.data()), bytes);
  std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string_view mode = argv[1];
  const std::int64_t count = number(argv[2]);
  Checksum checksum;
  if (mode == "merge" && argc == 4) {
    RandomKeys keys(count);
    static_cast<void>(SRTFL2(1, static_cast<std::size_t>(number(argv[3])), keys));
    checksum = keys.checksum;
  } else if (mode == "list") {
    const int list = KEYLIST_Create();
    for (const auto key : random_keys(count))
      KEYLIST_AddKey(list, key);
    KEYLIST_Open(list);
    std::int32_t key = 0;
    while (KEYLIST_Next(list, key) == 0)
      checksum.add(key);
  } else if (mode == "memory" || mode == "bytes") {
    auto keys = random_keys(count);
    std::ranges::sort(keys);
    if (mode == "bytes") {
      copy_through_file(keys);
      copy_through_file(keys);
    }
    for (const auto key : keys)
      checksum.add(key);
  } else {
    return 2;
  }
  std::printf("%lld %llu %s\n", static_cast<long long>(checksum.count),
              static_cast<unsigned long long>(checksum.sum),
              checksum.ordered ? "ordered" : "DISORDER");
  return checksum.ordered ? 0 : 1;
}
