#!/usr/bin/env python3
"""Turns a terminal capture with colour sequences (tmux capture-pane -e -p)
into an HTML page in the colours of an xterm, for the screenshot of the
board in the README.

usage: ansi_to_html.py [first-line-text] < pane.txt > pane.html
With first-line-text, the page starts at the last line that holds it.
"""
import html
import re
import sys

# xterm's palette: normal colours, then the bright ones that bold text takes.
NORMAL = ["#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5"]
BRIGHT = ["#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"]
DEFAULT_FG, DEFAULT_BG = "#e5e5e5", "#1e1e1e"
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def convert(text):
    fg, bg, bold = None, None, False
    out = []
    pos = 0
    for m in list(SGR.finditer(text)) + [None]:
        chunk = text[pos:m.start() if m else len(text)]
        if chunk:
            colour = DEFAULT_FG if fg is None else (BRIGHT if bold else NORMAL)[fg]
            style = "color:%s;" % colour
            if bg is not None:
                # Padded so that coloured lines meet without a gap.
                style += "background:%s;padding:2px 0;" % NORMAL[bg]
            if bold:
                style += "font-weight:bold;"
            out.append('<span style="%s">%s</span>' % (style, html.escape(chunk)))
        if m is None:
            break
        pos = m.end()
        for code in [int(c) for c in m.group(1).split(";") if c] or [0]:
            if code == 0:
                fg, bg, bold = None, None, False
            elif code == 1:
                bold = True
            elif 30 <= code <= 37:
                fg = code - 30
            elif code == 39:
                fg = None
            elif 40 <= code <= 47:
                bg = code - 40
            elif code == 49:
                bg = None
    return "".join(out)


def main():
    lines = sys.stdin.read().rstrip("\n").split("\n")
    if len(sys.argv) > 1:
        starts = [i for i, line in enumerate(lines) if sys.argv[1] in SGR.sub("", line)]
        if starts:
            lines = lines[starts[-1]:]
    body = convert("\n".join(lines))
    print('<!DOCTYPE html><html><head><meta charset="utf-8"><style>'
          'body{margin:0;background:%s}'
          'pre{margin:0;padding:16px;font:16px/1.25 "DejaVu Sans Mono",monospace}'
          '</style></head><body><pre>%s</pre></body></html>' % (DEFAULT_BG, body))


if __name__ == "__main__":
    main()
