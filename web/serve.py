#!/usr/bin/env python3
"""Serves the built web app on 127.0.0.1 (the app's folder and port from the command line;
port 0 picks a free one and writes it to the file given as a third argument).

The headers: the right MIME type for .wasm (browsers compile it while it downloads only
then), nothing kept in the browser's HTTP cache (a rebuilt app is picked up on reload,
and the service worker's copy is the only one that serves offline), and no sniffing."""
import functools
import http.server
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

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
