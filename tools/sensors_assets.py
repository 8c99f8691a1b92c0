#!/usr/bin/env python3
"""Makes the assets of the park's sensor corner: short tones, keyframe clips and the puppet's
animator controller. Standard library only; the tones come from make_tones.py beside it.

    sensors_assets.py                      writes content/assets/sensors and the test fixtures' copy
    sensors_assets.py --out DIR            writes into DIR only
"""
import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tones  # noqa: E402
from content_kit import flat  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Short and at a low rate: they only have to sound and to have a length.
TONES = [
    {"file": "chime.wav", "freq": 880, "seconds": 0.4, "rate": 11025, "amplitude": 0.4, "fade": 0.02},
    {"file": "bell.wav", "freq": 660, "seconds": 0.6, "rate": 11025, "amplitude": 0.4, "shape": "triangle",
     "fade": 0.05},
    {"file": "drum.wav", "freq": 110, "seconds": 0.25, "rate": 11025, "amplitude": 0.6, "shape": "square",
     "fade": 0.03},
    {"file": "gong.wav", "freq": 196, "seconds": 1.0, "rate": 11025, "amplitude": 0.5, "fade": 0.2},
    {"file": "popup.wav", "freq": 1320, "seconds": 0.15, "rate": 11025, "amplitude": 0.3, "fade": 0.01},
    {"file": "radio.wav", "freq": 523, "seconds": 0.5, "rate": 11025, "amplitude": 0.3, "shape": "saw",
     "fade": 0.02},
    {"file": "rumble.wav", "freq": 60, "seconds": 0.8, "rate": 11025, "amplitude": 0.5, "shape": "noise",
     "fade": 0.1},
]


CLIPS = {
    # The flag on the kiosk swings once.
    "flag_wave.anim.json": {
        "length": 1.0, "wrapMode": "Once",
        "curves": [{"path": "", "property": "rotation.z", "keys": flat((0, 0), (0.25, 20), (0.75, -20), (1.0, 0))}],
    },
    # The drum hops when played.
    "drum_hop.anim.json": {
        "length": 0.5, "wrapMode": "Once",
        "curves": [{"path": "", "property": "localPosition.y", "keys": flat((0, 0.5), (0.25, 0.9), (0.5, 0.5))}],
    },
    # A turnstile turns a full turn.
    "turnstile_spin.anim.json": {
        "length": 1.5, "wrapMode": "Once",
        "curves": [{"path": "", "property": "rotation.y", "keys": [[0, 0, 240, 240], [1.5, 360, 240, 240]]}],
    },
    # The pinata swings once; at the end of the swing its candy shell breaks off (the event
    # calls the operation of that name on the pinata's own behaviours).
    "pinata_swing.anim.json": {
        "length": 1.0, "wrapMode": "Once",
        "curves": [{"path": "", "property": "rotation.x", "keys": flat((0, 0), (0.3, 30), (0.7, -30), (1.0, 0))}],
        "events": [{"time": 1.0, "function": "active_action"}],
    },
    # The puppet's states bob a little, each at its own pace.
    "puppet_idle.anim.json": {
        "length": 2.0, "wrapMode": "Loop",
        "curves": [{"path": "Body", "property": "localPosition.y", "keys": flat((0, 1.0), (1.0, 1.03), (2.0, 1.0))}],
    },
    "puppet_walk.anim.json": {
        "length": 0.8, "wrapMode": "Loop",
        "curves": [{"path": "Body", "property": "localPosition.y", "keys": flat((0, 1.0), (0.4, 1.1), (0.8, 1.0))}],
    },
    "puppet_run.anim.json": {
        "length": 0.5, "wrapMode": "Loop",
        "curves": [{"path": "Body", "property": "localPosition.y", "keys": flat((0, 1.0), (0.25, 1.2), (0.5, 1.0))}],
    },
}


def controller():
    states = [("Idle", "puppet_idle.anim.json", 0), ("Walk", "puppet_walk.anim.json", 1),
              ("Run", "puppet_run.anim.json", 2), ("Back", "puppet_walk.anim.json", 3),
              ("Right", "puppet_walk.anim.json", 4), ("Left", "puppet_walk.anim.json", 5)]
    return {
        "parameters": [{"name": "Estado", "type": "Int", "default": 0}],
        "layers": [{
            "name": "Base Layer", "weight": 1, "defaultState": "Idle",
            "states": [{"name": n, "clip": "sensors/" + c} for n, c, _ in states],
            # Any state goes straight to the state of the movement number.
            "anyState": [{"to": n, "conditions": [{"parameter": "Estado", "mode": "Equals", "threshold": v}],
                          "hasExitTime": False, "duration": 0.1, "fixedDuration": True, "canTransitionToSelf": False}
                         for n, _, v in states],
        }],
    }


# The showcase character of the kiosk's animator instructions.
def mascot_controller():
    return {
        "parameters": [{"name": "isHappy", "type": "Bool", "default": False},
                       {"name": "Jump", "type": "Trigger"},
                       {"name": "Speed", "type": "Float", "default": 0}],
        "layers": [{
            "name": "Base Layer", "weight": 1, "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": "sensors/puppet_idle.anim.json"},
                       {"name": "Happy", "clip": "sensors/puppet_walk.anim.json", "speedParameter": "Speed",
                        "transitions": [{"to": "Idle", "conditions": [{"parameter": "isHappy", "mode": "IfNot"}],
                                         "duration": 0.1}]},
                       {"name": "Jump", "clip": "sensors/puppet_run.anim.json",
                        "transitions": [{"to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.1}]}],
            "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}], "duration": 0.05},
                         {"to": "Happy", "conditions": [{"parameter": "isHappy", "mode": "If"}], "duration": 0.1,
                          "canTransitionToSelf": False}],
        }],
    }


# The tests need only a short and a long sound.
FIXTURE_TONES = ("chime.wav", "gong.wav")


def write(out_dir, tones=None):
    os.makedirs(out_dir, exist_ok=True)
    for tone in TONES:
        if tones is None or tone["file"] in tones:
            print(make_tones.make(tone, out_dir))
    docs = dict(CLIPS)
    docs["puppet.controller.json"] = controller()
    docs["mascot.controller.json"] = mascot_controller()
    for name, doc in docs.items():
        path = os.path.join(out_dir, name)
        text = json.dumps(doc, indent=1)
        # one key a line: [t, v, in, out]
        text = re.sub(r"\[\s+([-0-9.e]+),\s+([-0-9.e]+),\s+([-0-9.e]+),\s+([-0-9.e]+)\s+\]", r"[\1, \2, \3, \4]", text)
        with open(path, "w") as f:
            f.write(text + "\n")
        print(path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="write into this folder only")
    a = ap.parse_args(argv)
    try:
        if a.out:
            write(a.out)
        else:
            write(os.path.join(ROOT, "content", "assets", "sensors"))
            write(os.path.join(ROOT, "tests", "fixtures", "sensors", "assets", "sensors"), FIXTURE_TONES)
    except (ValueError, OSError) as e:
        print("sensors_assets: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
