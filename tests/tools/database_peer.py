#!/usr/bin/env python3
"""database_peer.py FILE

A client of zordbserver for tools/damage_sweep: makes the shared memory and the semaphores under
its own process id, starts the server on server channel 0, connects it to "db.sqlite" with one
table, and sends it the steps of FILE: each a request code (modulo 10) and a table channel (less
one), an offset of two bytes (least significant first, modulo a table channel's size) into that
channel's record, a length of one byte and that many bytes, written there before the request is
sent. Then it asks the server the tables of the database and ends it.

Prints the answers of the connect and of that last question; ends with 1 when the server ends
before the end request, and says "Program failed to start or was killed", as the programs do, when
a signal ended it.
"""
import ctypes
import mmap
import os
import struct
import subprocess
import sys
import time

MEMORY_SIZE = 0x52400
SEMAPHORES = 7
REPLY_SEMAPHORE = 5
CHANNEL = 0
SERVER_RECORD = 2240
CONNECT_TEXT = SERVER_RECORD + 12 + 160
TABLE_RECORD = 9216
TABLE_RECORD_SIZE = 32768
TABLE_CHANNELS = 10
STATEMENT = 88

libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
libc.sem_post.argtypes = [ctypes.c_void_p]
libc.sem_timedwait.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
libc.sem_unlink.argtypes = [ctypes.c_char_p]


class Timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


class Server:
    def __init__(self):
        self.key = os.getpid()
        self.memory_file = f"/dev/shm/SHM_{self.key:x}"
        descriptor = os.open(self.memory_file, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        os.ftruncate(descriptor, MEMORY_SIZE)
        self.memory = mmap.mmap(descriptor, MEMORY_SIZE)
        os.close(descriptor)
        self.names = [f"/SEM_{self.key:x}_{index:x}".encode() for index in range(SEMAPHORES)]
        self.semaphores = []
        for name in self.names:
            handle = libc.sem_open(name, os.O_CREAT | os.O_EXCL, 0o600, 0)
            if handle in (None, ctypes.c_void_p(-1).value):
                raise OSError(ctypes.get_errno(), f"cannot make semaphore {name.decode()}")
            self.semaphores.append(handle)
        self.process = subprocess.Popen(["zordbserver", str(CHANNEL), str(self.key)])

    def remove(self):
        for name in self.names:
            libc.sem_unlink(name)
        os.unlink(self.memory_file)

    def set_word(self, at, value):
        self.memory[at:at + 4] = struct.pack("<i", value)

    def request(self, code, table):
        """Sends a request and waits for its reply for as long as the server runs; False when it ends."""
        self.set_word(0, code)
        self.set_word(4, table)
        libc.sem_post(self.semaphores[CHANNEL])
        while True:
            until = Timespec(int(time.time()) + 1, 0)
            if libc.sem_timedwait(self.semaphores[REPLY_SEMAPHORE], ctypes.byref(until)) == 0:
                return True
            if self.process.poll() is not None:
                return False

    def reply(self):
        status = struct.unpack_from("<i", self.memory, 8)[0]
        message = bytes(self.memory[12:12 + 1024]).split(b"\0")[0].decode(errors="replace")
        return f"{status} {message}"

    def execute(self, statement):
        at = TABLE_RECORD + STATEMENT
        self.memory[at:at + len(statement) + 1] = statement + b"\0"
        return self.request(2, 0)


def steps(data):
    at = 0
    while at + 5 <= len(data):
        request, table, offset, length = struct.unpack_from("<BBHB", data, at)
        at += 5
        if at + length > len(data):
            return
        yield request % 10, table - 1, offset % TABLE_RECORD_SIZE, data[at:at + length]
        at += length


def session(server, data):
    connect = b"db.sqlite\n"
    server.memory[CONNECT_TEXT:CONNECT_TEXT + len(connect)] = connect
    if not server.request(0, 0):
        return False
    print("connect", server.reply())
    for statement in (b"[create table t (id integer, name varchar(12), amount double, picture blob)]",
                      b"[insert into t values (1, 'one', 1.5, x'0102'), (2, 'two', null, null), (3, 'three', -7, x'')]"):
        if not server.execute(statement):
            return False
    for request, table, offset, data in steps(data):
        if 0 <= table < TABLE_CHANNELS:
            at = TABLE_RECORD + TABLE_RECORD_SIZE * table + offset
            room = min(len(data), TABLE_RECORD_SIZE - offset)
            server.memory[at:at + room] = data[:room]
        if request == 1:
            break
        if not server.request(request, table):
            return False
    if not server.execute(b"table"):
        return False
    print("tables", server.reply())
    return server.request(1, 0) and server.process.wait() == 0


def main():
    data = open(sys.argv[1], "rb").read()
    server = Server()
    try:
        if session(server, data):
            return 0
        if server.process.wait() < 0:
            print(f"Program failed to start or was killed: zordbserver ended by signal {-server.process.returncode}",
                  file=sys.stderr)
        return 1
    finally:
        if server.process.poll() is None:
            server.process.kill()
        server.remove()


if __name__ == "__main__":
    sys.exit(main())
