"""Runs a source check of scripts/ over a small tree made in a temporary folder,
for the checks' own tests."""
import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.dirname(os.path.abspath(__file__))


def run_check_on(check, files):
    """Writes `files` (path -> text) under a fresh folder, runs scripts/`check`
    on it and returns its exit code and standard error."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, check), root],
                              capture_output=True, text=True)
        return done.returncode, done.stderr
