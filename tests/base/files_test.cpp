#include "base/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "tessaly_" + name; }

void WriteFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

struct LineCase {
  const char* name;
  std::string content;
  int maxChars;
  std::vector<int> results;  // successive FileReadLine results
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, AcceptsLinesUpToTheLimit) {
  const LineCase& c = GetParam();
  const std::string path = TempPath(c.name);
  WriteFile(path, c.content);
  std::FILE* file = nullptr;
  ASSERT_EQ(FileOpenToRead(path, file), 0);
  std::string line;
  std::string expectedErrors;
  CaptureStderr();
  for (int expected : c.results) {
    EXPECT_EQ(FileReadLine(c.maxChars, line, file), expected);
    if (expected >= 0) {
      EXPECT_EQ(static_cast<int>(line.size()), expected);
    }
    if (expected == FILE_LINE_TOO_LONG)
      expectedErrors += "FileReadLine: Error: Input line too long (more than " +
                        std::to_string(c.maxChars) + " chars)\n";
  }
  EXPECT_EQ(GetCapturedStderr(), expectedErrors);
  FileClose(file);
}

const std::string L199(199, 'x');
const std::string L200(200, 'x');

INSTANTIATE_TEST_SUITE_P(
    Limits, ReadLine,
    ::testing::Values(LineCase{"199_and_feed", L199 + "\n", 200, {200, -1}},
                      LineCase{"200_and_feed", L200 + "\n", 200, {FILE_LINE_TOO_LONG}},
                      LineCase{"199_last", L199, 200, {199, -1}},
                      LineCase{"200_last", L200, 200, {FILE_LINE_TOO_LONG}},
                      LineCase{"198_and_feed_at_199", L199.substr(1) + "\n", 199, {199, -1}},
                      LineCase{"199_and_feed_at_199", L199 + "\n", 199, {FILE_LINE_TOO_LONG}},
                      LineCase{"short_lines", "a\n\nbc\r\nd", 200, {2, 1, 4, 1, -1}},
                      LineCase{"empty_file", "", 200, {-1, -1}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Files, LinesKeepTheirCarriageReturns) {
  const std::string path = TempPath("crlf");
  std::FILE* file = nullptr;
  ASSERT_EQ(FileOpenToWrite(path, file), 0);
  std::fputs("DIM(11,5,3)\r\nC5\r\n", file);
  FileClose(file);
  ASSERT_EQ(FileOpenToRead(path, file), 0);
  std::string line;
  EXPECT_EQ(FileReadLine(199, line, file), 13);
  EXPECT_EQ(line, "DIM(11,5,3)\r\n");
  EXPECT_EQ(FileReadLine(199, line, file), 4);
  EXPECT_EQ(line, "C5\r\n");
  EXPECT_EQ(FileReadLine(199, line, file), -1);
  FileClose(file);
}

TEST(Files, MissingFileIsReportedAndNotFatal) {
  const std::string path = TempPath("no_such_dir/missing.klg");
  std::FILE* file = nullptr;
  CaptureStdout();
  EXPECT_EQ(FileOpenToRead(path, file), 1);
  EXPECT_EQ(GetCapturedStdout(),
            "FileOpen: error: opening file (" + path + ") with AccessMode (rb) failed !\n");
  EXPECT_EQ(file, nullptr);
  CaptureStdout();
  EXPECT_EQ(FileOpenToWrite(path, file), 1);
  EXPECT_EQ(GetCapturedStdout(),
            "FileOpen: error: opening file (" + path + ") with AccessMode (wb) failed !\n");
}

}  // namespace
