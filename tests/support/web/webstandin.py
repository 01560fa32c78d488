#!/usr/bin/env python3
"""Stand-in web server for the tests (Python 3, standard library only).

The web client tests cannot reach the real services, so they start this
program on 127.0.0.1 on a free port, tell it what to answer, run the client
against it, and read back what the client sent. WebStandIn (WebStandIn.h,
beside this file) drives it from QtTest programs.

Start:  webstandin.py [--tls-cert PEM --tls-key PEM] [--max-seconds N]
  It binds 127.0.0.1 only, on a port the system picks, and prints one JSON
  line {"event": "ready", "port": N} on stdout. With --tls-cert every
  connection speaks TLS with that certificate chain.

Control: one JSON object per line on stdin; one JSON line answers each
  ({"ok": true, ...} or {"ok": false, "error": "..."}). The program ends on
  "quit", when stdin closes (the test died) or after --max-seconds.

  {"cmd": "route", "path": "/p", "method": "GET" | "*", "replies": [R, ...]}
      Answers for requests of that path (without query) and method ("*" for
      any; an exact method wins). Each request takes the next reply; the
      last one repeats. Unknown paths get 404.
  {"cmd": "reset"}            drop all routes, records and the proxy mode
  {"cmd": "clear"}            drop the records only
  {"cmd": "proxy", "enabled": true, "auth": "user:password" | null}
      Forward-proxy mode: absolute targets ("GET http://127.0.0.1:N/p") are
      forwarded and CONNECT opens a tunnel, to loopback hosts only. With
      auth set, requests without that Basic Proxy-Authorization get 407.
  {"cmd": "requests", "settle_ms": N}
      Every request recorded so far, after waiting up to N ms for requests
      still in progress: id (numbered in the order their heads were read,
      from 0 at the start), method, target, version, headers (list of pairs
      in the order sent), body_b64, unanswered (the ids of the requests read
      before it whose answer had not begun when its head was read), status
      answered, bytes of body sent, outcome ("complete", "dropped",
      "stalled", "client-closed", "proxied", "tunnel", "refused", "hung-up").
      A request's answer is marked begun before its first byte is sent, so
      a client that sends its next request only after reading an answer
      never finds that answer's request unanswered, however late the threads
      run; two clocks are never compared.
  {"cmd": "quit"}

A reply R (every key optional):
  status, reason          status line (200 "OK")
  headers                 [[name, value], ...] sent as given, duplicates too
  body | body_b64         the body as text or as base64
  file                    serve this file: a file store answering HEAD and
                          GET, with an ETag and Accept-Ranges
    etag                  "quoted" (default, "\"<md5>\""), "plain",
                          "quoted-upper", "multipart" ("\"<md5>-3\""), "none"
    range                 "honour" (default: 206 for "bytes=N-") or "ignore"
  length                  false: no Content-Length; the body goes chunked to an
                          HTTP/1.1 client (it ends at the close for HTTP/1.0),
                          and the connection closes after the reply
  delay_ms                wait before the status line (a slow server)
  stall_after, stall_ms   after that many body bytes, hold the connection
                          for stall_ms (default 30000) and close it
  drop_after              after that many body bytes, drop the connection
  dribble_bytes, dribble_ms   send the body in such pieces at such pauses
  close                   true: "Connection: close" and close after the reply
  repeat                  send the body this many times over (Content-Length
                          counts them all): a large reply from a small one
  hangup                  true: read the request, then close the connection
                          without a word of answer (outcome "hung-up")

Every loop is bounded: request heads are at most 64 KiB, bodies 64 MiB,
sockets idle out after 30 s, waits stop when the client goes away, at most
64 connections run at once and at most 1000 requests share a connection.
"""

import argparse
import base64
import hashlib
import json
import os
import select
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

MAX_HEAD = 64 * 1024
MAX_BODY = 64 * 1024 * 1024
IDLE_TIMEOUT = 30.0
MAX_CONNECTIONS = 64
MAX_REQUESTS_PER_CONNECTION = 1000
MAX_WAIT = 120.0
CHUNK = 64 * 1024

REASONS = {200: "OK", 206: "Partial Content", 301: "Moved Permanently", 302: "Found",
           400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           407: "Proxy Authentication Required", 411: "Length Required",
           416: "Range Not Satisfiable", 500: "Internal Server Error", 501: "Not Implemented",
           502: "Bad Gateway"}


def is_loopback(host):
    host = host.strip("[]").lower()
    if host == "localhost":
        return True
    try:
        infos = socket.getaddrinfo(host, None, proto=socket.IPPROTO_TCP)
    except OSError:
        return False
    for info in infos:
        addr = info[4][0]
        if not (addr.startswith("127.") or addr == "::1"):
            return False
    return bool(infos)


class State:
    """Routes, proxy settings and records, shared by the connection threads."""

    def __init__(self):
        self.lock = threading.Condition()
        self.routes = {}       # (method, path) -> {"replies": [...], "next": 0}
        self.records = []
        self.in_flight = 0
        self.next_id = 0
        self.unanswered = set()  # ids of requests read whose answer has not begun
        self.proxy_enabled = False
        self.proxy_auth = None
        self.md5_cache = {}

    def take_reply(self, method, path):
        with self.lock:
            route = self.routes.get((method, path)) or self.routes.get(("*", path))
            if route is None:
                return None
            replies = route["replies"]
            index = min(route["next"], len(replies) - 1)
            route["next"] += 1
            return replies[index]

    def begin(self, record):
        with self.lock:
            record["id"] = self.next_id
            self.next_id += 1
            record["unanswered"] = sorted(self.unanswered)
            self.unanswered.add(record["id"])
            self.records.append(record)
            self.in_flight += 1

    def answering(self, record):
        with self.lock:
            self.unanswered.discard(record["id"])

    def end(self, record, outcome):
        with self.lock:
            self.unanswered.discard(record["id"])
            record["outcome"] = outcome
            self.in_flight -= 1
            self.lock.notify_all()

    def file_md5(self, path):
        st = os.stat(path)
        key = (path, st.st_size, st.st_mtime_ns)
        with self.lock:
            if key in self.md5_cache:
                return self.md5_cache[key]
        h = hashlib.md5()
        with open(path, "rb") as f:
            while True:
                block = f.read(1 << 20)
                if not block:
                    break
                h.update(block)
        digest = h.hexdigest()
        with self.lock:
            self.md5_cache[key] = digest
        return digest


STATE = State()
CONNECTIONS = threading.BoundedSemaphore(MAX_CONNECTIONS)


class ClientGone(Exception):
    pass


class Connection:
    """One accepted connection: reads requests and answers them."""

    def __init__(self, sock, is_tls):
        self.sock = sock
        self.is_tls = is_tls
        self.buffer = b""
        self.unanswered = None  # the record whose answer has not begun
        sock.settimeout(IDLE_TIMEOUT)

    # --- reading -------------------------------------------------------
    def read_more(self):
        data = self.sock.recv(CHUNK)
        if not data:
            raise ClientGone()
        self.buffer += data

    def read_head(self):
        while b"\r\n\r\n" not in self.buffer:
            if len(self.buffer) > MAX_HEAD:
                raise ValueError("request head too large")
            self.read_more()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            raise ValueError("bad request line")
        headers = []
        for line in lines[1:]:
            if ":" not in line:
                raise ValueError("bad header line")
            name, value = line.split(":", 1)
            headers.append([name.strip(), value.strip()])
        return parts[0], parts[1], parts[2], headers

    def read_body(self, length):
        if length > MAX_BODY:
            raise ValueError("request body too large")
        while len(self.buffer) < length:
            self.read_more()
        body, self.buffer = self.buffer[:length], self.buffer[length:]
        return body

    # --- waiting ---------------------------------------------------------
    def client_closed(self):
        """True when the client has closed its side (plain sockets only)."""
        if self.is_tls:
            return False
        try:
            readable, _, _ = select.select([self.sock], [], [], 0)
            if not readable:
                return False
            return self.sock.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def wait(self, seconds):
        """Sleeps up to `seconds`; raises ClientGone when the client leaves."""
        deadline = time.monotonic() + min(max(seconds, 0.0), MAX_WAIT)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            if self.client_closed():
                raise ClientGone()
            time.sleep(min(left, 0.05))

    # --- writing ---------------------------------------------------------
    def send(self, data):
        # Every answer's first byte goes out here: marked begun before it.
        if self.unanswered is not None:
            STATE.answering(self.unanswered)
            self.unanswered = None
        try:
            self.sock.sendall(data)
        except OSError:
            raise ClientGone()

    def drop(self):
        try:
            # Reset rather than an orderly close: the client sees a broken transfer.
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        except OSError:
            pass
        try:
            self.sock.close()
        except OSError:
            pass

    # --- the request loop ------------------------------------------------
    def serve(self):
        for _ in range(MAX_REQUESTS_PER_CONNECTION):
            try:
                method, target, version, headers = self.read_head()
            except (ClientGone, OSError, ValueError):
                return
            record = {"method": method, "target": target, "version": version,
                      "headers": headers, "body_b64": "", "status": 0, "sent": 0, "outcome": ""}
            STATE.begin(record)
            self.unanswered = record
            outcome = "complete"
            keep = False
            try:
                keep, outcome = self.handle(record, method, target, version, headers)
            except ClientGone:
                outcome = "client-closed"
            except (OSError, ValueError) as exc:
                outcome = "client-closed"
                record["error"] = str(exc)
            finally:
                STATE.end(record, outcome)
            if not keep:
                return

    def handle(self, record, method, target, version, headers):
        lower = {}
        for name, value in headers:
            lower.setdefault(name.lower(), value)
        if "chunked" in lower.get("transfer-encoding", "").lower():
            self.simple(record, 501, b"chunked request bodies are not supported")
            return False, "refused"
        length = lower.get("content-length", "0")
        if not length.isdigit():
            self.simple(record, 400, b"bad Content-Length")
            return False, "refused"
        body = self.read_body(int(length))
        record["body_b64"] = base64.b64encode(body).decode("ascii")

        if method == "CONNECT" or not target.startswith("/"):
            return self.proxy(record, method, target, version, headers, lower, body)

        path = urllib.parse.urlsplit(target).path
        reply = STATE.take_reply(method, path)
        if reply is None:
            self.simple(record, 404, b"no route for " + path.encode("utf-8", "replace"))
            return version == "HTTP/1.1" and lower.get("connection", "").lower() != "close", "complete"
        return self.answer(record, method, reply, lower, version)

    def simple(self, record, status, body, extra=()):
        record["status"] = status
        head = "HTTP/1.1 %d %s\r\nContent-Length: %d\r\nServer: zwstandin\r\n" % (
            status, REASONS.get(status, "Status"), len(body))
        for name, value in extra:
            head += "%s: %s\r\n" % (name, value)
        self.send(head.encode("latin-1") + b"\r\n" + body)
        record["sent"] = len(body)

    # --- canned replies and the file store -------------------------------
    def answer(self, record, method, reply, lower, version):
        if reply.get("hangup"):
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return False, "hung-up"
        status = int(reply.get("status", 200))
        headers = [list(h) for h in reply.get("headers", [])]
        body_file = reply.get("file")
        offset = 0
        if body_file:
            size = os.path.getsize(body_file)
            etag_mode = reply.get("etag", "quoted")
            if etag_mode != "none":
                digest = STATE.file_md5(body_file)
                etag = {"plain": digest, "quoted": '"%s"' % digest,
                        "quoted-upper": '"%s"' % digest.upper(),
                        "multipart": '"%s-3"' % digest}.get(etag_mode, '"%s"' % digest)
                headers.append(["ETag", etag])
            headers.append(["Accept-Ranges", "bytes"])
            wanted = lower.get("range", "")
            if method == "GET" and wanted and reply.get("range", "honour") == "honour" and "status" not in reply:
                spec = wanted.replace(" ", "")
                if spec.startswith("bytes=") and spec.endswith("-") and spec[6:-1].isdigit():
                    offset = int(spec[6:-1])
                    if offset >= size and size > 0:
                        self.simple(record, 416, b"", [["Content-Range", "bytes */%d" % size]])
                        return True, "complete"
                    status = 206
                    headers.append(["Content-Range", "bytes %d-%d/%d" % (offset, max(size - 1, 0), size)])
            total = size - offset
        else:
            if "body_b64" in reply:
                payload = base64.b64decode(reply["body_b64"])
            else:
                payload = reply.get("body", "").encode("utf-8")
            repeat = max(int(reply.get("repeat", 1)), 0)
            total = len(payload) * repeat

        with_length = reply.get("length", True)
        # A body of no stated length goes in chunks to an HTTP/1.1 client, as
        # HTTP/1.1 servers send one. Ended by the close instead, Qt's client
        # (6.4) now and then reads the whole reply and the close before it
        # starts on the reply, takes the close for a lost connection and
        # sends the request a second time.
        chunked = not with_length and version == "HTTP/1.1"
        close = bool(reply.get("close")) or not with_length or version != "HTTP/1.1" \
            or lower.get("connection", "").lower() == "close"
        if with_length:
            headers.append(["Content-Length", str(total)])
        elif chunked:
            headers.append(["Transfer-Encoding", "chunked"])
        if close:
            headers.append(["Connection", "close"])
        headers.append(["Server", "zwstandin"])

        if reply.get("delay_ms"):
            self.wait(reply["delay_ms"] / 1000.0)

        record["status"] = status
        head = "HTTP/1.1 %d %s\r\n" % (status, reply.get("reason", REASONS.get(status, "Status")))
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        self.send(head.encode("utf-8") + b"\r\n")
        if method == "HEAD":
            return not close, "complete"

        if body_file:
            with open(body_file, "rb") as f:
                f.seek(offset)
                outcome = self.send_body(record, reply, total, f.read, f, offset, chunked)
        else:
            # The body repeated, read piece by piece: never held whole.
            position = [0]

            def read(n):
                if not payload:
                    return b""
                n = min(n, total - position[0])
                start = position[0] % len(payload)
                piece = (payload[start:] + payload * (n // len(payload) + 1))[:n]
                position[0] += len(piece)
                return piece
            outcome = self.send_body(record, reply, total, read, None, 0, chunked)
        if outcome != "complete":
            return False, outcome
        return not close, "complete"

    def send_body(self, record, reply, total, read, file_obj, offset, chunked):
        stall_after = reply.get("stall_after")
        drop_after = reply.get("drop_after")
        dribble = int(reply.get("dribble_bytes", 0))
        pause = reply.get("dribble_ms", 0) / 1000.0
        plain = stall_after is None and drop_after is None and not dribble and not chunked
        if plain and file_obj is not None and not self.is_tls and total > 0:
            try:
                self.sock.settimeout(None)
                sent = self.sock.sendfile(file_obj, offset, total)
            except OSError:
                raise ClientGone()
            finally:
                self.sock.settimeout(IDLE_TIMEOUT)
            record["sent"] = sent
            return "complete"
        limit = total
        if drop_after is not None:
            limit = min(limit, int(drop_after))
        if stall_after is not None:
            limit = min(limit, int(stall_after))
        sent = 0
        while sent < limit:
            piece = read(min(dribble or CHUNK, limit - sent))
            if not piece:
                break
            self.send(b"%x\r\n%s\r\n" % (len(piece), piece) if chunked else piece)
            sent += len(piece)
            record["sent"] = sent
            if dribble and sent < total:
                self.wait(pause)
        if drop_after is not None and sent < total:
            self.drop()
            return "dropped"
        if stall_after is not None and sent < total:
            try:
                self.wait(reply.get("stall_ms", 30000) / 1000.0)
            except ClientGone:
                return "client-closed"
            return "stalled"
        if chunked:
            self.send(b"0\r\n\r\n")
        return "complete"

    # --- forward proxy ---------------------------------------------------
    def proxy(self, record, method, target, version, headers, lower, body):
        if not STATE.proxy_enabled:
            self.simple(record, 405, b"not a proxy")
            return False, "refused"
        if STATE.proxy_auth is not None:
            expected = "Basic " + base64.b64encode(STATE.proxy_auth.encode("utf-8")).decode("ascii")
            if lower.get("proxy-authorization", "") != expected:
                self.simple(record, 407, b"", [["Proxy-Authenticate", 'Basic realm="zwstandin"']])
                return True, "refused"
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            path_part = None
        else:
            parts = urllib.parse.urlsplit(target)
            if parts.scheme != "http" or not parts.hostname:
                self.simple(record, 400, b"only http targets are forwarded")
                return False, "refused"
            host, port = parts.hostname, str(parts.port or 80)
            path_part = (parts.path or "/") + ("?" + parts.query if parts.query else "")
        if not port.isdigit() or not is_loopback(host):
            self.simple(record, 502, b"only loopback hosts are reached")
            return False, "refused"
        try:
            upstream = socket.create_connection((host.strip("[]"), int(port)), timeout=IDLE_TIMEOUT)
        except OSError:
            self.simple(record, 502, b"upstream refused")
            return False, "refused"
        try:
            if method == "CONNECT":
                record["status"] = 200
                self.send(b"HTTP/1.1 200 Connection established\r\n\r\n")
                self.pipe(upstream, self.buffer)
                return False, "tunnel"
            head = "%s %s HTTP/1.1\r\n" % (method, path_part)
            for name, value in headers:
                if name.lower() not in ("proxy-authorization", "proxy-connection", "connection"):
                    head += "%s: %s\r\n" % (name, value)
            head += "Connection: close\r\n\r\n"
            upstream.sendall(head.encode("latin-1") + body)
            self.relay_reply(record, upstream)
            return False, "proxied"
        finally:
            upstream.close()

    def relay_reply(self, record, upstream):
        data = b""
        while b"\r\n\r\n" not in data:
            piece = upstream.recv(CHUNK)
            if not piece or len(data) > MAX_HEAD:
                raise ClientGone()
            data += piece
        head, rest = data.split(b"\r\n\r\n", 1)
        lines = [line for line in head.split(b"\r\n") if not line.lower().startswith(b"connection:")]
        try:
            record["status"] = int(lines[0].split(b" ")[1])
        except (IndexError, ValueError):
            pass
        self.send(b"\r\n".join(lines) + b"\r\nConnection: close\r\n\r\n" + rest)
        while True:
            piece = upstream.recv(CHUNK)
            if not piece:
                return
            self.send(piece)

    def pipe(self, upstream, pending):
        if pending:
            upstream.sendall(pending)
            self.buffer = b""
        sockets = [self.sock, upstream]
        deadline = time.monotonic() + MAX_WAIT
        while time.monotonic() < deadline:
            readable, _, _ = select.select(sockets, [], [], IDLE_TIMEOUT)
            if not readable:
                return
            for s in readable:
                data = s.recv(CHUNK)
                if not data:
                    return
                (upstream if s is self.sock else self.sock).sendall(data)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        if not CONNECTIONS.acquire(blocking=False):
            return
        try:
            sock = self.request
            context = self.server.tls_context
            if context is not None:
                sock.settimeout(IDLE_TIMEOUT)
                try:
                    sock = context.wrap_socket(sock, server_side=True)
                except (ssl.SSLError, OSError):
                    return
            Connection(sock, context is not None).serve()
        finally:
            CONNECTIONS.release()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    tls_context = None


def control(line):
    message = json.loads(line)
    cmd = message.get("cmd")
    if cmd == "route":
        replies = message.get("replies") or [{}]
        with STATE.lock:
            STATE.routes[(message.get("method", "*"), message["path"])] = {"replies": replies, "next": 0}
        return {"ok": True}
    if cmd == "reset":
        with STATE.lock:
            STATE.routes.clear()
            STATE.records.clear()
            STATE.proxy_enabled = False
            STATE.proxy_auth = None
        return {"ok": True}
    if cmd == "clear":
        with STATE.lock:
            STATE.records.clear()
        return {"ok": True}
    if cmd == "proxy":
        with STATE.lock:
            STATE.proxy_enabled = bool(message.get("enabled", True))
            STATE.proxy_auth = message.get("auth")
        return {"ok": True}
    if cmd == "requests":
        deadline = time.monotonic() + min(message.get("settle_ms", 2000), 60000) / 1000.0
        with STATE.lock:
            while STATE.in_flight > 0:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                STATE.lock.wait(left)
            return {"ok": True, "requests": [dict(r) for r in STATE.records]}
    if cmd == "quit":
        return None
    return {"ok": False, "error": "unknown command %r" % cmd}


def main():
    parser = argparse.ArgumentParser(description="Stand-in web server for the tests")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--max-seconds", type=float, default=1800.0)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.tls_context = context
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # A test that dies leaves no server behind for long.
    timer = threading.Timer(args.max_seconds, lambda: os._exit(3))
    timer.daemon = True
    timer.start()

    print(json.dumps({"event": "ready", "port": server.server_address[1]}), flush=True)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            answer = control(line)
        except (ValueError, KeyError, TypeError) as exc:
            answer = {"ok": False, "error": str(exc)}
        if answer is None:
            print(json.dumps({"ok": True}), flush=True)
            break
        print(json.dumps(answer), flush=True)
    server.shutdown()
    os._exit(0)


if __name__ == "__main__":
    main()
