#!/usr/bin/env python3
"""Sample catalogue server for Tavimo: HTTPS on 127.0.0.1 with a throw-away CA.

Serves a catalogue tree (the channel folders "official" and "test", each with
"windows" and "explore"), the media files the documents point at, and the
sample installers under "/installers/<application>/<file>". Nothing secret is
committed: the CA and the server key are made at start in the state folder and
the CA key is deleted as soon as the server certificate is signed.

State folder (--state-dir):
  server.json    written once the server listens: url, port, ca, pid
  ca.pem         the CA certificate to trust (TAVIMO_EXTRA_CA)
  requests.log   one JSON line per request: method, path, status, bytes, fault,
                 query, contentType, and for a request with a body its bytes
                 in base64 ("body")
  faults.json    optional, re-read on every request: path (or glob) -> fault
                 {"status": 404, "html": true, "noContentLength": true,
                  "truncate": <bytes>, "stall": <seconds, at most 30>,
                  "stallAfter": <body bytes sent before the stall; without
                                 it the stall comes before the headers>,
                  "close": true,
                  "location": <redirect target, with {{ROOT}}>,
                  "endless": true (a body without end, sent until the client
                                   leaves or MAX_ENDLESS_SECONDS pass),
                  "announce": <Content-Length sent whatever the body is>,
                  "trickle": <bytes per second the body is sent at, for at
                              most MAX_TRICKLE_SECONDS; then the rest>}

JSON documents may hold "{{ROOT}}" (the server's base URL) and
"{{SHA256:<path under the catalogue folder>}}" (that file's SHA-256 in hex).
A path under "/test/" that the test channel does not hold is served from
"/official/", so the test channel only lists what differs.

Standard library only; the certificates are made with the openssl program.
"""

import argparse
import base64
import fnmatch
import hashlib
import http.server
import json
import os
import re
import shutil
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CATALOGUE = os.path.join(HERE, "catalogue")
MAX_STALL_SECONDS = 30.0
MAX_ENDLESS_SECONDS = 120.0
MAX_TRICKLE_SECONDS = 120.0
ENDLESS_BLOCK = b"x" * 65536
CONTENT_TYPES = {
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".jpg": "image/jpeg",
    ".mp4": "video/mp4",
    ".avi": "video/x-msvideo",
    ".exe": "application/octet-stream",
    ".msi": "application/octet-stream",
}
SHA_PATTERN = re.compile(r"\{\{SHA256:([^}]+)\}\}")


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def make_certificates(state_dir, cert_hosts):
    """Makes a CA and a server certificate for cert_hosts (IP or DNS names)."""
    ca_key = os.path.join(state_dir, "ca.key")
    ca_pem = os.path.join(state_dir, "ca.pem")
    key = os.path.join(state_dir, "server.key")
    csr = os.path.join(state_dir, "server.csr")
    pem = os.path.join(state_dir, "server.pem")
    ext = os.path.join(state_dir, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.PIPE, "check": True}
    subprocess.run(["openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca_pem,
                    "-days", "2", "-subj", "/CN=Tavimo sample catalogue CA",
                    "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"], **quiet)
    subprocess.run(["openssl", "req", *ec, "-keyout", key, "-out", csr,
                    "-subj", "/CN=" + cert_hosts[0]], **quiet)
    names = []
    for host in cert_hosts:
        names.append(("IP:" if re.fullmatch(r"[0-9.]+", host) else "DNS:") + host)
    with open(ext, "w") as f:
        f.write("subjectAltName=" + ",".join(names) + "\n")
        f.write("basicConstraints=critical,CA:FALSE\n")
        f.write("extendedKeyUsage=serverAuth\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
                    "-CAcreateserial", "-out", pem, "-days", "2", "-extfile", ext], **quiet)
    for leftover in (ca_key, csr, ext, os.path.join(state_dir, "ca.srl")):
        if os.path.exists(leftover):
            os.remove(leftover)
    return ca_pem, pem, key


def generate_tree(target, count, catalogue):
    """A catalogue of `count` applications for benchmarks, beside the sample."""
    icon_src = os.path.join(catalogue, "tree", "official", "windows", "DisplayTuner", "icon.ico")
    with open(icon_src, "rb") as f:
        icon = f.read()
    windows = os.path.join(target, "official", "windows")
    names = ["BenchApp%02d" % (i + 1) for i in range(count)]
    for i, name in enumerate(names):
        folder = os.path.join(windows, name)
        os.makedirs(folder, exist_ok=True)
        info = {
            "displayName": "Bench application %d" % (i + 1),
            "description": "A generated catalogue entry.",
            "iconUrl": "{{ROOT}}/official/windows/%s/icon.ico" % name,
            "programFilePath": "",
            "exeFileName": name + ".exe",
            "downloadUrl": "{{ROOT}}/installers/%s/%sSetup.exe" % (name, name),
            "type": i % 3 + 1,  # monitor series, utilities, both: every one is listed
            "latestVersion": "1.0.%d" % i,
            "isSupportAllMonitors": i % 2 == 0,
            "installShieldProductCode": "",
            "productCode": name,
        }
        with open(os.path.join(folder, "applicationInfo.json"), "w") as f:
            json.dump(info, f, indent=4)
        with open(os.path.join(folder, "supportMonitor.json"), "w") as f:
            json.dump({"supportMonitor": ["KW27Q", "KW32U"]}, f, indent=4)
        with open(os.path.join(folder, "icon.ico"), "wb") as f:
            f.write(icon)
    with open(os.path.join(windows, "applicationList.json"), "w") as f:
        json.dump({"applicationList": names}, f, indent=4)
    explore = os.path.join(target, "official", "explore")
    os.makedirs(explore, exist_ok=True)
    shutil.copy(os.path.join(catalogue, "tree", "official", "explore", "exploreContent.json"),
                explore)


class Faults:
    """faults.json of the state folder, re-read when it changes."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.stamp = None
        self.table = {}

    def lookup(self, url_path):
        with self.lock:
            try:
                st = os.stat(self.path)
                stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
            except OSError:
                self.stamp, self.table = None, {}
                return None
            if stamp != self.stamp:
                try:
                    with open(self.path, "rb") as f:
                        table = json.loads(f.read().decode("utf-8") or "{}")
                    self.table = table if isinstance(table, dict) else {}
                except (OSError, ValueError) as error:
                    sys.stderr.write("faults.json ignored: %s\n" % error)
                    self.table = {}
                self.stamp = stamp
            if url_path in self.table:
                return self.table[url_path]
            for pattern, fault in self.table.items():
                if fnmatch.fnmatchcase(url_path, pattern):
                    return fault
            return None


class CatalogueServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128

    def __init__(self, address, context, options):
        self.context = context
        self.options = options
        self.faults = Faults(os.path.join(options.state_dir, "faults.json"))
        self.log_lock = threading.Lock()
        self.log_path = os.path.join(options.state_dir, "requests.log")
        self.base_url = ""
        super().__init__(address, Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        # Headers and body go out in separate writes: without this, Nagle's
        # algorithm and the peer's delayed ACK add ~40 ms to every answer.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        # The handshake runs on the request's own thread, so one slow client
        # does not hold up the others.
        return self.context.wrap_socket(sock, server_side=True,
                                        do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        sys.stderr.write("connection from %s ended: %r\n" % (client_address[0], error))

    def log_request_line(self, entry):
        line = (json.dumps(entry, sort_keys=True) + "\n").encode("utf-8")
        with self.log_lock:
            with open(self.log_path, "ab") as f:
                f.write(line)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TavimoCatalogue/1.0"

    def setup(self):
        self.request.settimeout(60)
        self.request.do_handshake()
        super().setup()

    def log_message(self, fmt, *args):
        pass

    def resolve(self, url_path):
        """File for a URL path, or None. Never leaves the served folders."""
        options = self.server.options
        parts = [p for p in url_path.split("/") if p]
        if any(p in (".", "..") or "\\" in p or "\0" in p for p in parts):
            return None
        if parts[:1] == ["installers"]:
            roots = [(options.installers, parts[1:])]
        else:
            roots = [(options.tree, parts)]
            if parts[:1] == ["test"]:
                roots.append((options.tree, ["official"] + parts[1:]))
            if options.fallback_tree:
                roots.append((options.fallback_tree, parts))
        for root, rest in roots:
            if not rest:
                continue
            candidate = os.path.realpath(os.path.join(root, *rest))
            base = os.path.realpath(root)
            if os.path.commonpath([candidate, base]) != base:
                continue
            if os.path.isfile(candidate):
                return candidate
        return None

    def render(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if not path.endswith(".json"):
            return data
        text = data.decode("utf-8").replace("{{ROOT}}", self.server.base_url)

        def digest(match):
            target = os.path.realpath(os.path.join(self.server.options.catalogue, match.group(1)))
            try:
                with open(target, "rb") as f:
                    return hashlib.sha256(f.read()).hexdigest()
            except OSError:
                return ""
        return SHA_PATTERN.sub(digest, text).encode("utf-8")

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.request_body = self.rfile.read(length) if length else b""
        self.serve(head=False)

    def serve(self, head):
        url_path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        fault = self.server.faults.lookup(url_path) or {}
        status = int(fault.get("status", 200))
        body = None
        if status == 200:
            file_path = self.resolve(url_path)
            if file_path is None:
                status = 404
            else:
                body = self.render(file_path)
                content_type = CONTENT_TYPES.get(os.path.splitext(file_path)[1],
                                                 "application/octet-stream")
        if body is None:
            body = (("<html><head><title>%d</title></head><body><h1>Error %d</h1>"
                     "<p>%s</p></body></html>") % (status, status, self.responses.get(
                         status, ("",))[0])).encode("utf-8")
            content_type = "text/html"
        if fault.get("html") and status == 200:
            body = b"<html><body><h1>Maintenance</h1></body></html>"
            content_type = "text/html"

        endless = bool(fault.get("endless"))
        close = bool(fault.get("close") or fault.get("noContentLength") or "truncate" in fault
                     or endless or "announce" in fault)
        # Logged before the answer goes out, so a client that has its answer
        # always finds its request in the log.
        entry = {
            "method": self.command, "path": url_path, "status": status,
            "bytes": len(body), "fault": bool(fault), "t": time.time(),
            "query": urllib.parse.urlsplit(self.path).query,
            "contentType": self.headers.get("Content-Type", "")}
        # One handler serves every request of a kept-alive connection.
        request_body = self.__dict__.pop("request_body", None)
        if request_body is not None:
            entry["body"] = base64.b64encode(request_body).decode("ascii")
        self.server.log_request_line(entry)
        try:
            if "stall" in fault and "stallAfter" not in fault:
                # A server that accepted the request and then says nothing.
                time.sleep(min(float(fault["stall"]), MAX_STALL_SECONDS))
                fault = dict(fault, stall=0)
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            if "announce" in fault:
                self.send_header("Content-Length", str(int(fault["announce"])))
            elif not fault.get("noContentLength") and not endless:
                self.send_header("Content-Length", str(len(body)))
            if fault.get("location"):
                self.send_header("Location", fault["location"].replace(
                    "{{ROOT}}", self.server.base_url))
            if close:
                self.send_header("Connection", "close")
            self.end_headers()
            payload = b"" if head else body
            if "truncate" in fault:
                payload = payload[:max(0, int(fault["truncate"]))]
            stall = min(float(fault.get("stall", 0)), MAX_STALL_SECONDS)
            if stall > 0:
                first = payload[:max(0, int(fault.get("stallAfter", 0)))]
                self.wfile.write(first)
                self.wfile.flush()
                payload = payload[len(first):]
                time.sleep(stall)
            if endless and not head:
                self.send_endless()
            elif "trickle" in fault and not head:
                self.send_trickle(payload, float(fault["trickle"]))
            else:
                self.wfile.write(payload)
                self.wfile.flush()
        except OSError:
            close = True
        if close:
            self.close_connection = True


    def send_endless(self):
        """Body blocks until the client goes away (OSError) or time is up."""
        deadline = time.time() + MAX_ENDLESS_SECONDS
        while time.time() < deadline:
            self.wfile.write(ENDLESS_BLOCK)
        self.wfile.flush()

    def send_trickle(self, payload, rate):
        """The payload a byte at a time at `rate` bytes per second."""
        step = 1.0 / max(rate, 0.001)
        deadline = time.time() + MAX_TRICKLE_SECONDS
        sent = 0
        while sent < len(payload) and time.time() < deadline:
            self.wfile.write(payload[sent:sent + 1])
            self.wfile.flush()
            sent += 1
            time.sleep(step)
        self.wfile.write(payload[sent:])
        self.wfile.flush()


def run_server(options):
    os.makedirs(options.state_dir, exist_ok=True)
    ready = os.path.join(options.state_dir, "server.json")
    if os.path.exists(ready):
        os.remove(ready)
    if options.generate:
        generated = os.path.join(options.state_dir, "generated-tree")
        shutil.rmtree(generated, ignore_errors=True)
        generate_tree(generated, options.generate, options.catalogue)
        options.fallback_tree = options.tree
        options.tree = generated
    hosts = options.cert_host or [options.host, "localhost"]
    ca_pem, pem, key = make_certificates(options.state_dir, hosts)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(pem, key)
    server = CatalogueServer((options.host, options.port), context, options)
    port = server.server_address[1]
    server.base_url = "https://%s:%d" % (options.host, port)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    signal.signal(signal.SIGINT, lambda *_: threading.Thread(target=server.shutdown).start())
    if options.exit_with > 0:
        def watch(pid):
            while True:
                time.sleep(0.5)
                try:
                    os.kill(pid, 0)
                except ProcessLookupError:
                    server.shutdown()
                    return
                except PermissionError:
                    pass
        threading.Thread(target=watch, args=(options.exit_with,), daemon=True).start()
    write_atomic(ready, json.dumps({"url": server.base_url, "port": port, "ca": ca_pem,
                                    "pid": os.getpid()}).encode("utf-8"))
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        if os.path.exists(ready):
            os.remove(ready)
    return 0


def wait_ready(state_dir, child, timeout):
    ready = os.path.join(state_dir, "server.json")
    deadline = time.time() + timeout
    while time.time() < deadline:
        if child is not None and child.poll() is not None:
            return None
        try:
            with open(ready, "rb") as f:
                return json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError):
            time.sleep(0.05)
    return None


def detach(argv, options):
    os.makedirs(options.state_dir, exist_ok=True)
    ready = os.path.join(options.state_dir, "server.json")
    if os.path.exists(ready):
        os.remove(ready)
    args = [sys.executable, os.path.abspath(__file__)] + [a for a in argv if a != "--detach"]
    out = open(os.path.join(options.state_dir, "server.out"), "ab")
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                             start_new_session=True, close_fds=True)
    info = wait_ready(options.state_dir, child, 30)
    if info is None:
        if child.poll() is None:
            child.terminate()
        sys.stderr.write("catalogue server did not start; see %s\n" %
                         os.path.join(options.state_dir, "server.out"))
        return 1
    print(info["url"])
    return 0


def stop(options):
    ready = os.path.join(options.state_dir, "server.json")
    try:
        with open(ready, "rb") as f:
            pid = int(json.loads(f.read().decode("utf-8"))["pid"])
    except (OSError, ValueError, KeyError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return 0
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return 0
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", default=DEFAULT_CATALOGUE,
                        help="catalogue folder (tree/ and installers/)")
    parser.add_argument("--tree", help="served tree (default: <catalogue>/tree)")
    parser.add_argument("--overlay",
                        help="a tree served before the catalogue tree (tests' own documents)")
    parser.add_argument("--installers", help="installers (default: <catalogue>/installers)")
    parser.add_argument("--state-dir", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--cert-host", action="append",
                        help="name the certificate is made for (repeatable)")
    parser.add_argument("--generate", type=int, default=0,
                        help="serve a generated catalogue of N applications")
    parser.add_argument("--detach", action="store_true",
                        help="start in the background, print the URL once it listens")
    parser.add_argument("--stop", action="store_true", help="stop the server of --state-dir")
    parser.add_argument("--exit-with", type=int, default=0, metavar="PID",
                        help="stop when process PID has ended")
    options = parser.parse_args(argv)
    options.catalogue = os.path.abspath(options.catalogue)
    options.tree = os.path.abspath(options.tree or os.path.join(options.catalogue, "tree"))
    options.installers = os.path.abspath(options.installers or
                                         os.path.join(options.catalogue, "installers"))
    options.state_dir = os.path.abspath(options.state_dir)
    options.fallback_tree = None
    if options.overlay:
        options.fallback_tree = options.tree
        options.tree = os.path.abspath(options.overlay)
    if options.stop:
        return stop(options)
    if options.detach:
        return detach(argv, options)
    return run_server(options)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
