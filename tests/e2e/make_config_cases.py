#!/usr/bin/env python3
"""Writes the end-to-end cases of the order in which the program looks for
its configuration file: tessaly.cfg in the working directory, then
$XDG_CONFIG_HOME/tessaly/tessaly.cfg (~/.config/tessaly/tessaly.cfg when the
variable is unset), then the defaults with the warning; a -config option
names the one file read. Each file that may be found sets a board of its own
width, so the first board says which file was read. The expected output
comes from the model in kolvar.py.

usage: make_config_cases.py   (rewrites the config_search_* cases)
"""
import os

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


def main():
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
