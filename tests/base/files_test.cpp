/*
 * Tests the file helpers on real files in the temporary directory: reading lines up to a limit,
 * opening for reading and writing, and replacing a file through ReplacingFile. The reading tests
 * write their input first and compare both results and printed messages. The Replace tests send
 * text through FileOpenToReplace and FileCommitReplace, then inspect contents, permissions and the
 * names left in the directory. Messages are captured around the call under test, and each capture
 * has to be ended before the same stream is captured again.
 */
#include "base/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "tessaly_" + name; }

// Returns void because ASSERT_NE leaves the function with a plain return. Binary mode keeps
// carriage returns and line feeds exactly as given.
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
  // Each expected result stands for one call on the same open file, so the list also checks where
  // the next read starts. The text of the line is measured only when a length is expected, and
  // each line that is too long must add exactly one message.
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

// The limit counts the line feed. At 200, 199 characters and a feed fill it exactly, while 200
// characters are refused even without a feed, so a last line without one must stay below the
// limit. In short_lines the lengths are "a\n" 2, "\n" 1, "bc\r\n" 4 and "d" 1, then -1 for the
// end; an empty file gives -1 again on a second read.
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
  // Eleven visible characters plus the carriage return and the line feed make 13.
  EXPECT_EQ(FileReadLine(199, line, file), 13);
  EXPECT_EQ(line, "DIM(11,5,3)\r\n");
  EXPECT_EQ(FileReadLine(199, line, file), 4);
  EXPECT_EQ(line, "C5\r\n");
  EXPECT_EQ(FileReadLine(199, line, file), -1);
  FileClose(file);
}

TEST(Files, MissingFileIsReportedAndNotFatal) {
  // The directory is missing as well as the file, so that opening to write fails too; with only
  // the file missing it would be created.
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

// A pipe without a writer, a device or a socket would hold the reader for
// good at the open or the first read: each is refused at once, and a
// directory still opens, so that its readers can say what it is.
TEST(Files, OnlyRegularFilesAndDirectoriesAreOpenedToRead) {
  const std::string fifo = TempPath("fifo.klg");
  // A pipe left by an earlier run would make mkfifo fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/tty")}) {
    std::FILE* file = nullptr;
    CaptureStdout();
    // The general failure goes to standard output and its reason to standard error, so both are
    // captured.
    CaptureStderr();
    EXPECT_EQ(FileOpenToRead(path, file), 1) << path;
    EXPECT_EQ(GetCapturedStdout(),
              "FileOpen: error: opening file (" + path + ") with AccessMode (rb) failed !\n");
    const std::string errors = GetCapturedStderr();
    // A machine without a terminal device has no /dev/tty to refuse.
    if (path != "/dev/tty" || std::filesystem::exists(path)) {
      EXPECT_EQ(errors,
                "Error: \"" + path + "\" is not a regular file (a pipe, a socket or a device)!\n");
    }
    EXPECT_EQ(file, nullptr);
  }
  std::remove(fifo.c_str());

  const std::string dir = TempPath("dir.klg");
  std::filesystem::create_directory(dir);
  std::FILE* file = nullptr;
  ASSERT_EQ(FileOpenToRead(dir, file), 0);
  EXPECT_EQ(FileIsDirectory(file), 1);
  FileClose(file);
  std::filesystem::remove(dir);
}

// A save into a named pipe that nobody reads would wait at the open for
// good: it fails at once, and the pipe stays a pipe.
TEST(Files, APipeWithoutAReaderIsNotWaitedForToWrite) {
  const std::string fifo = TempPath("fifo-write.klg");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::FILE* file = nullptr;
  CaptureStdout();
  EXPECT_EQ(FileOpenToWrite(fifo, file), 1);
  EXPECT_EQ(GetCapturedStdout(),
            "FileOpen: error: opening file (" + fifo + ") with AccessMode (wb) failed !\n");
  // The replacing open is a separate way to write and has to refuse the pipe as well, without
  // putting a regular file in its place.
  ReplacingFile out;
  CaptureStdout();
  EXPECT_EQ(FileOpenToReplace(fifo, out), 1);
  // The text is not compared, but the capture must still be ended.
  GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::remove(fifo.c_str());
}

// A directory of its own, so that a stray temporary file would show.
class Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "tessaly_replace_XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern holds the real name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    // A marker instead of an empty text keeps a missing file apart from an empty one.
    if (file == nullptr) return "<missing>";
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
      text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
  }
  // Gives -1 when the open fails, else the result of the commit, so a test can tell at which stage
  // a write failed.
  static int Write(const std::string& path, const char* text) {
    ReplacingFile out;
    if (FileOpenToReplace(path, out) != 0) return -1;
    std::fputs(text, out.File);
    return FileCommitReplace(out);
  }
  static mode_t Mode(const std::string& path) {
    struct stat status;
    // The mask drops the file type and keeps the permission bits; 0 stands for a file that cannot
    // be examined.
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }
  std::filesystem::path dir_;
};

TEST_F(Replace, NewFileIsMadeAsAnyOtherWithTheUmask) {
  // With this mask a usual new file gets 0666 without 027, which is 0640. The mask belongs to the
  // whole process, so it is put back before the checks.
  const mode_t old = umask(027);
  EXPECT_EQ(Write(Path("new.klg"), "game\n"), 0);
  umask(old);
  EXPECT_EQ(Read(Path("new.klg")), "game\n");
  EXPECT_EQ(Mode(Path("new.klg")), 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.klg"});
}

TEST_F(Replace, OldFileKeepsItsPermissionsAndALinkStaysALink) {
  const std::string old = Path("old.klg");
  // The old text is the longer one, so that a remainder of it would show after the new text.
  WriteFile(old, "old game, longer than the new one\n");
  // 0604 is unlike what the common masks give a new file, so it can only have come from the old
  // one.
  ASSERT_EQ(chmod(old.c_str(), 0604), 0);
  EXPECT_EQ(Write(old, "new\n"), 0);
  EXPECT_EQ(Read(old), "new\n");
  EXPECT_EQ(Mode(old), 0604u);

  // The link's target is relative and is resolved from the link's own directory, so the write must
  // reach old.klg there.
  ASSERT_EQ(symlink("old.klg", Path("link.klg").c_str()), 0);
  EXPECT_EQ(Write(Path("link.klg"), "through the link\n"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.klg")));
  EXPECT_EQ(Read(old), "through the link\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.klg", "old.klg"}));
}

TEST_F(Replace, TemporaryNamesOfOtherFilesAreNotTaken) {
  // Files that happen to hold the names the first tries would take.
  const std::string pid = std::to_string(getpid());
  // The names contain the number of this very process, so they collide with the ones the write
  // under test would try.
  for (int k = 0; k < 3; ++k)
    WriteFile(Path((".tessaly-" + pid + "-" + std::to_string(k) + ".tmp").c_str()), "theirs");
  EXPECT_EQ(Write(Path("game.klg"), "mine\n"), 0);
  EXPECT_EQ(Read(Path("game.klg")), "mine\n");
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(Read(Path((".tessaly-" + pid + "-" + std::to_string(k) + ".tmp").c_str())), "theirs");
  // Three foreign files and the game; a temporary file left behind would make five.
  EXPECT_EQ(Names().size(), 4u);
}

TEST_F(Replace, FilesThatAreNotRegularAreWrittenDirectly) {
  // /dev/null must never be replaced by a file, nor a directory overwritten.
  EXPECT_EQ(Write("/dev/null", "nothing\n"), 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // /dev/full can be opened but has no room for data, so the failure appears at the commit as 1,
  // while the directory below already fails at the open with -1.
  EXPECT_EQ(Write("/dev/full", "nothing\n"), 1);
  ASSERT_TRUE(std::filesystem::create_directory(Path("dir.klg")));
  CaptureStdout();
  EXPECT_EQ(Write(Path("dir.klg"), "x\n"), -1);
  EXPECT_EQ(GetCapturedStdout(), "FileOpen: error: opening file (" + Path("dir.klg") +
                                     ") with AccessMode (wb) failed !\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"dir.klg"});
}

}  // namespace
