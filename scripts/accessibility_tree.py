#!/usr/bin/env python3
"""Walks the station window of the desktop program through the accessibility bus (at-spi).

The program must already run with accessibility on. The walker finds it on the bus, opens
the station window by doing the action of the menu item (the caption given with --menu),
switches through every tab page of the window, and prints for every focusable control its
role and accessible name. With --mode-list it then picks an entry of that list by the
keyboard (focus, Home, Down) and walks the pages again. Controls whose name is empty or only a value ("---", a number,
the control's own value) are listed as problems; the exit code is then 1.

Usage: accessibility_tree.py --app kelmos-commander --menu "KELMOS Konfiguration"
                             --window "Station konfigurieren" [--timeout 60]
                             [--mode-list Betriebsart --mode-position 3]
       accessibility_tree.py --app kelmos-commander --dialog "KELMOS Uhr" --dialog "Modem" ...
With --dialog, each named menu item is done in turn; the window it opens is walked like a
page and closed again by its closing button (or Escape).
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


def main_frame(app, timeout):
    return wait_for("the main window", lambda: next(
        (w for w in children(app) if w.get_role() == Atspi.Role.FRAME), None), timeout)


def open_by_menu(app, caption, timeout):
    """Does the action of the menu item and returns the window it opened (a top-level
    window of the program that was not there before), or None."""
    main = main_frame(app, timeout)
    if main is None:
        return None
    before = set(id(w) for w in children(app))
    before_names = set((name_of(w), w.get_role()) for w in children(app))
    item = find(main, lambda n: n.get_role() in (Atspi.Role.MENU_ITEM, Atspi.Role.MENU) and name_of(n) == caption,
                max_depth=10)
    if item is None:
        log("accessibility-check: no menu item named '%s'" % caption)
        return None
    if not has_state(item, Atspi.StateType.ENABLED):
        log("accessibility-check: the menu item '%s' is greyed" % caption)
        return None
    do_named_action(item, {"press", "click", "activate", "trigger"})
    dialog_roles = {Atspi.Role.DIALOG, Atspi.Role.FRAME, Atspi.Role.WINDOW}
    return wait_for("the window of '%s'" % caption, lambda: next(
        (w for w in children(app) if w.get_role() in dialog_roles and has_state(w, Atspi.StateType.SHOWING)
         and (name_of(w), w.get_role()) not in before_names and id(w) not in before), None), timeout)


CLOSING_BUTTONS = {"schließen", "close", "abbruch", "abbrechen", "cancel"}
KEY_ESCAPE = 0xFF1B


def close_window(window):
    button = find(window, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON
                  and name_of(n).strip().lower() in CLOSING_BUTTONS)
    if button is not None and has_state(button, Atspi.StateType.ENABLED):
        do_named_action(button, {"press", "click", "activate"})
    else:
        try:
            window.get_component_iface().grab_focus()
            Atspi.generate_keyboard_event(KEY_ESCAPE, None, Atspi.KeySynthType.SYM)
        except GLib.Error as error:
            log("accessibility-check: keyboard: %s" % error.message)
    return wait_for("the window closed", lambda: True if not has_state(window, Atspi.StateType.SHOWING) else None, 10)


def walk_dialogs(app, captions, timeout, problems, notes, counts):
    for caption in captions:
        window = open_by_menu(app, caption, timeout)
        if window is None:
            problems.append((caption, "menu item", caption, "", "its window could not be opened"))
            continue
        time.sleep(0.5)
        controls = []
        hidden = []
        collect(window, None, controls, hidden)
        heading = 'window "%s" (menu item "%s")' % (name_of(window), caption)
        report(heading, controls, problems, notes)
        report(heading + ", hidden now", hidden, problems, notes)
        counts.append((caption, len(controls)))
        counts.append((caption + " hidden", len(hidden)))
        if close_window(window) is None:
            problems.append((caption, "window", name_of(window), "", "could not be closed"))
            return


def finish(problems, notes, counts):
    print()
    print("summary: " + ", ".join("%s %d" % c for c in counts) + "; total %d" % sum(c for _, c in counts))
    for note in notes:
        print("note (not a problem by itself): " + note)
    if problems:
        print("problems: %d" % len(problems))
        for page, role, name, value, problem in problems:
            print('  %s: %s "%s"%s: %s' % (page, role, name, (' value "%s"' % value) if value else "", problem))
        return 1
    print("problems: none")
    return 0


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


def hands_focus_on(node):
    """A tab widget is focusable only in name: it passes the focus to its tab list (Qt's
    focus proxy), so a screen reader never lands on it."""
    return node.get_role() in (Atspi.Role.FILLER, Atspi.Role.PANEL) and any(
        c.get_role() == Atspi.Role.PAGE_TAB_LIST for c in children(node))


def collect(node, skip, out, hidden=None, depth=0, shown=True):
    """Controls of the node's subtree that are focusable and showing, without the subtree
    skip (the stack of tab pages when the window around them is walked). With a list for
    hidden, the focusable controls that are hidden now (shown in another state of the
    window: a Details button, the closed lock) are collected there."""
    if depth > 40 or node == skip:
        return
    if depth > 0 and shown and not has_state(node, Atspi.StateType.SHOWING):
        if hidden is None:
            return
        shown = False
    if has_state(node, Atspi.StateType.FOCUSABLE) and not hands_focus_on(node):
        (out if shown else hidden).append(node)
    if node.get_role() in LEAF_ROLES:
        return
    for child in children(node):
        collect(child, skip, out, hidden, depth + 1, shown)


def problem_of(node, name, value):
    if not name.strip():
        return "no name"
    if VALUE_ONLY.match(name):
        return "name is only a value"
    if name.rstrip().endswith(":") or "  " in name.strip():
        return "name not as spoken (a trailing colon or doubled blanks)"
    if value and name.strip() == value.strip() and node.get_role() not in (
            Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON):
        return "name is the control's value"
    return None


def group_of(node):
    """The nearest named group around the control (a screen reader says it on entering)."""
    try:
        current = node.get_parent()
        while current is not None:
            if current.get_role() in (Atspi.Role.PANEL, Atspi.Role.PAGE_TAB, Atspi.Role.DIALOG) and name_of(current):
                return name_of(current)
            current = current.get_parent()
    except GLib.Error:
        pass
    return ""


def report(heading, controls, problems, notes):
    print("== %s: %d controls" % (heading, len(controls)))
    named = {}
    for node in controls:
        if node.get_role() == Atspi.Role.PAGE_TAB_LIST:
            continue  # a tab list says the name of its current tab
        key = (group_of(node), name_of(node))
        named[key] = named.get(key, 0) + 1
    for (group, name), count in sorted(named.items()):
        if count > 1 and name:
            notes.append('%s: %d controls named "%s" in the group "%s"' % (heading, count, name, group))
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


def walk_pages(tab_list, tabs, pages, suffix, problems, notes, counts):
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
        hidden = []
        collect(pages[index], None, controls, hidden)
        report("page %d \"%s\"%s (shown by %s)" % (index + 1, caption, suffix, how), controls, problems, notes)
        report("page %d \"%s\"%s, hidden now" % (index + 1, caption, suffix), hidden, problems, notes)
        counts.append((caption + suffix, len(controls)))
        counts.append((caption + suffix + " hidden", len(hidden)))


KEY_HOME = 0xFF50
KEY_DOWN = 0xFF54


def choose_by_keys(node, position):
    """Picks an entry of a closed selection list as a keyboard user does: focus, Home, Down."""
    try:
        if not node.get_component_iface().grab_focus():
            return False
        time.sleep(0.3)
        for key in [KEY_HOME] + [KEY_DOWN] * position:
            Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
            time.sleep(0.3)
    except GLib.Error as error:
        log("accessibility-check: keyboard: %s" % error.message)
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default="kelmos-commander")
    parser.add_argument("--menu", action="append", help="caption of the menu item (repeatable)")
    parser.add_argument("--window", action="append", help="title of the window (repeatable)")
    parser.add_argument("--dialog", action="append", help="caption of a menu item whose window is walked")
    parser.add_argument("--timeout", type=int, default=60)
    parser.add_argument("--mode-list", help="a list to set afterwards (name), then walk the pages again")
    parser.add_argument("--mode-position", type=int, default=0, help="the entry to set it to (0 = first)")
    args = parser.parse_args()

    Atspi.set_timeout(2000, 30000)
    app = wait_for("the program '%s' on the accessibility bus" % args.app, lambda: application(args.app),
                   args.timeout)
    if app is None:
        return 2
    if args.dialog:
        problems, notes, counts = [], [], []
        walk_dialogs(app, args.dialog, args.timeout, problems, notes, counts)
        return finish(problems, notes, counts)
    if not args.menu or not args.window:
        parser.error("--menu and --window, or --dialog")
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
    notes = []
    counts = []
    around = []
    around_hidden = []
    collect(window, stack, around, around_hidden)
    report("window (name line, buttons, tabs)", around, problems, notes)
    report("window, hidden now", around_hidden, problems, notes)
    counts.append(("window", len(around)))
    counts.append(("window hidden", len(around_hidden)))
    walk_pages(tab_list, tabs, pages, "", problems, notes, counts)

    if args.mode_list:
        # Pages hidden in the sample station's mode (the alarm page): another mode shows them.
        mode_list = find(window, lambda n: n.get_role() == Atspi.Role.COMBO_BOX and name_of(n) == args.mode_list)
        if mode_list is None or not choose_by_keys(mode_list, args.mode_position):
            log("accessibility-check: the list '%s' could not be set" % args.mode_list)
            problems.append(("window", "combo box", args.mode_list, "", "could not be set by the keyboard"))
        else:
            print()
            print('-- "%s" set to entry %d by the keyboard' % (args.mode_list, args.mode_position + 1))
            walk_pages(tab_list, tabs, pages, ", entry %d of \"%s\"" % (args.mode_position + 1, args.mode_list),
                       problems, notes, counts)

    return finish(problems, notes, counts)


if __name__ == "__main__":
    sys.exit(main())
