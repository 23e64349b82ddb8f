#!/usr/bin/python3
# What a screen reader's tools see of one running program, over the accessibility bus of the session in
# DBUS_SESSION_BUS_ADDRESS: the program's tree as they read it, the actions they call, and the focus events they
# hear. Driven by the end-to-end tests: one JSON request a line on standard input, one JSON answer a line on
# standard output. The focus events are gathered from the start, between requests as well.
#
#   {"op": "tree"}                                   every node: role, name, states, actions, depth
#   {"op": "act", "role": R, "name": N, "action": A} calls action A of the first showing node R named N
#   {"op": "events"}                                 the focus events heard so far (and forgets them)
#
# Usage: atspi_reader.py PID
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PID = int(sys.argv[1])
# Far deeper than any screen of the program; a bound against a cycle in a broken tree.
MAX_DEPTH = 80

focus_events = []


def states_of(node):
    state_set = node.get_state_set()
    return sorted(Atspi.StateType(s).value_nick for s in state_set.get_states())


def actions_of(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def describe(node, depth):
    return {
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "states": states_of(node),
        "actions": actions_of(node),
        "depth": depth,
    }


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == PID:
            return app
    return None


def walk(node, depth, visit):
    if node is None or depth > MAX_DEPTH:
        return
    if visit(node, depth) is False:
        return
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1, visit)


def tree():
    app = application()
    if app is None:
        return {"error": "the program is not on the accessibility bus"}
    app.clear_cache()
    nodes = []
    walk(app, 0, lambda node, depth: nodes.append(describe(node, depth)))
    return {"nodes": nodes}


def act(role, name, action_name):
    app = application()
    if app is None:
        return {"error": "the program is not on the accessibility bus"}
    app.clear_cache()
    found = []

    def visit(node, depth):
        if found:
            return False
        if node.get_role_name() == role and (node.get_name() or "") == name and "showing" in states_of(node):
            found.append(node)
            return False
        return True

    walk(app, 0, visit)
    if not found:
        return {"error": f"no showing {role} named {name!r}"}
    names = actions_of(found[0])
    if action_name not in names:
        return {"error": f"the {role} {name!r} offers {names}, not {action_name}"}
    done = found[0].get_action_iface().do_action(names.index(action_name))
    return {"done": bool(done)}


def on_event(event):
    if event.type.startswith("object:state-changed:focused") and not event.detail1:
        return
    source = event.source
    try:
        focus_events.append({"type": event.type, "role": source.get_role_name(), "name": source.get_name() or ""})
    except GLib.Error as error:  # the node went before it could be read
        focus_events.append({"type": event.type, "role": "", "name": "", "error": error.message})


def answer(request):
    op = request.get("op")
    if op == "tree":
        return tree()
    if op == "act":
        return act(request["role"], request["name"], request["action"])
    if op == "events":
        heard = list(focus_events)
        focus_events.clear()
        return {"events": heard}
    return {"error": f"unknown request {op!r}"}


def on_request(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    try:
        reply = answer(json.loads(line))
    except GLib.Error as error:
        reply = {"error": error.message}
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()
    return True


Atspi.init()
listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed:focused")
listener.register("focus:")
loop = GLib.MainLoop()
stdin = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(stdin, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_request)
sys.stdout.write(json.dumps({"ready": True}) + "\n")
sys.stdout.flush()
loop.run()
