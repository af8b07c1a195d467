#!/usr/bin/env python3
"""Runs tools/damage_sweep over a stand-in for zorexec whose faults are known, and holds its counts
to them.

    damage_sweep_test.py PATH_OF_DAMAGE_SWEEP
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SWEEP = sys.argv.pop(1) if len(sys.argv) > 1 else str(Path(__file__).parents[2] / "tools/damage_sweep")

# Reads the MOSS file of "moss import FILE COVER ...": ends by a signal when its first word is 0,
# hangs when it is -1, refuses a second word of 0, and otherwise writes its first 32 bytes, so that
# damage within them, and a cut before their end, changes the result.
STAND_IN = """\
#!/usr/bin/env python3
import os, signal, sys, time
data = open(sys.argv[3], "rb").read()
if data[:4] == bytes(4):
    os.kill(os.getpid(), signal.SIGSEGV)
if data[:4] == b"\\xff" * 4:
    time.sleep(60)
if data[4:8] == bytes(4):
    sys.exit(1)
os.makedirs(sys.argv[4], exist_ok=True)
open(os.path.join(sys.argv[4], "first"), "wb").write(data[:32])
"""

# A layer server that answers every frame with code 0, one connection after another, and ends by a
# signal when a session's first word after its login is 0.
SERVER_STAND_IN = """\
#!/usr/bin/env python3
import os, signal, socket, struct, sys
if "--create" in sys.argv:
    sys.stdin.read()
    sys.exit(0)
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
open(sys.argv[sys.argv.index("--port-file") + 1], "w").write(str(listener.getsockname()[1]))
def frames(connection, count, after_login=False):
    for number in range(count):
        head = connection.recv(4, socket.MSG_WAITALL)
        if after_login and number == 1 and head == bytes(4):
            os.kill(os.getpid(), signal.SIGSEGV)
        if len(head) < 4:
            return
        body = connection.recv(struct.unpack("<I", head)[0], socket.MSG_WAITALL)
        if len(body) < struct.unpack("<I", head)[0]:
            return
        connection.sendall(struct.pack("<Ii", 4, 0))
while True:
    good = listener.accept()[0]
    frames(good, 1)
    damaged = listener.accept()[0]
    frames(damaged, 1 << 20, after_login=True)
    damaged.close()
    frames(good, 2)
    good.close()
"""


class DamageSweep(unittest.TestCase):
    def test_counts_each_kind_of_fault_once(self):
        with tempfile.TemporaryDirectory() as build:
            program = Path(build, "bin", "zorexec")
            program.parent.mkdir()
            program.write_text(STAND_IN)
            program.chmod(0o755)
            out = Path(build, "out")
            run = subprocess.run([sys.executable, SWEEP, "--build", build, "--out", str(out), "--seconds", "1",
                                  "moss/wells"], capture_output=True, text=True, timeout=600)
            # The sample file is 159 bytes: 39 words of four values, and 10 cuts.
            self.assertIn("moss/wells: 166 runs, 1 refused, 1 signals, 1 hangs, 0 over 80 MB, 31 exit-0 runs differ "
                          "(29 in values only)", run.stdout)
            self.assertEqual(run.returncode, 1, run.stderr)
            findings = (out / "findings.txt").read_text().splitlines()
            self.assertEqual(len(findings), 33)
            self.assertTrue(any(re.search(r"word 0 = 0x0\tstatus -11\tsignal 11", line) for line in findings))
            self.assertTrue(any(re.search(r"cut at 16\tstatus 0\tdiffers in shape: cov/first", line)
                                for line in findings))

    def test_counts_the_runs_after_the_server_ended(self):
        with tempfile.TemporaryDirectory() as build:
            program = Path(build, "bin", "zorlayerserver")
            program.parent.mkdir()
            program.write_text(SERVER_STAND_IN)
            program.chmod(0o755)
            out = Path(build, "out")
            run = subprocess.run([sys.executable, SWEEP, "--build", build, "--out", str(out), "--seconds", "5",
                                  "--jobs", "1", "peer/layer-loads"], capture_output=True, text=True, timeout=600)
            # The session is 520 bytes: 128 words of four values, and 33 cuts; the first run ends the
            # server, and every run from it is refused and a finding.
            self.assertIn("peer/layer-loads: 545 runs, 545 refused, 545 signals, 0 hangs", run.stdout)
            self.assertEqual(run.returncode, 1, run.stderr)
            findings = (out / "findings.txt").read_text().splitlines()
            self.assertRegex(findings[0], r"word 0 = 0x0\tstatus 1\tsignal in the server \(it ended with -11\)")


if __name__ == "__main__":
    unittest.main()
