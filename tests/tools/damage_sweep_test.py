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


if __name__ == "__main__":
    unittest.main()
