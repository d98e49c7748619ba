"""A small model of Kolvar and of the program's console text, used to write
the expected transcripts of the end-to-end cases.

It knows the board shape, placements, stack moves with the removal of cut-off
groups, passes, the end of the game, the score, the board display and the
prompts. It is deliberately simple (no search, no speed): it only has to say
what a correct program prints.
"""

WHITE, BLACK, LIFE, EMPTY = 0, 1, 2, 3
# Steps of the six directions: right, lower right, lower left, left, upper
# left, upper right.
STEPS = [(1, 0), (0, 1), (-1, 1), (-1, 0), (0, -1), (1, -1)]

ESC = "\\033"  # written out; the runner turns it into the escape character
COLORS = {0: "30m", 1: "1;31m", 2: "1;32m", 3: "1;33m", 4: "1;34m", 7: "1;37m", 9: "47m", 16: "0m"}


class Game:
    def __init__(self, xdim=11, ydim=5, life_stones=3):
        self.x, self.y = xdim, ydim
        self.height = {}
        self.owner = {}
        self.life = {}
        for s in self.spaces():
            self.height[s], self.owner[s], self.life[s] = 0, EMPTY, 0
        self.active = WHITE
        self.setup_count = life_stones + 1

    # Geometry ------------------------------------------------------------
    def on_board(self, x, y):
        c = (self.y - 1) // 2
        return (0 <= x < self.x and 0 <= y < self.y and x + y >= c
                and (self.x - 1 - x) + (self.y - 1 - y) >= c)

    def spaces(self):
        return [(x, y) for y in range(self.y) for x in range(self.x) if self.on_board(x, y)]

    def occupied(self, s):
        return self.on_board(*s) and self.owner[s] != EMPTY

    def neighbours(self, s):
        return [(s[0] + dx, s[1] + dy) for dx, dy in STEPS]

    def free(self, s):
        return any(not self.occupied(n) for n in self.neighbours(s))

    def square(self, s):
        return "%c%d" % (ord("A") + s[0], self.y - s[1])

    def parse(self, text):
        return (ord(text[0].upper()) - ord("A"), self.y - int(text[1]))

    # Rules ---------------------------------------------------------------
    def moves(self, player=None):
        """Stack moves (source, target) in scan order: rows from the top,
        columns from the left, directions 0 to 5."""
        player = self.active if player is None else player
        found = []
        for s in self.spaces():
            if self.owner[s] != player or not self.free(s):
                continue
            h = self.height[s]
            for dx, dy in STEPS:
                t = (s[0] + h * dx, s[1] + h * dy)
                if self.occupied(t):
                    found.append((s, t))
        return found

    def in_setup(self):
        return self.setup_count != 0

    def is_end(self):
        return not self.in_setup() and not self.moves(WHITE) and not self.moves(BLACK)

    def place(self, s):
        assert self.in_setup() and self.owner[s] == EMPTY
        self.height[s] = 1
        if self.setup_count > 1:
            self.owner[s], self.life[s] = LIFE, 1
            self.setup_count -= 1
        else:
            self.owner[s] = self.active
        self.active = 1 - self.active
        if all(self.owner[p] != EMPTY for p in self.spaces()):
            self.setup_count, self.active = 0, WHITE

    def move(self, s, t):
        assert (s, t) in self.moves()
        self.height[t] += self.height[s]
        self.life[t] |= self.life[s]
        self.owner[t] = self.owner[s]
        self.height[s], self.owner[s], self.life[s] = 0, EMPTY, 0
        self.active = 1 - self.active
        # Every group that no longer holds a life stone goes.
        seen = set()
        for p in self.spaces():
            if p in seen or not self.occupied(p):
                continue
            group, todo = [], [p]
            seen.add(p)
            while todo:
                q = todo.pop()
                group.append(q)
                for n in self.neighbours(q):
                    if self.occupied(n) and n not in seen:
                        seen.add(n)
                        todo.append(n)
            if not any(self.life[q] for q in group):
                for q in group:
                    self.height[q], self.owner[q], self.life[q] = 0, EMPTY, 0

    def pass_move(self):
        assert not self.in_setup() and not self.moves()
        self.active = 1 - self.active

    def score(self):
        w = sum(self.height[s] for s in self.spaces() if self.owner[s] == WHITE)
        b = sum(self.height[s] for s in self.spaces() if self.owner[s] == BLACK)
        return w, b

    # Text ----------------------------------------------------------------
    def score_line(self):
        w, b = self.score()
        if not self.is_end():
            return "The game has NOT ended yet (current score: %i:%i)\n" % (w, b)
        result = "standoff" if w == b else ("WHITE wins" if w > b else "BLACK wins")
        return "The game ended %i:%i (%s)\n" % (w, b, result)

    def board(self, colors=False):
        """The board display; with colors=False as it reads once the escape
        sequences are removed."""
        def sgr(*codes):
            return "".join(ESC + "[" + COLORS[c] for c in codes) if colors else ""

        base = sgr(16, 0, 9)
        out = ["WHITE is moving" if self.active == WHITE else "BLACK is moving", sgr(9), "\n"]
        for y in range(self.y):
            out += [base, "%i" % (self.y - y), "  " * y]
            for x in range(self.x):
                s = (x, y)
                if not self.on_board(x, y):
                    out.append("   ")
                else:
                    owner, life = self.owner[s], self.life[s]
                    if owner == WHITE:
                        out += [sgr(3) if life else sgr(7), "*" if life else "+"]
                    elif owner == BLACK:
                        out += [sgr(4) if life else base, "@" if life else "#"]
                    elif owner == LIFE:
                        out += [sgr(1), "%"]
                    else:
                        out += [sgr(2, 0), "."]
                    symbol = out.pop()
                    out.append("%2i%c" % (self.height[s], symbol))
                out.append(" ")
            out += ["  " * (self.y - y - 1), " \n", base]
        out.append("----" * self.x + "--" * (self.y - 1) + "--\n")
        out.append("  " * (self.y - 1) + "     ")
        out.append("".join("%c   " % (ord("A") + x) for x in range(self.x - 1)))
        out += ["%c" % (ord("A") + self.x - 1), sgr(16), "\n"]
        return "".join(out)


def prompt(move_nr, max_move_nr, running):
    return "Move (%i/%i), %s: " % (move_nr, max_move_nr, "your move" if running else "game stopped")


FILE_OPEN_FAILED = "FileOpen: error: opening file (%s) with AccessMode (rb) failed !\n"
CONFIG_MISSING = "Warning! Config file could not be opened! Using default configuration!\n"
BANNER = ("Tessaly v1.1 (2003-10-31): a program that plays Kolvar\n"
          "written by Veskar\n"
          "Type /help for a list of commands.\n")
