#!/usr/bin/env python3
"""Writes the end-to-end cases of how the program starts: the GNU options
--help and --version, NO_COLOR through a pipe, and the order in which the
program looks for its configuration file: tessaly.cfg in the working directory, then
$XDG_CONFIG_HOME/tessaly/tessaly.cfg (~/.config/tessaly/tessaly.cfg when the
variable is unset), then the defaults with the warning; a -config option
names the one file read. Each file that may be found sets a board of its own
width, so the first board says which file was read. The expected output
comes from the model in kolvar.py.

usage: make_start_cases.py   (rewrites the cases it writes)
"""
import os
import shutil

from kolvar import BANNER, CONFIG_MISSING, FILE_OPEN_FAILED, Game
from make_cases import SEE_YOU, Transcript

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTHS = {"work": 6, "xdg": 7, "dot_config": 8, "named": 9}


def config(width):
    return "GAME_RUN_FLAG 0\nBOARD_X_DIM %i\n" % width


def write_case(name, read, places, env="", args="", missing=None):
    """places: where configuration files lie (keys of WIDTHS, "named" for
    other.cfg in the working directory); read: which of them the program
    must read, or None for the defaults after the warning about missing."""
    before = BANNER
    if read is None:
        before = FILE_OPEN_FAILED % missing + CONFIG_MISSING + BANNER
    game = Game(xdim=WIDTHS[read]) if read else Game()
    t = Transcript(game, running=read is None, before=before)
    if read is None:
        t.input.append("/stop\n")
        t.output.append("Move (0/0), your move: ")
        t.running = False
    t.type("quit", SEE_YOU)
    files = {}
    if "work" in places:
        files["tessaly.cfg"] = config(WIDTHS["work"])
    if "named" in places:
        files["other.cfg"] = config(WIDTHS["named"])
    if env:
        files["env"] = env
    if args:
        files["args"] = args
    t.write(name, files, strip_ansi=True)
    case = os.path.join(HERE, "cases", name)
    home_files = {"xdg": "home/xdg/tessaly/tessaly.cfg",
                  "dot_config": "home/.config/tessaly/tessaly.cfg"}
    for place, path in home_files.items():
        if place in places:
            os.makedirs(os.path.dirname(os.path.join(case, path)), exist_ok=True)
            with open(os.path.join(case, path), "w") as f:
                f.write(config(WIDTHS[place]))
    if not places:
        os.makedirs(os.path.join(case, "home"), exist_ok=True)
        with open(os.path.join(case, "home", ".keep"), "w") as f:
            f.write("")


USAGE = ("\nusage: tessaly {option(s)}\n"
         "-----------------------------------------------------\n"
         "Options:\n  -config=<path>                   : read config file from <path>\n"
         "  -color=[w|white|b|black|r|random]: set color of human player\n"
         "  -setup=[n|normal|r|random]       : set kolvar setup mode\n"
         "  -players=[0|1|2]                 : set the number of human players\n"
         "  -level=<level>                   : set computer playing strength\n"
         "  -gui                             : connect to graphical display\n"
         "  -help                            : print this help text\n"
         "\ntessaly version date: 2003-10-31\n")

# --help goes on with the long options, which -help leaves out.
LONG_OPTIONS = ("\nLong options:\n"
                "  --protocol                       : talk to a program by the game protocol\n"
                "  --help                           : print this help text\n"
                "  --version                        : print the name and the version\n")


def write_files(name, files):
    case = os.path.join(HERE, "cases", name)
    shutil.rmtree(case, ignore_errors=True)
    os.makedirs(case)
    for file_name, text in files.items():
        with open(os.path.join(case, file_name), "w") as f:
            f.write(text)


def gnu_options():
    # They answer before anything else is looked at: no banner, and neither a
    # faulty configuration file nor other options stop them.
    faulty = "COMPUTER_LEVEL -1\n"
    write_files("option_gnu_help", {"args": "-level=7\n--help\n", "tessaly.cfg": faulty,
                                    "stdout": USAGE + LONG_OPTIONS})
    write_files("option_gnu_version", {"args": "--version\n--help\n", "tessaly.cfg": faulty,
                                       "stdout": "tessaly 1.1\n"})


def no_color_through_a_pipe():
    # Two humans place two life stones and stop: every board is plain text.
    t = Transcript(Game(), colors=False, before=BANNER)
    t.place("f3")
    t.place("c5")
    t.type("/stop")
    t.running = False
    t.type("quit", SEE_YOU)
    t.write("no_color_through_a_pipe", {"tessaly.cfg": "NUM_HUMAN_PLAYERS 2\n", "env": "NO_COLOR=1\n"})


def main():
    gnu_options()
    no_color_through_a_pipe()
    xdg = "XDG_CONFIG_HOME={home}/xdg\n"
    write_case("config_search_working_directory_first", "work", {"work", "xdg", "dot_config"}, env=xdg)
    write_case("config_search_xdg_config_home", "xdg", {"xdg", "dot_config"}, env=xdg)
    write_case("config_search_dot_config_by_default", "dot_config", {"dot_config"})
    write_case("config_search_relative_xdg_ignored", "dot_config", {"dot_config"},
               env="XDG_CONFIG_HOME=xdg\n")
    # XDG_CONFIG_HOME, where set, replaces ~/.config.
    write_case("config_search_xdg_without_file", None, {"dot_config"}, env=xdg, missing="tessaly.cfg")
    write_case("config_search_none_found", None, set(), missing="tessaly.cfg")
    write_case("config_search_option_names_the_file", "named", {"named", "work", "xdg"}, env=xdg,
               args="-config=other.cfg\n")
    write_case("config_search_option_file_missing", None, {"work", "dot_config"},
               args="-config=absent.cfg\n", missing="absent.cfg")


if __name__ == "__main__":
    main()
