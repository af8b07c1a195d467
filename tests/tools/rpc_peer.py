#!/usr/bin/env python3
"""rpc_peer.py serve | rpc_peer.py record FILE | rpc_peer.py session FILE

A client of the dispatcher that `[IACOPEN host.txt]` starts, for tools/damage_sweep, which runs
the server and the sessions in folders beside each other.

  serve          runs a macro that opens the dispatcher and serves its requests, writes the
                 dispatcher's port to the file "port", and ends as the serving program ends (by
                 its signal, when one ended it).
  record FILE    writes into FILE the calls of a sound client session: requests whose lines set,
                 read and return variables, as `[IACREQUEST ...]` sends them.
  session FILE   connects a good client, then a second one, which sends the bytes of FILE as they
                 stand, ends its side and reads what comes until the dispatcher closes; then the good
                 client sends a request and prints its reply.
"""
import os
import pathlib
import signal
import socket
import struct
import subprocess
import sys
import time

PROGRAM_BASE = 0x40000000
SECONDS = 120
LINES = ("&s .count 1", "&iacreturn [calc %.count% + 2]", "&iacreturn [upcase served]", "&s .count %.count% + 1",
         "&iacreturn %.count%")


def text(value):
    data = value.encode()
    return struct.pack(">I", len(data)) + data + bytes(-len(data) % 4)


def call(xid, program, version, procedure, arguments):
    body = struct.pack(">IIIIII", xid, 0, 2, program, version, procedure) + bytes(16) + arguments
    return struct.pack(">I", 0x80000000 | len(body)) + body


def address():
    """The port, program number and version of the dispatcher that the server opened."""
    port = int(pathlib.Path("../server/port").read_text())
    host, program, version = pathlib.Path("../server/host.txt").read_text().split()[:3]
    return port, int(program, 16), int(version, 16)


def read_record(connection):
    """The body of the next reply record, or None at the end of the connection."""
    body = b""
    while True:
        head = read_exactly(connection, 4)
        if head is None:
            return None
        mark = struct.unpack(">I", head)[0]
        part = read_exactly(connection, mark & 0x7FFFFFFF)
        if part is None:
            return None
        body += part
        if mark & 0x80000000:
            return body


def read_exactly(connection, size):
    data = b""
    while len(data) < size:
        try:
            part = connection.recv(size - len(data))
        except OSError:
            return None
        if not part:
            return None
        data += part
    return data


def record(path):
    # The program number and version are the dispatcher's own; the damaged copies keep them.
    _, program, version = address()
    pathlib.Path(path).write_bytes(b"".join(call(xid, program, version, 1, text(line))
                                            for xid, line in enumerate(LINES, start=1)))


def session(path):
    port, program, version = address()
    good = socket.create_connection(("127.0.0.1", port), timeout=SECONDS)
    damaged = socket.create_connection(("127.0.0.1", port), timeout=SECONDS)
    damaged.sendall(pathlib.Path(path).read_bytes())
    damaged.shutdown(socket.SHUT_WR)
    while read_record(damaged) is not None:
        pass
    damaged.close()
    good.sendall(call(77, program, version, 1, text("&iacreturn [upcase good]")))
    reply = read_record(good)
    print(reply.hex() if reply is not None else "no reply")
    return 0


def serve():
    pathlib.Path("serve.ksl").write_text("&s st [iacopen host.txt]\n&type opened %st%\n")
    server = subprocess.Popen(["zorexec", "run", "serve"])
    deadline = time.monotonic() + SECONDS
    while server.poll() is None and time.monotonic() < deadline:
        if pathlib.Path("host.txt").exists() and len(pathlib.Path("host.txt").read_text().split()) >= 3:
            program = int(pathlib.Path("host.txt").read_text().split()[1], 16)
            pathlib.Path("port").write_text(str(program - PROGRAM_BASE))
            break
        time.sleep(0.02)
    status = server.wait()
    if status < 0:
        os.kill(os.getpid(), -status)
    return status


if __name__ == "__main__":
    verb = sys.argv[1]
    sys.exit(serve() if verb == "serve" else record(sys.argv[2]) if verb == "record" else session(sys.argv[2]))
