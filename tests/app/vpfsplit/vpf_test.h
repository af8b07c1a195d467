/*
 * Shares one fixture and a stderr-capturing helper among tests that check files and diagnostics.
 */
#pragma once

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "vpf_files/vpf_files.h"

namespace zor::vpf {

using namespace test::vpf;
using test::read_file;
using test::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// GoogleTest builds a new fixture for each test, so no two tests share a `workspace_` object.
class VpfTest : public ::testing::Test {
  test::TempWorkspace workspace_;
};

/// The diagnostic lines that `work` writes.
inline std::string diagnostics_of(const std::function<void()>& work) {
  ::testing::internal::CaptureStderr();
  // `work` must not capture stderr itself: GoogleTest allows one stderr capture at a time.
  work();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace zor::vpf
