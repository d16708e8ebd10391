"""Walks the accessibility tree of a running program over AT-SPI, as a screen reader
(Orca) sees it, and checks what it would say.

    accessible_tree.py APP [--window TITLE] [--expect NAME ...] [--dump]
    accessible_tree.py APP [--window TITLE] --where NAME
    accessible_tree.py APP --focus-events LOG [--seconds N]

APP is the program's name on the bus. With --window only the top-level window whose
title matches TITLE (a regular expression) is walked (a dialog), else every window of the
program. Fails (status 1) when a focusable control that is shown has no name, or when an
expected name is missing. A table is checked for its own name, not its cells'.
With --where it prints instead where on the screen the control named NAME is ("X Y", its
centre), for a click.

With --focus-events it listens instead, for N seconds or until ended, to what a screen
reader speaks from as the keyboard focus moves: each accessible of APP that gains the
focus (object:state-changed:focused) adds a line "ROLE<tab>NAME" to LOG. LOG is created
empty once the listener is registered, so a caller waits for it before moving the focus.
Runs with the system's python3 (python3-pyatspi)."""
import argparse
import os
import re
import sys
import time

import pyatspi
from gi.repository import GLib

# Roles that hold other controls or only draw: they need no name of their own.
CONTAINERS = {"filler", "panel", "layered pane", "scroll pane", "viewport", "separator",
              "unknown", "redundant object", "section", "internal frame"}


def find(predicate, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            found = predicate(app) if app is not None else None
            if found is not None:
                return found
        time.sleep(0.3)
    return None


def walk(acc, depth=0):
    try:
        yield depth, acc
        # A table is named as a whole; its cells are its text (a blank record is blank).
        if acc.getRoleName() == "table":
            return
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                yield from walk(child, depth + 1)
    except Exception:  # a widget that went away while walked
        return


def listen_to_focus(app_name, log_path, seconds):
    log = open(log_path + ".part", "w", buffering=1, encoding="utf-8")

    def focused(event):
        if not event.detail1:  # the focus leaving an accessible
            return
        try:
            source = event.source
            if source.getApplication().name != app_name:
                return
            role, name = source.getRoleName(), source.name
        except Exception:  # gone before it could be asked
            role, name = "gone", ""
        name = name.replace("\t", " ").replace("\n", " ")
        # One line per write, so that a reader never sees half of one.
        log.write(f"{role}\t{name}\n")

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    # As a screen reader does: names that change while shown are told, and the names
    # the bus library keeps are brought up to date.
    pyatspi.Registry.registerEventListener(lambda event: None,
                                           "object:property-change:accessible-name")
    os.rename(log_path + ".part", log_path)
    GLib.timeout_add_seconds(seconds, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--window")
    parser.add_argument("--expect", nargs="*", default=[])
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("--where", metavar="NAME")
    parser.add_argument("--focus-events", metavar="LOG")
    parser.add_argument("--seconds", type=int, default=120)
    args = parser.parse_args()
    if args.focus_events:
        return listen_to_focus(args.app, args.focus_events, args.seconds)

    app = find(lambda a: a if a.name == args.app else None)
    if app is None:
        print(f"FAIL: {args.app} is not on the accessibility bus")
        return 1
    roots = [app]
    if args.window:
        def window(a):
            if a.name != args.app:
                return None
            for i in range(a.childCount):
                w = a.getChildAtIndex(i)
                if w is not None and re.fullmatch(args.window, w.name):
                    return w
            return None
        root = find(window, timeout=10)
        if root is None:
            print(f"FAIL: no window {args.window!r} of {args.app}")
            return 1
        roots = [root]
    if args.where is not None:
        for root in roots:
            for _, acc in walk(root):
                if acc.name == args.where:
                    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(box.x + box.width // 2, box.y + box.height // 2)
                    return 0
        print(f"FAIL: nothing is named {args.where!r}")
        return 1

    nameless, names = [], set()
    for root in roots:
        for depth, acc in walk(root):
            role, name, states = acc.getRoleName(), acc.name, acc.getState()
            if args.dump:
                print("  " * depth + f"{role} [{name}]")
            names.add(name)
            focusable = states.contains(pyatspi.STATE_FOCUSABLE)
            showing = states.contains(pyatspi.STATE_SHOWING)
            if focusable and showing and not name.strip() and role not in CONTAINERS:
                nameless.append(f"{role} under {acc.parent.getRoleName()} [{acc.parent.name}]")
    status = 0
    for entry in nameless:
        print(f"FAIL: a focusable {entry} has no name")
        status = 1
    for name in args.expect:
        if name not in names:
            print(f"FAIL: nothing is named {name!r}")
            status = 1
    if status == 0:
        where = args.window or "every window"
        print(f"{args.app}, {where}: every focusable control has a name;"
              f" found {len(args.expect)} names expected")
    return status


if __name__ == "__main__":
    sys.exit(main())
