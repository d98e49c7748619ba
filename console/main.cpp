#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/support.h"
#include "config/options.h"
#include "console/interrupt.h"
#include "console/main_loop.h"
#include "console/program_init.h"
#include "console/progress_line.h"
#include "console/self_play_text.h"
#include "display_link/link.h"
#include "engine/evaluate.h"
#include "engine/self_play.h"
#include "engine/weights.h"
#include "protocol/protocol_main.h"

namespace {
// The status after an answer to -help, --help or --version: as GNU programs
// do, an answer that could not be written (a full disk) is a failure.
int AnswerStatus() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "tessaly: write error: %s\n", std::strerror(errno));
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Every line reaches the terminal (or a pipe) at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Past a file-size limit a write fails, and a save says so and keeps the
  // old file, instead of the signal ending the game and losing it.
  std::signal(SIGXFSZ, SIG_IGN);

  // --help and --version answer as GNU programs do, whatever else the
  // command line or the configuration file holds.
  switch (FindGnuOption(argc, argv)) {
    case GNU_OPTION_HELP:
      PrintGnuHelp();
      ExitProgram(AnswerStatus());
    case GNU_OPTION_VERSION:
      PrintVersion();
      ExitProgram(AnswerStatus());
    case GNU_OPTION_PROTOCOL:
      ExitProgram(RunProtocol(argc, argv));
    case GNU_OPTION_NONE:
      break;
  }

  EvalCount = 0;
  CommandLineOption options[NUM_OPTIONS];
  WeightSet levelWeights{};
  ProgramInit(argc, argv, options, levelWeights);

  if (options[OPTION_HELP].SetFlag == 1) {
    PrintCommandLineHelp(argc > 0 && argv[0] != nullptr ? argv[0] : "tessaly");
    ExitProgram(AnswerStatus());
  }
  InstallProgressLine();

  if (GlobCfg.Gui != 0) ConnectDisplay();

  // The self-play modes play without the main loop, without input and
  // without the display.
  if (GlobCfg.Special == 1) {
    WeightSet ABWeights[2];
    FillWeightSet(ABWeights[0], AB_WEIGHT_VALUES[0]);
    FillWeightSet(ABWeights[1], AB_WEIGHT_VALUES[1]);
    PrintMatchLine(
        "AUTOBATTLE: ",
        AutoBattle(CurrentBoardShape(), ABWeights[0], ABWeights[1], MATCH_PAIRS, SELF_PLAY_DEPTH),
        MATCH_PAIRS);
    ExitProgram(0);
  }
  if (GlobCfg.Special == 2) {
    FillWeightSet(levelWeights, TUNING_START_VALUES);
    AutoOptimize(CurrentBoardShape(), levelWeights, TUNING_PAIRS, TUNING_MARGIN, SELF_PLAY_DEPTH,
                 PrintingTuningListener());
  }

  InstallInterruptHandler();
  MainControl(levelWeights);
  ExitProgram(0);
}
