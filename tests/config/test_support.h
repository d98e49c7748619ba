#pragma once

// Helpers for the configuration tests: capturing what a call prints, files
// to read, and a field-by-field comparison of the settings record.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/settings.h"

struct PrintedOutput {
  std::string Out;
  std::string Err;
};

// Runs call and returns what it wrote on standard output and standard error.
template <class Call>
PrintedOutput CaptureOutput(Call call) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  call();
  PrintedOutput printed;
  printed.Err = ::testing::internal::GetCapturedStderr();
  printed.Out = ::testing::internal::GetCapturedStdout();
  return printed;
}

// Inside a death test: sends standard output into standard error, so that
// the exact text of both streams, in the order written, can be matched.
inline void MergeStdoutIntoStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// The whole output of a death test must equal expected.
inline ::testing::Matcher<const std::string&> PrintsExactly(const std::string& expected) {
  return ::testing::Matcher<const std::string&>(expected);
}

// Writes content to a fresh file named for the running test and returns its
// path.
inline std::string WriteTestFile(const std::string& content) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string path =
      ::testing::TempDir() + "tessaly_" + std::to_string(getpid()) + "_" + name + ".cfg";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return path;
}

inline void ExpectSameSettings(const GlobalConfig& expected, const GlobalConfig& actual) {
  EXPECT_EQ(expected.ComputerColor, actual.ComputerColor);
  EXPECT_EQ(expected.NumHumanPlayers, actual.NumHumanPlayers);
  EXPECT_EQ(expected.ComputerLevel, actual.ComputerLevel);
  EXPECT_EQ(expected.SetupMode, actual.SetupMode);
  EXPECT_EQ(expected.BoardXDim, actual.BoardXDim);
  EXPECT_EQ(expected.BoardYDim, actual.BoardYDim);
  EXPECT_EQ(expected.NumLifeStones, actual.NumLifeStones);
  EXPECT_EQ(expected.NumWhiteStones, actual.NumWhiteStones);
  EXPECT_EQ(expected.SingleDispCharFlag, actual.SingleDispCharFlag);
  EXPECT_EQ(expected.SingleDispChar, actual.SingleDispChar);
  EXPECT_STREQ(expected.ConfigFile, actual.ConfigFile);
  EXPECT_EQ(expected.RandomSeed, actual.RandomSeed);
  EXPECT_EQ(expected.PrintStatusFlag, actual.PrintStatusFlag);
  EXPECT_EQ(expected.GameRunFlag, actual.GameRunFlag);
  EXPECT_EQ(expected.Special, actual.Special);
  EXPECT_EQ(expected.Gui, actual.Gui);
  EXPECT_EQ(expected.GuiSocket, actual.GuiSocket);
  EXPECT_EQ(expected.GuiPort, actual.GuiPort);
  EXPECT_EQ(expected.GuiHighlighting, actual.GuiHighlighting);
  EXPECT_EQ(expected.Engine, actual.Engine);
  EXPECT_EQ(expected.MoveTimeMs, actual.MoveTimeMs);
  EXPECT_EQ(expected.HashMb, actual.HashMb);
}

// Every test starts from the defaults.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultConfiguration(); }
};
