#!/usr/bin/env python3
"""Serves the built web app on 127.0.0.1 (the app's folder and port from the command line;
port 0 picks a free one and writes it to the file given as a third argument).

The headers: the right MIME type for .wasm (browsers compile it while it downloads only
then), nothing kept in the browser's HTTP cache (a rebuilt app is picked up by the service
worker's version check, and its copy is the only one that serves offline), and no sniffing.
A file the build compressed beside it (X.br) is sent instead, with `Content-Encoding: br`,
to a browser that accepts it, as a static host serving pre-compressed files would.

With RULER_SERVE_LOG set, every response appends "path status bytes-sent" to that file
(the bench's download figures)."""
import functools
import http.server
import os
import socketserver
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
    }
    log_lock = threading.Lock()

    def send_head(self):
        self.brotli = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "br" in [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        compressed = path + ".br"
        if accepts and os.path.isfile(path) and os.path.isfile(compressed) and \
                os.path.getmtime(compressed) >= os.path.getmtime(path):
            self.brotli = (path, compressed)
            try:
                f = open(compressed, "rb")
            except OSError:
                self.send_error(404, "File not found")
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "br")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_request(self, code="-", size="-"):
        log = os.environ.get("RULER_SERVE_LOG")
        if not log:
            return
        with self.log_lock, open(log, "a") as f:
            f.write(f"{self.path} {code} {self.body_size()}\n")

    def body_size(self):
        """The bytes of the body this response sends (the compressed file's, when that is sent)."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if getattr(self, "brotli", None):
            path = self.brotli[1]
        try:
            return os.path.getsize(path) if self.command == "GET" else 0
        except OSError:
            return 0

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    with Server(("127.0.0.1", port), functools.partial(Handler, directory=root)) as httpd:
        bound = httpd.server_address[1]
        if len(sys.argv) > 3:
            with open(sys.argv[3], "w") as f:
                f.write(str(bound))
        print(f"web: serving {root} on http://127.0.0.1:{bound}/", flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
