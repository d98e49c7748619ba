#include "config/config_file.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/files.h"
#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "config/level_setting.h"

namespace {

// One keyword of the file and the field it sets. Field is null for the one
// keyword whose value is a quoted character. A null RangeMessage accepts
// every integer; otherwise the message is printed with the keyword and
// MaxValue when the value lies outside MinValue to MaxValue.
struct ConfigKeyword {
  const char* Keyword;
  int GlobalConfig::*Field;
  int MinValue;
  int MaxValue;
  const char* RangeMessage;
};

const char* const RANGE_0_2 = "Error: Config line value for \"%s\" is invalid! (must be 0-2)\n";
const char* const RANGE_0_1 = "Error: Config line value for \"%s\" is invalid! (must be 0-1)\n";
const char* const RANGE_MIN_0 = "Error: Config line value for \"%s\" is invalid! (must be >=0)\n";
const char* const RANGE_MIN_1 = "Error: Config line value for \"%s\" is invalid! (must be >=1)\n";
const char* const RANGE_MIN_MINUS_1 =
    "Error: Config line value for \"%s\" is invalid! (must be >= -1)\n";
const char* const RANGE_POSITIVE = "Error: Config line value for \"%s\" is invalid! (must be >0)\n";
const char* const RANGE_1_MAX = "Error: Config line value for \"%s\" is invalid! (must be 1-%i)\n";

// A line is tested against the keywords in this order.
const ConfigKeyword CONFIG_KEYWORDS[] = {
    {"COMPUTER_COLOR", &GlobalConfig::ComputerColor, 0, 2, RANGE_0_2},
    {"NUM_HUMAN_PLAYERS", &GlobalConfig::NumHumanPlayers, 0, 2, RANGE_0_2},
    {"COMPUTER_LEVEL", &GlobalConfig::ComputerLevel, 0, INT_MAX, RANGE_MIN_0},
    {"SETUP_MODE", &GlobalConfig::SetupMode, 0, 1, RANGE_0_1},
    {"BOARD_X_DIM", &GlobalConfig::BoardXDim, 1, MAX_X_DIM, RANGE_1_MAX},
    {"BOARD_Y_DIM", &GlobalConfig::BoardYDim, 1, MAX_Y_DIM, RANGE_1_MAX},
    {"NUM_LIFE_STONES", &GlobalConfig::NumLifeStones, 1, INT_MAX, RANGE_MIN_1},
    {"NUM_WHITE_STONES", &GlobalConfig::NumWhiteStones, -1, INT_MAX, RANGE_MIN_MINUS_1},
    {"SINGLE_DISP_CHAR_FLAG", &GlobalConfig::SingleDispCharFlag, 0, 1, RANGE_0_1},
    {"SINGLE_DISP_CHAR", nullptr, 0, 0, nullptr},
    {"RANDOM_SEED", &GlobalConfig::RandomSeed, 0, INT_MAX, RANGE_MIN_0},
    {"PRINT_STATUS_FLAG", &GlobalConfig::PrintStatusFlag, 0, 1, RANGE_0_1},
    {"GAME_RUN_FLAG", &GlobalConfig::GameRunFlag, 0, 1, RANGE_0_1},
    {"SPECIAL", &GlobalConfig::Special, INT_MIN, INT_MAX, nullptr},
    {"GUI", &GlobalConfig::Gui, INT_MIN, INT_MAX, nullptr},
    {"GUI_HIGHLIGHTING", &GlobalConfig::GuiHighlighting, INT_MIN, INT_MAX, nullptr},
    {"GUI_PORT", &GlobalConfig::GuiPort, 1, INT_MAX, RANGE_POSITIVE},
    {"ENGINE", &GlobalConfig::Engine, ENGINE_CLASSIC, ENGINE_STRONG, RANGE_0_1},
    {"MOVE_TIME", &GlobalConfig::MoveTimeMs, 0, INT_MAX, RANGE_MIN_0},
    {"HASH_MB", &GlobalConfig::HashMb, MIN_HASH_MB, MAX_HASH_MB, RANGE_1_MAX},
};

// The blanks skipped before a keyword and before a quoted character. Other
// whitespace, such as a form feed, does not start a keyword either.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsWordSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void PrintConfigError(const char* format, const char* keyword, int maxValue) {
  std::fflush(stdout);
  std::fprintf(stderr, format, keyword, maxValue);
}

// The value of SINGLE_DISP_CHAR: one character between single quotes.
bool ReadQuotedChar(const char* text, char& value) {
  while (IsLineBlank(*text)) ++text;
  if (text[0] != '\'' || text[1] == '\0' || text[2] != '\'') return false;
  value = text[1];
  return true;
}

}  // namespace

int ProcessConfigLine(const std::string& line) {
  // Step 1. Blank lines and comments change nothing. The line is read as a
  // C text: a zero byte ends it.
  const char* text = line.c_str();
  while (IsLineBlank(*text)) ++text;
  if (*text == '\0' || *text == '#') return 0;

  // Step 2. The keyword is the first run of non-whitespace characters.
  while (IsWordSpace(*text)) ++text;
  if (*text == '\0') return 1;
  const char* end = text;
  while (*end != '\0' && !IsWordSpace(*end)) ++end;
  const std::string keyword(text, end);

  // Step 3. The first keyword of the table that matches reads the value
  // from the text right after the keyword.
  for (const ConfigKeyword& entry : CONFIG_KEYWORDS) {
    if (keyword != entry.Keyword) continue;
    if (entry.Field == nullptr) {
      char value = 0;
      if (!ReadQuotedChar(end, value)) {
        PrintConfigError("Error: Could not read config line value for \"%s\"\n", entry.Keyword, 0);
        return 1;
      }
      GlobCfg.SingleDispChar = value;
      return 0;
    }
    int value = 0;
    if (entry.Field == &GlobalConfig::ComputerLevel) {
      // The level's own rule: a number too large for it is not read.
      const LevelReading got = ReadLevel(end, value);
      if (got == LEVEL_READ) {
        GlobCfg.ComputerLevel = value;
        return 0;
      }
      if (got == LEVEL_BELOW_RANGE)
        PrintConfigError(entry.RangeMessage, entry.Keyword, entry.MaxValue);
      else
        PrintConfigError("Error: Could not read config line value for \"%s\"\n", entry.Keyword, 0);
      return 1;
    }
    if (!ScanInteger(end, value)) {
      PrintConfigError("Error: Could not read config line value for \"%s\"\n", entry.Keyword, 0);
      return 1;
    }
    if (entry.RangeMessage != nullptr && (value < entry.MinValue || value > entry.MaxValue)) {
      PrintConfigError(entry.RangeMessage, entry.Keyword, entry.MaxValue);
      return 1;
    }
    GlobCfg.*entry.Field = value;
    return 0;
  }

  // Step 4. No keyword matched.
  PrintConfigError("Error: Config line keyword \"%s\" was not recognized !\n", keyword.c_str(), 0);
  return 1;
}

std::string FindConfigFile(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) == 0) return name;
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (home != nullptr && home[0] != '\0')
    base = std::string(home) + "/.config";
  else
    return name;
  const std::string path = base + "/tessaly/" + name;
  return stat(path.c_str(), &info) == 0 ? path : name;
}

void ReadConfigFile(const std::string& path) {
  std::FILE* file = nullptr;
  if (FileOpenToRead(path, file) != 0) {
    std::printf("Warning! Config file could not be opened! Using default configuration!\n");
    return;
  }

  // A file that opens but cannot be read (a directory, a failing disk) is
  // as good as missing: its settings must not count half applied.
  const GlobalConfig before = GlobCfg;
  std::string line;
  int length = 0;
  while ((length = FileReadLine(CONFIG_LINE_MAX_CHARS, line, file)) != -1) {
    if (length == FILE_LINE_TOO_LONG) ExitProgram(1);
    if (ProcessConfigLine(line) != 0) {
      std::printf("Config file: \"%s\" contains errors! Please correct, and try again\n",
                  path.c_str());
      ExitProgram(1);
    }
  }
  const bool readFailed = std::ferror(file) != 0;
  FileClose(file);
  if (readFailed) {
    GlobCfg = before;
    std::printf("Warning! Config file could not be opened! Using default configuration!\n");
  }
}
