#!/usr/bin/env python3
"""Screenshots of the board's drawn feedback, the tips, the options page, the privacy notice and
the level framing (docs/merge-ghost.png, docs/merge-flight.png, docs/showcase-shaft.png, docs/board-badges.png,
docs/level002-gate.png, docs/level002-gate-wide.png, docs/upgrades-de.png, docs/tooltip.png,
docs/sound-music.png, docs/privacy-address.png), drawn by the window front end under the driver.
These need the units' screen points, which the driver's `find` gives, so they are played from
here rather than from fixed command files. Usage: scripts/feel-screenshots.py [BINARY]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/mergefront")
DOCS = os.path.join(ROOT, "docs")


class Game:
    """One driven window in a fresh data folder; every command must be answered ok."""

    def __init__(self, extra=(), env=None, path=None):
        self.data = tempfile.mkdtemp(prefix="mf-shots-")
        e = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        e.update(env or {})
        cmd = [BIN, "drive", "--window", "--data-dir", os.path.join(self.data, "game"), "--seed", "1", *extra]
        if path is not None:  # the game's own PATH only: the window server's tools keep theirs
            cmd = ["env", "PATH=" + path, *cmd]
        if not e.get("DISPLAY"):
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 2000x1200x24", *cmd]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=e)

    def do(self, **command):
        self.p.stdin.write(json.dumps(command) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit(f"screenshots: the game refused {command}: {answer}")
        return answer

    def frames(self, n):
        return self.do(op="frames", n=n)

    def shot(self, name):
        return self.do(op="screenshot", file=os.path.join(DOCS, name))

    def units(self):
        found = self.do(op="find", component="PlayerController")["entities"]
        return sorted((e for e in found if e["active"] and e["screen"]), key=lambda e: e["screen"][0])

    def centre(self, path):
        r = self.do(op="entity", path=path)["screenRect"]
        return (r[0] + r[2]) / 2, (r[1] + r[3]) / 2

    def drag(self, start, end, steps=10):
        self.do(op="pointer", phase="down", x=start[0], y=start[1])
        self.frames(3)
        for k in range(1, steps + 1):
            self.do(op="pointer", phase="move", x=start[0] + (end[0] - start[0]) * k / steps,
                    y=start[1] + (end[1] - start[1]) * k / steps)
            self.frames(2)

    def quit(self):
        self.p.stdin.write(json.dumps({"op": "app", "event": "quit"}) + "\n")
        self.p.stdin.close()
        self.p.wait()
        shutil.rmtree(self.data, ignore_errors=True)


def merge():
    """Four summons; the tutorial's merge first, then a repeat merge (no camera flight) shot
    while carried over its partner (the ghost) and just after the drop (the flight)."""
    g = Game()
    g.frames(30)
    g.do(op="setpref", key="Gold", type="int", value=5000)
    g.do(op="setpref", key="UnitUnlocked2", type="int", value=1)
    g.frames(2)
    for _ in range(4):
        g.do(op="tap", path="UpgradePanel/Summon")
        g.frames(20)
    u = g.units()
    g.drag(u[1]["screen"], u[0]["screen"])
    g.frames(10)
    g.do(op="pointer", phase="up", x=u[0]["screen"][0], y=u[0]["screen"][1])
    g.frames(90)
    g.drag(u[3]["screen"], u[2]["screen"])
    g.frames(10)
    g.shot("merge-ghost.png")
    g.do(op="pointer", phase="up", x=u[2]["screen"][0], y=u[2]["screen"][1])
    g.frames(10)
    g.shot("merge-flight.png")
    g.quit()


def showcase():
    """The first merge into a kind: its showcase's column drawn as a soft shaft of light."""
    g = Game()
    g.frames(30)
    g.do(op="setpref", key="Gold", type="int", value=5000)
    g.frames(2)
    for _ in range(2):
        g.do(op="tap", path="UpgradePanel/Summon")
        g.frames(20)
    u = g.units()
    g.drag(u[1]["screen"], u[0]["screen"], steps=2)
    g.do(op="pointer", phase="up", x=u[0]["screen"][0], y=u[0]["screen"][1])
    g.frames(73)
    g.shot("showcase-shaft.png")
    g.quit()


def badges():
    """A full board from along the merge chain, its badges reading 1 to 8."""
    g = Game()
    for key in ("MergeTutDone", "UpgradeTutShowed", "SpeedUpTutShowed"):
        g.do(op="setpref", key=key, type="int", value=1)
    for slot, kind in enumerate([1, 2, 3, 4, 5, 6, 7, 8, 2, 1]):
        g.do(op="setpref", key=f"SavedUnitSpot{slot}", type="int", value=kind)
    g.frames(240)
    g.shot("board-badges.png")
    g.quit()


def level002():
    for size, name in (("540x960", "level002-gate.png"), ("1280x720", "level002-gate-wide.png")):
        g = Game(("--scene", "Level002", "--size", size))
        g.frames(30)
        g.shot(name)
        g.quit()


def german():
    """The permanent upgrades and a tip in German: whole words, shrunk where one does not fit."""
    g = Game(env={"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"})
    for key, value in (("CurrentLevel", 3), ("UpgradeTutShowed", 1), ("MergeTutDone", 1), ("CurrentDiamonds", 40),
                       ("Gold", 3900)):
        g.do(op="setpref", key=key, type="int", value=value)
    g.frames(30)
    g.do(op="tap", path="BaseUpgradePanel/Opener")
    g.frames(20)
    g.shot("upgrades-de.png")
    g.quit()


def tooltip():
    g = Game()
    g.frames(30)
    x, y = g.centre("UpgradePanel/Enemy")
    g.do(op="pointer", phase="move", x=x, y=y)
    g.frames(50)
    g.shot("tooltip.png")
    g.quit()


def sound():
    """The sound switch, which the music follows too, with its tip."""
    g = Game()
    g.frames(30)
    x, y = g.centre("SettingsCanvas/Panel/SoundButton")
    g.do(op="pointer", phase="move", x=x, y=y)
    g.frames(50)
    g.shot("sound-music.png")
    g.quit()


def privacy():
    """The privacy button on a machine without a browser opener: the address, to copy."""
    empty = tempfile.mkdtemp(prefix="mf-nopath-")
    g = Game(path=empty)
    g.frames(30)
    g.do(op="tap", path="SettingsCanvas/Panel/KitButton")
    g.frames(60)
    g.do(op="tap", path="VelmManager/KitPanel/Content/Panel/Privacy")
    g.frames(5)
    g.shot("privacy-address.png")
    g.quit()
    shutil.rmtree(empty, ignore_errors=True)


for shoot in (merge, showcase, badges, level002, german, tooltip, sound, privacy):
    shoot()
