// Records of the indexed feature files changed in place, as a writer of their layout that is not
// ours might leave them (docs/storage.md): a changed record with a good checksum, which a reader
// must judge by what it holds, not by its seal.
//
//   std::string bytes = read_file("cover/txt.adf");
//   ASSERT_TRUE(rewrite_sealed(bytes, 2, double_bytes(1.5), double_bytes(NAN)));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::test {

/// The eight bytes of `value` as the feature files store a double, little-endian.
[[nodiscard]] std::string double_bytes(double value);

/// Replaces the first `from` in the bytes of record `number` of the indexed file `bytes` by `to`,
/// of the same length, and seals the record anew. False, with `bytes` unchanged, when the record's
/// seal is not good to begin with or its bytes do not hold `from`.
[[nodiscard]] bool rewrite_sealed(std::string& bytes, std::int32_t number, std::string_view from,
                                  std::string_view to);

}  // namespace zor::test
