#!/usr/bin/env python3
"""A reference server for the game's services protocol (docs/services-protocol.md).

Serves the answers from a JSON file, on 127.0.0.1 only, and stops by itself after --lifetime
seconds. Faults make an endpoint misbehave, so that the game's handling of each can be tried:

  python3 tools/services_server.py --data answers.json --port 8080 \\
      --fault switches=slow:3 --fault settings=throttle:60

The data file: {"switches": {"BannerAd": false}, "settings": {"ratingFrequency": 4},
"messages": [{"id": "m1", "from": "studio"}], "sessionSeconds": 3600}; every key may be left
out (a message without an id is given "m<its index>").

It keeps what the real back end keeps, in memory: each event id once per install, each crash
report id once, each message until its id is acknowledged. A restart forgets all of it, which is
one of the faults the game must live through.

Endpoints by short name: signin, switches, settings, events, register, messages, ack, crash.
Fault kinds: slow:SECONDS, hang, fail[:STATUS], throttle[:SECONDS], throttle-date[:SECONDS]
(the wait only as an HTTP date in Retry-After), throttle-bare (no wait named), garbage,
oversized, redirect-loop, wrong-type, missing-field, unauthorized, drop-answer (keeps the
request, then closes the connection without an answer: a lost confirmation).

Python standard library only.
"""

import argparse
import email.utils
import json
import os
import sys
import threading
import time
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENDPOINTS = {
    "/v1/auth/anonymous": "signin",
    "/v1/remote-config/switches": "switches",
    "/v1/remote-settings/fetch": "settings",
    "/v1/analytics/events": "events",
    "/v1/messaging/register": "register",
    "/v1/messaging/messages": "messages",
    "/v1/messaging/ack": "ack",
    "/v1/crash-reports": "crash",
}

# The main field of each answer, for the wrong-type and missing-field faults.
MAIN_FIELD = {
    "signin": ("token", 5),
    "switches": ("values", ["BannerAd"]),
    "settings": ("values", "all"),
    "events": ("received", "many"),
    "register": ("token", False),
    "messages": ("messages", {"from": "x"}),
    "ack": ("acknowledged", "all"),
    "crash": ("received", "yes"),
}

MAX_REQUEST = 8 * 1024 * 1024


class State:
    def __init__(self, data_file, faults, record):
        self.data_file = data_file
        self.faults = faults
        self.record = record
        self.lock = threading.Lock()
        self.events_held = {}  # install id -> set of event ids kept
        self.acked = {}  # messaging token -> set of message ids acknowledged
        self.reports = set()  # crash report ids kept


def parse_fault(text):
    name, _, kind = text.partition("=")
    if name not in ENDPOINTS.values() or not kind:
        raise argparse.ArgumentTypeError(f"fault '{text}': expected ENDPOINT=KIND")
    kind, _, arg = kind.partition(":")
    known = {"slow", "hang", "fail", "throttle", "throttle-date", "throttle-bare", "garbage",
             "oversized", "redirect-loop", "wrong-type", "missing-field", "unauthorized",
             "drop-answer"}
    if kind not in known:
        raise argparse.ArgumentTypeError(f"fault '{text}': unknown kind '{kind}'")
    return name, (kind, arg)


def read_data(path):
    if not path:
        return {}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, dict):
        raise ValueError(f"{path}: expected an object")
    return data


def answer_for(state, name, body):
    # Read at every request, so that a test may change the answers while the server runs.
    data = read_data(state.data_file)
    if name == "signin":
        return {"token": uuid.uuid4().hex, "userId": "user-" + uuid.uuid4().hex[:12],
                "expiresIn": int(data.get("sessionSeconds", 3600))}
    if name == "switches":
        return {"values": data.get("switches", {})}
    if name == "settings":
        return {"values": data.get("settings", {}), "fetchTime": int(time.time() * 1000)}
    if name == "events":
        install = str(body.get("installId", ""))
        received = 0
        with state.lock:
            held = state.events_held.setdefault(install, set())
            for event in body.get("events", []):
                eid = event.get("id") if isinstance(event, dict) else None
                if isinstance(eid, str) and eid:
                    held.add(eid)  # once, whatever the order, gaps or repeats
                    received += 1
        return {"received": received}
    if name == "register":
        # One token per install, so that what it acknowledged stays acknowledged.
        install = str(body.get("installId", ""))
        return {"token": "msg-" + uuid.uuid5(uuid.NAMESPACE_URL, install).hex}
    if name == "messages":
        token = str(body.get("token"))
        messages = []
        for i, m in enumerate(data.get("messages", [])):
            m = dict(m)
            m.setdefault("id", f"m{i + 1}")
            messages.append(m)
        with state.lock:
            acked = state.acked.get(token, set())
            return {"messages": [m for m in messages if m["id"] not in acked]}
    if name == "ack":
        token = str(body.get("token"))
        ids = [i for i in body.get("ids", []) if isinstance(i, str)]
        with state.lock:
            state.acked.setdefault(token, set()).update(ids)
        return {"acknowledged": len(ids)}
    with state.lock:
        state.reports.add(str(body.get("reportId", "")))
    return {"received": True}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def send(self, status, text, headers=()):
        payload = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()
        try:
            self.wfile.write(payload)
        except OSError:
            pass  # the client gave up first (a timeout or a size limit): nothing to do

    def do_POST(self):
        state = self.server.state
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_REQUEST:
            self.send(413, json.dumps({"error": "too large"}))
            return
        raw = self.rfile.read(length)
        name = ENDPOINTS.get(self.path)
        if name is None:
            self.send(404, json.dumps({"error": "no such endpoint"}))
            return
        try:
            body = json.loads(raw or b"{}")
        except ValueError:
            self.send(400, json.dumps({"error": "not JSON"}))
            return
        if not isinstance(body, dict):
            body = {}
        if state.record:
            with state.lock, open(state.record, "a", encoding="utf-8") as out:
                out.write(json.dumps({"endpoint": name, "body": body,
                                      "auth": self.headers.get("Authorization", ""),
                                      "agent": self.headers.get("User-Agent", ""),
                                      "encoding": self.headers.get("Accept-Encoding", ""),
                                      "port": self.client_address[1]}) + "\n")
        kind, arg = state.faults.get(name, (None, ""))
        if kind == "hang":
            time.sleep(3600)
            return
        if kind == "slow":
            time.sleep(float(arg or 3))
        if kind == "fail":
            self.send(int(arg or 500), json.dumps({"error": "failed on purpose"}))
            return
        if kind == "unauthorized":
            self.send(401, json.dumps({"error": "unknown session"}))
            return
        if kind == "throttle":
            seconds = float(arg or 60)
            self.send(429, json.dumps({"retryAfter": seconds}), [("Retry-After", str(int(seconds)))])
            return
        if kind == "throttle-date":
            at = email.utils.formatdate(time.time() + float(arg or 60), usegmt=True)
            self.send(429, json.dumps({"error": "throttled"}), [("Retry-After", at)])
            return
        if kind == "throttle-bare":
            self.send(429, json.dumps({"error": "throttled"}))
            return
        if kind == "garbage":
            self.send(200, "<html>this is not the answer</html>")
            return
        if kind == "oversized":
            self.send(200, json.dumps({"values": {"padding": "x" * (2 * 1024 * 1024)}}))
            return
        if kind == "redirect-loop":
            self.send(302, "{}", [("Location", self.path)])
            return
        answer = answer_for(state, name, body)
        if kind == "drop-answer":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        field, wrong = MAIN_FIELD[name]
        if kind == "wrong-type":
            answer[field] = wrong
        if kind == "missing-field":
            answer.pop(field, None)
        self.send(200, json.dumps(answer))


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up mid-answer is what the faults are for


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", help="JSON file with the answers")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one)")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--record", help="append every request as a JSON line to this file")
    parser.add_argument("--lifetime", type=float, default=120.0, help="seconds before it stops")
    parser.add_argument("--fault", type=parse_fault, action="append", default=[])
    args = parser.parse_args()

    try:
        read_data(args.data)
    except (OSError, ValueError) as e:
        parser.error(str(e))
    server = Server(("127.0.0.1", args.port), Handler)
    server.state = State(args.data, dict(args.fault), args.record)
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(f"{port}\n")
        os.replace(tmp, args.port_file)
    print(f"listening on 127.0.0.1:{port}", flush=True)
    timer = threading.Timer(args.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
