#!/usr/bin/env python3
"""Walks the station window of the desktop program through the accessibility bus (at-spi).

The program must already run with accessibility on. The walker finds it on the bus, opens
the station window by doing the action of the menu item (the caption given with --menu),
switches through every tab page of the window, and prints for every focusable control its
role and accessible name. Controls whose name is empty or only a value ("---", a number,
the control's own value) are listed as problems; the exit code is then 1.

Usage: accessibility_tree.py --app kelmos-commander --menu "KELMOS Konfiguration"
                             --window "Station konfigurieren" [--timeout 60]
Exit codes: 0 no problems, 1 problems, 2 the window could not be reached.
"""

import argparse
import re
import sys
import time

import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The *_iface accessors are deprecated in newer libatspi but the only ones in older ones.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# A name that is nothing but a value: blanks, digits, signs, separators, dashes.
VALUE_ONLY = re.compile(r"^[\s\d.,:;+\-/*#%()]*$")

# Roles whose children are not controls of their own (the entries of a list, the text of a
# spin box) and need no name apart from the control's.
LEAF_ROLES = {
    Atspi.Role.COMBO_BOX,
    Atspi.Role.SPIN_BUTTON,
    Atspi.Role.LIST,
    Atspi.Role.TABLE,
    Atspi.Role.TREE_TABLE,
    Atspi.Role.MENU_BAR,
}


def log(text):
    print(text, file=sys.stderr, flush=True)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    result = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            result.append(child)
    return result


def role_name(node):
    try:
        return node.get_role_name()
    except GLib.Error:
        return "?"


def name_of(node):
    try:
        return node.get_name() or ""
    except GLib.Error:
        return ""


def has_state(node, state):
    try:
        node.clear_cache()
        return node.get_state_set().contains(state)
    except GLib.Error:
        return False


def value_of(node):
    """The value a screen reader says after the name: a list's entry, a field's text."""
    try:
        text = node.get_text_iface()
        if text is not None:
            return text.get_text(0, text.get_character_count())
    except (GLib.Error, AttributeError):
        pass
    try:
        value = node.get_value_iface()
        if value is not None:
            number = value.get_current_value()
            return ("%g" % number) if number is not None else ""
    except (GLib.Error, AttributeError):
        pass
    return ""


def find(node, predicate, depth=0, max_depth=12):
    if predicate(node):
        return node
    if depth >= max_depth:
        return None
    for child in children(node):
        found = find(child, predicate, depth + 1, max_depth)
        if found is not None:
            return found
    return None


def wait_for(what, probe, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found is not None:
            return found
        time.sleep(0.25)
    log("accessibility-check: %s not found within %d s" % (what, timeout))
    return None


def application(app_name):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if name_of(app) == app_name:
            return app
    return None


def top_window(app, titles, roles):
    for window in children(app):
        if name_of(window) in titles and window.get_role() in roles:
            return window
    return None


def do_named_action(node, preferred):
    """Does the node's action whose name is one of preferred (else the first one). A modal
    window opened by the action keeps the program from answering this call until it is
    closed, so a time-out of the call is expected and harmless."""
    action = node.get_action_iface()
    if action is None:
        return False
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    index = next((i for i, n in enumerate(names) if n.lower() in preferred), 0 if names else -1)
    if index < 0:
        return False
    try:
        action.do_action(index)
    except GLib.Error as error:
        log("accessibility-check: the action '%s' answered: %s (expected when it opens a modal window)"
            % (names[index], error.message))
    return True


def open_station_window(app, menus, titles, timeout):
    main = wait_for("the main window", lambda: next(
        (w for w in children(app) if w.get_role() == Atspi.Role.FRAME), None), timeout)
    if main is None:
        return None
    item = find(main, lambda n: n.get_role() in (Atspi.Role.MENU_ITEM, Atspi.Role.MENU)
                and name_of(n) in menus, max_depth=10)
    if item is None:
        log("accessibility-check: no menu item named %s" % " / ".join(sorted(menus)))
        return None
    log("accessibility-check: doing the action of the menu item '%s'" % name_of(item))
    if not do_named_action(item, {"press", "click", "activate", "trigger"}):
        log("accessibility-check: the menu item has no action")
        return None
    return wait_for("the station window", lambda: top_window(
        app, titles, {Atspi.Role.DIALOG, Atspi.Role.FRAME, Atspi.Role.WINDOW}), timeout)


def select_tab(tab_list, tabs, index):
    """Shows a tab page: through the selection of the tab list where the toolkit offers one,
    else the tab's action."""
    selection = tab_list.get_selection_iface()
    if selection is not None:
        try:
            if selection.select_child(index):
                return "selection"
        except GLib.Error:
            pass
    if do_named_action(tabs[index], {"press", "click", "switch", "activate"}):
        return "action"
    return None


def collect(node, skip, out, depth=0):
    """Controls of the node's subtree that are focusable and showing, without the subtree
    skip (the stack of tab pages when the window around them is walked)."""
    if depth > 40 or node == skip:
        return
    if depth > 0 and not has_state(node, Atspi.StateType.SHOWING):
        return
    if has_state(node, Atspi.StateType.FOCUSABLE):
        out.append(node)
    if node.get_role() in LEAF_ROLES:
        return
    for child in children(node):
        collect(child, skip, out, depth + 1)


def problem_of(node, name, value):
    if not name.strip():
        return "no name"
    if VALUE_ONLY.match(name):
        return "name is only a value"
    if value and name.strip() == value.strip() and node.get_role() not in (
            Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON):
        return "name is the control's value"
    return None


def report(heading, controls, problems):
    print("== %s: %d controls" % (heading, len(controls)))
    for node in controls:
        name = name_of(node)
        value = value_of(node)
        flags = "" if has_state(node, Atspi.StateType.ENABLED) else " (disabled)"
        line = "  %-14s %-40s" % (role_name(node), '"%s"' % name)
        if value and value != name:
            line += '  value "%s"' % value
        problem = problem_of(node, name, value)
        if problem:
            line += "  <-- PROBLEM: " + problem
            problems.append((heading, role_name(node), name, value, problem))
        print(line + flags)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default="kelmos-commander")
    parser.add_argument("--menu", action="append", required=True, help="caption of the menu item (repeatable)")
    parser.add_argument("--window", action="append", required=True, help="title of the window (repeatable)")
    parser.add_argument("--timeout", type=int, default=60)
    args = parser.parse_args()

    Atspi.set_timeout(2000, 30000)
    app = wait_for("the program '%s' on the accessibility bus" % args.app, lambda: application(args.app),
                   args.timeout)
    if app is None:
        return 2
    window = open_station_window(app, set(args.menu), set(args.window), args.timeout)
    if window is None:
        return 2
    print("window: %s \"%s\"" % (role_name(window), name_of(window)))

    tab_list = find(window, lambda n: n.get_role() == Atspi.Role.PAGE_TAB_LIST)
    if tab_list is None:
        log("accessibility-check: the window has no tab pages")
        return 2
    # The tab widget holds the tab list and the stack of pages (one child per tab).
    stack = next((c for c in children(tab_list.get_parent()) if c.get_role() == Atspi.Role.LAYERED_PANE), None)
    if stack is None:
        log("accessibility-check: the tab pages were not found beside the tab list")
        return 2
    pages = children(stack)
    tabs = [t for t in children(tab_list) if t.get_role() == Atspi.Role.PAGE_TAB]

    problems = []
    counts = []
    around = []
    collect(window, stack, around)
    report("window (name line, buttons, tabs)", around, problems)
    counts.append(("window", len(around)))

    for index, tab in enumerate(tabs):
        caption = name_of(tab)
        how = select_tab(tab_list, tabs, index) if index < len(pages) else None
        shown = how and wait_for("the page '%s' shown" % caption,
                                 lambda: pages[index] if has_state(pages[index], Atspi.StateType.SHOWING) else None,
                                 10)
        if shown is None or how is None:
            print("== page %d \"%s\": could not be shown" % (index + 1, caption))
            problems.append((caption, "page-tab", caption, "", "page could not be shown"))
            continue
        time.sleep(0.3)
        controls = []
        collect(pages[index], None, controls)
        report("page %d \"%s\" (shown by %s)" % (index + 1, caption, how), controls, problems)
        counts.append((caption, len(controls)))

    print()
    print("summary: " + ", ".join("%s %d" % c for c in counts) + "; total %d" % sum(c for _, c in counts))
    if problems:
        print("problems: %d" % len(problems))
        for page, role, name, value, problem in problems:
            print('  %s: %s "%s"%s: %s' % (page, role, name, (' value "%s"' % value) if value else "", problem))
        return 1
    print("problems: none")
    return 0


if __name__ == "__main__":
    sys.exit(main())
