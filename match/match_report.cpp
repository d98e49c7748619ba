/*
 * Turns a match's tally into text: the report for people, the JSON record and the progress line.
 * Counts come ready from the tally, Elo figures from EstimateElo, and small shared helpers deal
 * with infinities, quoting and names. Faults, move times and half-moves are gathered by walking
 * the pairs and skipping those whose Included entry is 0, so they cover the same pairs as the
 * score. Nothing here locks the tally, so a caller whose game threads still run must hold the lock
 * that guards it.
 */
#include "match/match_report.h"

#include <algorithm>
#include <cmath>

namespace {
// Infinities are spelled out by hand because printf may write either inf or infinity. The format
// must take exactly one double, and text beyond 63 characters is cut off.
std::string Number(double x, const char* format = "%.2f") {
  if (!std::isfinite(x)) return x > 0 ? "inf" : "-inf";
  // A zero that came out of a sign flip prints as 0, not -0.
  if (x == 0) x = 0;
  char text[64];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// JSON has no infinity: an unbounded figure is null.
std::string JsonNumber(double x) { return std::isfinite(x) ? Number(x, "%.4f") : "null"; }

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Gives nullptr while the test is undecided, so callers must check before building a string from
// it: the report then says "no decision" and the JSON null.
const char* DecisionName(SprtDecision d) {
  return d == SprtDecision::H0 ? "H0" : (d == SprtDecision::H1 ? "H1" : nullptr);
}

// Arguments follow the program after spaces, settings after commas. For example, ClockMs 10000 and
// IncrementMs 100 add ", clock 10.000 s + 0.100 s a move"; a ClockMs of 0 or less adds nothing.
std::string EngineLine(const EngineSpec& e) {
  std::string line = e.Name + ": " + e.Program;
  for (const auto& a : e.Args) line += " " + a;
  for (const auto& s : e.Settings) line += ", " + s.first + " " + s.second;
  if (e.ClockMs > 0) {
    char clock[80];
    std::snprintf(clock, sizeof clock, ", clock %.3f s + %.3f s a move", e.ClockMs / 1000.0,
                  e.IncrementMs / 1000.0);
    line += clock;
  }
  return line;
}

std::string OpeningsText(const MatchSettings& s) {
  return s.Openings == OpeningKind::RANDOM ? "random"
                                           : "setup:" + std::to_string(s.SetupPlacements);
}
}  // namespace

void PrintReport(std::FILE* out, const MatchSettings& settings, const MatchTally& tally,
                 const MatchEnd& end) {
  const EloEstimate e = EstimateElo(tally.Counts);
  const EngineSpec* engines = settings.Engines;
  // Engines[0] is named first throughout, and wins, losses, score and Elo are all from its side.
  std::fprintf(out, "Match %s against %s\n", engines[0].Name.c_str(), engines[1].Name.c_str());
  std::fprintf(out, "  %s\n  %s\n", EngineLine(engines[0]).c_str(), EngineLine(engines[1]).c_str());
  std::fprintf(out, "Board %dx%d, openings %s, seed %llu\n", settings.Board.XDim,
               settings.Board.YDim, OpeningsText(settings).c_str(),
               static_cast<unsigned long long>(settings.Seed));
  if (end.Interrupted) std::fprintf(out, "Stopped by an interrupt: the result is partial.\n");
  if (!tally.AbortReason.empty()) std::fprintf(out, "Stopped: %s\n", tally.AbortReason.c_str());
  std::fprintf(out, "Pairs %ld, games %ld: %s wins %ld, draws %ld, losses %ld\n", tally.Counted,
               2 * tally.Counted, engines[0].Name.c_str(), tally.Wins, tally.Draws, tally.Losses);
  std::fprintf(out, "Pentanomial (pairs scoring 0, 0.5, 1, 1.5, 2): %ld %ld %ld %ld %ld\n",
               tally.Counts[0], tally.Counts[1], tally.Counts[2], tally.Counts[3], tally.Counts[4]);
  std::fprintf(out, "Score %.4f, Elo %s, 95%% interval %s to %s (logistic Elo)\n", e.Score,
               Number(e.Elo).c_str(), Number(e.EloLower).c_str(), Number(e.EloUpper).c_str());
  // Without the test, Llr and Decision keep their starting values and would mean nothing, so the
  // line is left out.
  if (settings.SprtOn) {
    const char* d = DecisionName(tally.Decision);
    std::fprintf(out, "SPRT elo0 %s elo1 %s alpha %s beta %s: LLR %.3f, bounds %.3f and %.3f, %s\n",
                 Number(settings.Sprt.Elo0).c_str(), Number(settings.Sprt.Elo1).c_str(),
                 Number(settings.Sprt.Alpha, "%g").c_str(),
                 Number(settings.Sprt.Beta, "%g").c_str(), tally.Llr, SprtLowerBound(settings.Sprt),
                 SprtUpperBound(settings.Sprt),
                 d != nullptr ? (std::string(d) + " accepted").c_str() : "no decision");
  }
  // A pair can have a result and still be outside the figures, for instance when it finished after
  // the test had decided; its faults are not listed. Pairs and games are numbered from 1 here,
  // from 0 in the tally.
  for (long p = 0; p < tally.PairsWanted; ++p) {
    if (tally.Included[static_cast<size_t>(p)] == 0) continue;
    const PairResult& r = tally.Results[static_cast<size_t>(p)];
    for (int g = 0; g < 2; ++g)
      if (!r.Games[g].Fault.empty())
        std::fprintf(out, "Fault in pair %ld, game %d: %s\n", p + 1, g + 1,
                     r.Games[g].Fault.c_str());
  }
  // How close the engines kept to their time, move by move.
  double over[2] = {NO_TIME, NO_TIME};
  // NO_TIME is the starting value that any measured overrun must exceed. An engine still at it
  // after this loop has no figure to print.
  for (long p = 0; p < tally.PairsWanted; ++p)
    if (tally.Included[static_cast<size_t>(p)] != 0)
      for (const GameResult& g : tally.Results[static_cast<size_t>(p)].Games)
        for (int k = 0; k < 2; ++k) over[k] = std::max(over[k], g.OverMs[k]);
  if (over[0] > NO_TIME || over[1] > NO_TIME) {
    std::fprintf(out, "Slowest move against its time:");
    // The comma is written only before the second engine, and only if the first was printed, so
    // either one can appear alone.
    for (int k = 0; k < 2; ++k)
      if (over[k] > NO_TIME)
        std::fprintf(out, "%s %s %+.1f ms", k == 1 && over[0] > NO_TIME ? "," : "",
                     engines[k].Name.c_str(), over[k]);
    std::fprintf(out, "\n");
  }
  // The rate divides by Seconds, so a zero leaves out the whole timing line.
  if (end.Seconds > 0) {
    long halfMoves = 0;
    for (long p = 0; p < tally.PairsWanted; ++p)
      if (tally.Included[static_cast<size_t>(p)] != 0)
        for (const GameResult& g : tally.Results[static_cast<size_t>(p)].Games)
          halfMoves += g.HalfMoves;
    std::fprintf(out, "Time %.2f s, %.2f games per second, %ld half-moves", end.Seconds,
                 2 * tally.Counted / end.Seconds, halfMoves);
    // Guards the percentage against division by zero when no engine time was measured.
    if (end.EngineCpuSeconds > 0)
      std::fprintf(out,
                   "; processor time: runner %.2f s, engines %.2f s, runner's processor time "
                   "%.1f%% of the engines'",
                   end.RunnerCpuSeconds, end.EngineCpuSeconds,
                   100.0 * end.RunnerCpuSeconds / end.EngineCpuSeconds);
    std::fprintf(out, "\n");
  }
  std::fflush(out);
}

// The text is put together by hand in a fixed key order, which keeps the records of equal matches
// equal byte for byte. Of the MatchEnd only Interrupted is used, since the times differ from run
// to run.
std::string MatchJson(const MatchSettings& settings, const MatchTally& tally, const MatchEnd& end) {
  const EloEstimate e = EstimateElo(tally.Counts);
  std::string j = "{\n";
  j += "  \"pairs\": " + std::to_string(tally.Counted) + ",\n";
  j += "  \"games\": " + std::to_string(2 * tally.Counted) + ",\n";
  j += "  \"wins\": " + std::to_string(tally.Wins) + ",\n";
  j += "  \"draws\": " + std::to_string(tally.Draws) + ",\n";
  j += "  \"losses\": " + std::to_string(tally.Losses) + ",\n";
  j += "  \"pentanomial\": [";
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i)
    j += (i > 0 ? ", " : "") + std::to_string(tally.Counts[i]);
  j += "],\n";
  j += "  \"score\": " + JsonNumber(e.Score) + ",\n";
  j += "  \"elo\": " + JsonNumber(e.Elo) + ",\n";
  j += "  \"elo_lower\": " + JsonNumber(e.EloLower) + ",\n";
  j += "  \"elo_upper\": " + JsonNumber(e.EloUpper) + ",\n";
  j += "  \"llr\": " + (settings.SprtOn ? JsonNumber(tally.Llr) : "null") + ",\n";
  // The two bounds are missing altogether without the test, while "llr" and "sprt" stay present as
  // null.
  if (settings.SprtOn) {
    j += "  \"llr_lower\": " + JsonNumber(SprtLowerBound(settings.Sprt)) + ",\n";
    j += "  \"llr_upper\": " + JsonNumber(SprtUpperBound(settings.Sprt)) + ",\n";
  }
  const char* d = DecisionName(tally.Decision);
  j += "  \"sprt\": " + (d != nullptr ? JsonString(d) : "null") + ",\n";
  j += "  \"seed\": " + std::to_string(settings.Seed) + ",\n";
  j += "  \"board\": \"" + std::to_string(settings.Board.XDim) + "x" +
       std::to_string(settings.Board.YDim) + "\",\n";
  j += "  \"openings\": " + JsonString(OpeningsText(settings)) + ",\n";
  j += "  \"engines\": [" + JsonString(settings.Engines[0].Name) + ", " +
       JsonString(settings.Engines[1].Name) + "],\n";
  j += "  \"interrupted\": " + std::string(end.Interrupted ? "true" : "false") + ",\n";
  j += "  \"faults\": [";
  // JSON allows no comma after the last element, so each entry writes the separator before itself
  // and first tells whether one is due. With no faults the list closes on the same line as [].
  bool first = true;
  for (long p = 0; p < tally.PairsWanted; ++p) {
    if (tally.Included[static_cast<size_t>(p)] == 0) continue;
    const PairResult& r = tally.Results[static_cast<size_t>(p)];
    for (int g = 0; g < 2; ++g) {
      if (r.Games[g].Fault.empty()) continue;
      j += std::string(first ? "\n" : ",\n") + "    {\"pair\": " + std::to_string(p + 1) +
           ", \"game\": " + std::to_string(g + 1) +
           ", \"reason\": " + JsonString(r.Games[g].Fault) + "}";
      first = false;
    }
  }
  j += first ? "]\n" : "\n  ]\n";
  j += "}\n";
  return j;
}

int WriteMatchJson(const std::string& path, const std::string& json) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "tessaly-match: cannot write %s\n", path.c_str());
    return 1;
  }
  const bool ok = std::fputs(json.c_str(), f) >= 0;
  // fclose comes first in the condition so that the file is closed even when fputs failed. Its
  // result counts too: buffered text may reach the disk only here, and a full disk may show up no
  // earlier.
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "tessaly-match: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

// Runs on every redraw, and computes the Elo estimate afresh from Counts each time.
std::string ProgressLine(const MatchSettings& settings, const MatchTally& tally, double seconds) {
  const EloEstimate e = EstimateElo(tally.Counts);
  std::string line = "pairs " + std::to_string(tally.Counted) + "/" +
                     std::to_string(tally.PairsWanted) + "  score " + Number(e.Score, "%.3f") +
                     "  Elo " + Number(e.Elo, "%.1f") + " [" + Number(e.EloLower, "%.1f") + ", " +
                     Number(e.EloUpper, "%.1f") + "]";
  if (settings.SprtOn)
    line += "  LLR " + Number(tally.Llr, "%.2f") + " (" +
            Number(SprtLowerBound(settings.Sprt), "%.2f") + ", " +
            Number(SprtUpperBound(settings.Sprt), "%.2f") + ")";
  // Counted must be above zero as well, or the rate would be 0 and the time left a division by it.
  // With 50 of 200 pairs counted after 20 s, the rate is 100 / 20 = 5 games per second and the
  // time left 150 * 2 / 5 = 60 s. That assumes every pair will be played, though the test may end
  // the match sooner.
  if (seconds > 0 && tally.Counted > 0) {
    const double rate = 2 * tally.Counted / seconds;
    const double left = (tally.PairsWanted - tally.Counted) * 2 / rate;
    line += "  " + Number(rate, "%.2f") + " games/s  " + Number(left, "%.0f") + " s left";
  }
  return line;
}
