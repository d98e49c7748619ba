#include "console/line_editor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/interrupt.h"
#include "engine/stop.h"

// The line editor is libedit or GNU readline, through the same readline
// interface, whichever the build found (TESSALY_LINE_EDITOR 1 or 2); without
// either (0) a terminal reads plain lines like a pipe.
#if TESSALY_LINE_EDITOR != 0
#include <poll.h>

#include <csignal>
#endif
#if TESSALY_LINE_EDITOR == 1
#include <editline/readline.h>
#elif TESSALY_LINE_EDITOR == 2
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {
// Typed lines kept for recalling, in memory and in the file; enough for
// many games without letting the file grow without bound.
constexpr int MAX_RECALLED_LINES = 500;
constexpr const char* HISTORY_FILE_NAME = "/.tessaly_history";

// The line editor at a terminal, set up on the first read.
struct LineEditor {
  bool SetUp = false;
  bool AtTerminal = false;
  // Empty when there is no home directory to keep the history in.
  std::string HistoryPath;
  std::string LastRecalled;
};
LineEditor Editor;

#if TESSALY_LINE_EDITOR != 0
// The line is read key by key through the editor's callback interface, and
// between keys the wait for the next one is where Ctrl-C is seen: a Ctrl-C
// that comes while the editor redraws the line is not lost in its next
// read. GNU readline also keeps modes across keys (an incremental search, a
// numeric argument) that only this interface can leave.
char* TypedLine = nullptr;
bool LineRead = false;

void OnLineRead(char* typed) {
  TypedLine = typed;
  LineRead = true;
  rl_callback_handler_remove();
}

// Waits for a key; false when Ctrl-C came first. SIGINT is let in only
// during the wait, so one that comes just before it is not missed.
bool WaitForKey() {
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &before);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (InterruptFlag == 0 && ppoll(&input, 1, nullptr, &before) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return InterruptFlag == 0;
}

// As readline(prompt); after Ctrl-C it leaves whatever mode the keys had
// put it in, gives the terminal back and returns null with InterruptFlag
// set.
char* EditWithReadline(const char* prompt) {
  LineRead = false;
  TypedLine = nullptr;
  rl_callback_handler_install(prompt, OnLineRead);
  while (!LineRead) {
    if (!WaitForKey()) {
#if TESSALY_LINE_EDITOR == 2
      rl_callback_sigcleanup();
#endif
      rl_callback_handler_remove();
      return nullptr;
    }
    rl_callback_read_char();
  }
  return TypedLine;
}
#endif

#if TESSALY_LINE_EDITOR != 0
void SetUpLineEditor() {
  Editor.SetUp = true;
  Editor.AtTerminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
  if (!Editor.AtTerminal) return;
  rl_readline_name = "tessaly";
  // The program's own handler takes Ctrl-C (console/interrupt.h).
  rl_catch_signals = 0;
#if TESSALY_LINE_EDITOR == 2
  // Keeps the terminal's output to what the program prints: no mode
  // switches around each read.
  rl_variable_bind("enable-bracketed-paste", "off");
#endif
  using_history();
  stifle_history(MAX_RECALLED_LINES);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return;
  Editor.HistoryPath = std::string(home) + HISTORY_FILE_NAME;
  // A missing or unreadable file only means nothing to recall yet.
  read_history(Editor.HistoryPath.c_str());
}

// Keeps a typed line for recalling, here and in later runs. Blank lines and
// a repeat of the line before are not worth keeping. A history that cannot
// be written costs nothing but the recall in the next run.
void RememberLine(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos || text == Editor.LastRecalled) return;
  Editor.LastRecalled = text;
  add_history(text.c_str());
  if (!Editor.HistoryPath.empty()) write_history(Editor.HistoryPath.c_str());
}

// Shows the prompt and reads one line with the editor; 1 at the end of the
// input (Ctrl-D). The editor gives up the line when Ctrl-C interrupts it,
// and the prompt is shown again on a line of its own.
int EditOneLine(const char* prompt, std::string& text) {
  char* typed = nullptr;
  for (;;) {
    InterruptFlag = 0;
    std::fflush(stdout);
    typed = EditWithReadline(prompt);
    if (InterruptFlag == 0) break;
    std::free(typed);
    std::printf("\n");
  }
  if (typed == nullptr) return 1;
  text = typed;
  std::free(typed);
  RememberLine(text);
  return 0;
}
#else
void SetUpLineEditor() {
  Editor.SetUp = true;
  Editor.AtTerminal = false;
}

int EditOneLine(const char*, std::string&) { return 1; }
#endif

// With standard output gone (a closed pipe, a full disk) no answer can be
// seen; the run ends as at the end of the input rather than reading and
// answering the rest of it into the void. The prompt is always waiting to be
// written, so a lost output fails every flush; a write that Ctrl-C cut short
// (the handler does not restart calls) is only tried again.
bool OutputLost() {
  errno = 0;
  if (std::fflush(stdout) == 0) return false;
  if (errno != EINTR) return true;
  std::clearerr(stdout);
  return std::fflush(stdout) != 0;
}

// At a terminal the line editor shows the prompt and reads the line; a line
// longer than INPUT_LINE_CHARS is refused whole, as from a pipe. It stays in
// the history, to be recalled and shortened.
int ReadEditedLine(const char* prompt, std::string& line) {
  if (EditOneLine(prompt, line) != 0) {
    // End of the input (Ctrl-D): what follows gets a line of its own.
    std::printf("\n");
    return 1;
  }
  if (static_cast<int>(line.size()) <= INPUT_LINE_CHARS) return 0;
  line.clear();
  return INPUT_LINE_TOO_LONG;
}
}  // namespace

namespace {
// Ctrl-C cuts the wait for a line short, and only that wait.
struct WaitForLine {
  WaitForLine() { LetInterruptCutWaits(true); }
  ~WaitForLine() { LetInterruptCutWaits(false); }
  WaitForLine(const WaitForLine&) = delete;
  WaitForLine& operator=(const WaitForLine&) = delete;
};
}  // namespace

int ReadTypedLine(const char* prompt, std::string& line) {
  const WaitForLine waiting;
  if (!Editor.SetUp) SetUpLineEditor();
  // A Ctrl-C from before the prompt is not meant for what the line asks.
  InterruptFlag = 0;
  SearchStopFlag = 0;
  if (Editor.AtTerminal) return OutputLost() ? 1 : ReadEditedLine(prompt, line);
  for (;;) {
    InterruptFlag = 0;
    std::printf("%s", prompt);
    if (OutputLost()) return 1;
    const int status = ReadInputLine(stdin, line);
    if (InterruptFlag == 0) return status;
    // Ctrl-C: the terminal dropped the line; the prompt comes again.
    std::clearerr(stdin);
    std::printf("\n");
  }
}

int ReadInputLine(std::FILE* input, std::string& line) {
  line.clear();
  std::fflush(stdout);
  int c = std::getc(input);
  if (c == EOF) return 1;
  bool textEnded = false;
  int count = 0;
  while (c != EOF && c != '\n') {
    if (c == '\0') textEnded = true;
    if (!textEnded) line.push_back(static_cast<char>(c));
    if (++count == INPUT_LINE_CHARS) {
      // The longest line ends here; anything more makes it too long, and
      // the whole of it goes, up to its line feed.
      c = std::getc(input);
      if (c == '\n' || c == EOF) break;
      while (c != '\n' && c != EOF) c = std::getc(input);
      line.clear();
      return INPUT_LINE_TOO_LONG;
    }
    c = std::getc(input);
  }
  return 0;
}
