#include "console/line_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Reads every line of the input; the lines ("<too long>" for one that was
// refused), then a last entry "<end>" for the end of the input.
std::vector<std::string> ReadAll(const std::string& input) {
  std::FILE* file = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), file);
  std::rewind(file);
  std::vector<std::string> lines;
  std::string line;
  for (int got; (got = ReadInputLine(file, line)) != 1;)
    lines.push_back(got == INPUT_LINE_TOO_LONG ? "<too long>" : line);
  lines.push_back("<end>");
  // The end stays the end when asked again.
  EXPECT_EQ(ReadInputLine(file, line), 1);
  std::fclose(file);
  return lines;
}

const std::string LONGEST(INPUT_LINE_CHARS, 'x');

struct LineCase {
  std::string input;
  std::vector<std::string> lines;
};

class LineReading : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReading, SplitsTheInput) { EXPECT_EQ(ReadAll(GetParam().input), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Inputs, LineReading,
    ::testing::Values(LineCase{"", {"<end>"}}, LineCase{"a3\n", {"a3", "<end>"}},
                      LineCase{"\n\n", {"", "", "<end>"}},
                      // A last line without line feed still counts.
                      LineCase{"/quit", {"/quit", "<end>"}}, LineCase{"c5\r\n", {"c5\r", "<end>"}},
                      // The longest line takes its line feed; one more character makes
                      // the whole line too long, and nothing of it is read as a line.
                      LineCase{LONGEST + "\nb", {LONGEST, "b", "<end>"}},
                      LineCase{LONGEST, {LONGEST, "<end>"}},
                      LineCase{LONGEST + "yz\nb\n", {"<too long>", "b", "<end>"}},
                      LineCase{LONGEST + LONGEST + "\n", {"<too long>", "<end>"}},
                      LineCase{LONGEST + "y", {"<too long>", "<end>"}},
                      LineCase{"save " + std::string(193, 'x') + "quit\nb\n",
                               {"<too long>", "b", "<end>"}},
                      // Text after a NUL is not part of the line.
                      LineCase{std::string("ab\0cd\nef\n", 9), {"ab", "ef", "<end>"}}));

// Piped input (no terminal): the prompt is printed as it stands before
// every line, also before a line that is refused, and lines come as the
// plain reader gives them.
TEST(TypedLines, PipedInputGetsEveryPromptPrintedAndTheLinesAsRead) {
  std::FILE* input = std::tmpfile();
  const std::string text = "F3\n" + LONGEST + "yz\nD4\n";
  std::fwrite(text.data(), 1, text.size(), input);
  std::fflush(input);
  const int savedIn = dup(STDIN_FILENO);
  dup2(fileno(input), STDIN_FILENO);
  lseek(STDIN_FILENO, 0, SEEK_SET);
  std::clearerr(stdin);

  const char* prompt = "Move (0/0), your move: ";
  std::vector<std::string> lines;
  std::string line;
  ::testing::internal::CaptureStdout();
  for (int got; (got = ReadTypedLine(prompt, line)) != 1;)
    lines.push_back(got == INPUT_LINE_TOO_LONG ? "<too long>" : line);
  const std::string printed = ::testing::internal::GetCapturedStdout();

  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
  std::clearerr(stdin);
  std::fclose(input);
  EXPECT_EQ(lines, (std::vector<std::string>{"F3", "<too long>", "D4"}));
  EXPECT_EQ(printed, std::string(prompt) + prompt + prompt + prompt);
}

}  // namespace
