#!/usr/bin/env python3
"""layer_peer.py serve | layer_peer.py session FILE

A peer of zorlayerserver for tools/damage_sweep, which runs both in folders beside each other.

  serve          makes the dataset "d" (scale 100, user "sweep") in this folder and runs the
                 server on it, writing its port to the file "port"; connections that stall are
                 closed after a second.
  session FILE   logs a good client in, then a second client, which sends the frames of FILE as
                 they stand and ends its side; then the good client asks for the dataset and the
                 version, again while the database is busy. Prints the good client's two
                 replies, and ends with 1 when the server closed the session before answering
                 every whole frame of FILE.
"""
import os
import pathlib
import socket
import struct
import subprocess
import sys
import time

USER = b"sweep"
PASSWORD = b"sweep-pw"
PORT_FILE = pathlib.Path("../server/port")
SECONDS = 120


def frame(operation, payload=b""):
    return struct.pack("<ii", len(payload) + 4, operation) + payload


def counted(text):
    return struct.pack("<i", len(text)) + text


def read_frame(connection):
    """The body of the next frame, or None at the end of the connection."""
    head = read_exactly(connection, 4)
    if head is None:
        return None
    return read_exactly(connection, struct.unpack("<I", head)[0])


def read_exactly(connection, size):
    data = b""
    while len(data) < size:
        try:
            part = connection.recv(size - len(data))
        except ConnectionResetError:
            return None
        if not part:
            return None
        data += part
    return data


def whole_frames(data):
    """How many frames `data` holds whole, read by their own lengths."""
    count, at = 0, 0
    while at + 4 <= len(data):
        at += 4 + struct.unpack_from("<I", data, at)[0]
        count += at <= len(data)
    return count


def logged_in(port):
    connection = socket.create_connection(("127.0.0.1", port), timeout=SECONDS)
    connection.sendall(frame(1, counted(b"d") + counted(USER) + counted(PASSWORD)))
    reply = read_frame(connection)
    if reply is None or struct.unpack_from("<i", reply)[0] != 0:
        sys.exit("layer_peer: the good client cannot log in")
    return connection


def session(path):
    port = int(PORT_FILE.read_text())
    good = logged_in(port)
    data = pathlib.Path(path).read_bytes()
    damaged = logged_in(port)
    damaged.sendall(data)
    damaged.shutdown(socket.SHUT_WR)
    replies = 0
    while read_frame(damaged) is not None:
        replies += 1
    damaged.close()
    for operation in (3, 4):
        reply = ask(good, operation)
        print(reply.hex() if reply is not None else "no reply")
    return 0 if replies >= whole_frames(data) else 1


def ask(connection, operation):
    """The reply to a request without payload. The dataset is read from the database, which a
    write of another session may hold for longer than the server waits for it; that answer (-51,
    with the database's own code 5, "busy") asks the client to try again."""
    for _ in range(100):
        connection.sendall(frame(operation))
        reply = read_frame(connection)
        if reply is None or reply[:8] != struct.pack("<ii", -51, 5):
            return reply
        time.sleep(0.02)
    return reply


def serve():
    subprocess.run(["zorlayerserver", "--datasets", ".", "--create", "d", "--scale", "100", "--origin", "0", "0",
                    "--user", USER.decode()], input=PASSWORD + b"\n", check=True)
    os.execvp("zorlayerserver", ["zorlayerserver", "--datasets", ".", "--port-file", "port", "--time-limit", "1"])


if __name__ == "__main__":
    if sys.argv[1:2] == ["serve"]:
        serve()
    sys.exit(session(sys.argv[2]))
