/*
 * Turns the code and facts of a refused move into one line of text for the console. MoveFaultText
 * formats the four messages that carry facts, reading just the fields that belong to the code, and
 * looks the others up in a table of fixed texts. It keeps no state between calls.
 */
#include "rules/move_fault.h"

#include <cstdio>

namespace {
// The fixed messages by code; the ones with facts are formatted below.
struct FaultMessage {
  MoveFaultCode Code;
  const char* Text;
};

constexpr FaultMessage FIXED_MESSAGES[] = {
    {MOVE_FAULT_INCOMPLETE_INPUT, "Error: Incomplete Input!\n"},
    {MOVE_FAULT_SOURCE_OUT_OF_BOUNDS, "Error: Move source is out of bounds !\n"},
    {MOVE_FAULT_SOURCE_OCCUPIED, "Error: Move source is already occupied!\n"},
    {MOVE_FAULT_SOURCE_EMPTY, "Error: Move source is an empty space !\n"},
    {MOVE_FAULT_SOURCE_NOT_OWNED, "Error: Move source is not owned by active player !\n"},
    {MOVE_FAULT_SOURCE_NOT_FREE, "Error: Move source is not free !\n"},
    {MOVE_FAULT_BAD_DIRECTION, "Error: Move direction has an illegal value!\n"},
    {MOVE_FAULT_TARGET_OUT_OF_BOUNDS, "Error: Move target is out of bounds !\n"},
    {MOVE_FAULT_TARGET_EMPTY, "Error: Move target is an empty space !\n"},
};

// Room for the longest message with squares of any int row.
constexpr int FAULT_TEXT_SIZE = 160;
}  // namespace

std::string MoveFaultText(const MoveFault& fault) {
  // snprintf cuts longer text to 159 characters and a terminating zero, so very long square names
  // would cost the line its end, line feed included.
  char text[FAULT_TEXT_SIZE];
  switch (fault.Code) {
    case MOVE_FAULT_NONE:
      return "";
    case MOVE_FAULT_BAD_COLUMN:
      // What must point to a zero-terminated string. Read 'K', What "source tower" and Last 'I'
      // give "Column letter ('K') of source tower is not valid! (Range: A-I)".
      std::snprintf(text, sizeof text,
                    "Error: Column letter ('%c') of %s is not valid! (Range: A-%c)\n", fault.Read,
                    fault.What, fault.Last);
      return text;
    case MOVE_FAULT_BAD_ROW:
      std::snprintf(text, sizeof text,
                    "Error: Row number ('%c') of %s is not valid! (Range: 1-%c)\n", fault.Read,
                    fault.What, fault.Last);
      return text;
    case MOVE_FAULT_TARGET_UNREACHABLE:
      std::snprintf(text, sizeof text,
                    "Error: Target space '%s' can not be reached by source tower '%s'!\n",
                    fault.Target.c_str(), fault.Source.c_str());
      return text;
    case MOVE_FAULT_WRONG_DISTANCE:
      std::snprintf(text, sizeof text, "Error: Move distance is %i, but must be %i !\n",
                    fault.Distance, fault.Height);
      return text;
    default:
      for (const FaultMessage& m : FIXED_MESSAGES)
        if (m.Code == fault.Code) return m.Text;
      // Reached by a code with neither a case above nor a table entry.
      return "";
  }
}
