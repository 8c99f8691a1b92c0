#!/usr/bin/env python3
"""Makes the fairground and animal content: the rides' and animals' keyframe clips, animator
controllers and materials, the park corners Park_Fairground and Park_Animals, the parrot
templates and the scenes AnimalShowcase and ParrotShowcase. Standard library only.

    rides_content.py            writes into content/
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import flat, linear, standard_material, write_all  # noqa: E402


def loop_path(corners, period, shift=0.0):
    """Curves x, y, z of a closed path through corners at equal times, `shift` seconds behind."""
    n = len(corners)
    seg = period / n

    def at(t):
        t %= period
        i = int(t // seg) % n
        f = (t - i * seg) / seg
        a, b = corners[i], corners[(i + 1) % n]
        return [a[k] + (b[k] - a[k]) * f for k in range(3)]

    times = sorted({0.0, period} | {round((i * seg + shift) % period, 6) for i in range(n)})
    curves = []
    for k, axis in enumerate("xyz"):
        pts = [(t, at(t - shift)[k]) for t in times]
        curves.append({"path": "", "property": "localPosition." + axis, "keys": linear(pts)})
    return curves


def hold_at(point, seconds, name):
    return {"name": name, "length": seconds, "wrapMode": "Once",
            "curves": [{"path": "", "property": "localPosition." + a, "keys": flat((0, point[k]), (seconds, point[k]))}
                       for k, a in enumerate("xyz")]}


files = {}


def asset(path, doc):
    files[os.path.join("assets", path)] = doc
    return path


def model(mesh, material, position=(0, 0, 0), scale=(1, 1, 1), name="Model", rotation=None):
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": "primitive:" + mesh},
                        {"type": "MeshRenderer", "materials": [material]}]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


M = {name: asset("rides/materials/%s.mat.json" % name, standard_material(c)) for name, c in {
    "Rail": [0.35, 0.35, 0.4, 1], "Cart": [0.85, 0.15, 0.12, 1], "Boat": [0.2, 0.45, 0.8, 1],
    "Mouse": [0.95, 0.8, 0.15, 1], "Arm": [0.6, 0.6, 0.65, 1], "Gondola": [0.2, 0.7, 0.35, 1],
    "Blimp": [0.9, 0.9, 0.92, 1], "Prop": [0.2, 0.2, 0.22, 1], "Blur": [0.5, 0.5, 0.55, 0.4],
    "Water": [0.15, 0.4, 0.7, 1], "Sign": [0.3, 0.22, 0.15, 1]}.items()}
A = {name: asset("animals/materials/%s.mat.json" % name, standard_material(c)) for name, c in {
    "Lion": [0.85, 0.6, 0.2, 1], "Giraffe": [0.95, 0.8, 0.35, 1], "Elephant": [0.55, 0.55, 0.6, 1],
    "Crocodile": [0.25, 0.5, 0.2, 1], "Hippo": [0.6, 0.45, 0.55, 1], "Owl": [0.5, 0.35, 0.2, 1],
    "Character": [0.3, 0.3, 0.75, 1], "Button": [0.15, 0.2, 0.35, 1], "Fence": [0.45, 0.3, 0.15, 1],
    "Pool": [0.2, 0.5, 0.8, 1], "Figure": [0.8, 0.3, 0.6, 1],
    "ParrotA": [0.9, 0.1, 0.1, 1], "ParrotB": [0.1, 0.7, 0.2, 1], "ParrotC": [0.1, 0.3, 0.9, 1],
    "ParrotD": [0.95, 0.75, 0.1, 1], "Beak": [0.95, 0.6, 0.1, 1]}.items()}
files["assets/animals/materials/Marker.mat.json"] = {
    "shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]},
    "textures": {"_MainTex": "toggles/textures/button_strip.tex.json"}}
A["Marker"] = "animals/materials/Marker.mat.json"
files["assets/animals/materials/PoolWater.mat.json"] = {
    "shader": "Standard", "colors": {"_Color": [0.2, 0.5, 0.85, 1]},
    "textures": {"_Texture1": "toggles/textures/button_strip.tex.json", "_Texture2": "toggles/textures/button_strip.tex.json",
                 "_BumpMap1": "toggles/textures/button_strip.tex.json", "_BumpMap2": "toggles/textures/button_strip.tex.json",
                 "_DistortionMap1": "toggles/textures/button_strip.tex.json",
                 "_DistortionMap2": "toggles/textures/button_strip.tex.json"}}
A["PoolWater"] = "animals/materials/PoolWater.mat.json"

# ---- the fairground --------------------------------------------------------------------------
# The coaster's track: four straight sides of 24.25 s each, so that with 3 trains 24.25 s apart
# each train runs one corner ahead of the one before. Cart 2 runs 1 s behind cart 1.
COASTER_CORNERS = [(-14, 1.5, -9), (-2, 1.5, -9), (-2, 1.5, -1), (-14, 1.5, -1)]
COASTER_PERIOD = 97.0
asset("rides/coaster_cart1.anim.json", {"name": "coaster_cart1", "length": COASTER_PERIOD, "wrapMode": "Loop",
                                          "curves": loop_path(COASTER_CORNERS, COASTER_PERIOD)})
asset("rides/coaster_cart2.anim.json", {"name": "coaster_cart2", "length": COASTER_PERIOD, "wrapMode": "Loop",
                                          "curves": loop_path(COASTER_CORNERS, COASTER_PERIOD, 1.0)})

# The water ride: boats leave the station half a second apart and go round a 6 s loop.
WATER_CORNERS = [(-14, 0.3, 2), (-4, 0.3, 2), (-4, 0.3, 9), (-14, 0.3, 9)]
asset("rides/fahren.anim.json", {"name": "fahren", "length": 6.0, "wrapMode": "Loop",
                                  "curves": loop_path(WATER_CORNERS, 6.0)})
for n in range(1, 6):
    asset("rides/init%d.anim.json" % n, hold_at(WATER_CORNERS[0], (6 - n) * 0.5, "init%d" % n))

# The wild mouse: cars leave 0.4 s apart onto a 5 s loop; every car has a lead-in.
MOUSE_CORNERS = [(1, 1.2, 2), (11, 1.2, 2), (11, 1.2, 9), (1, 1.2, 9)]
asset("rides/fahren_loop.anim.json", {"name": "fahren_loop", "length": 5.0, "wrapMode": "Loop",
                                       "curves": loop_path(MOUSE_CORNERS, 5.0)})
for n in range(1, 8):
    asset("rides/fahren_init%d.anim.json" % n, hold_at(MOUSE_CORNERS[0], (8 - n) * 0.4, "fahren_init%d" % n))


def cart(ident, n):
    return {"id": ident, "name": "Cart%d" % n, "tag": "CoasterCart", "position": list(COASTER_CORNERS[0]),
            "components": [{"type": "Animation", "clip": "rides/coaster_cart%d.anim.json" % n,
                            "clips": ["rides/coaster_cart%d.anim.json" % n]},
                           {"type": "AnimationDelay", "delay": 0}],
            "children": [model("Cube", M["Cart"], (0, 0, 0), (0.8, 0.5, 1.2))]}


def sign(text, position, rotation=(0, 0, 0)):
    return {"name": "Sign", "position": list(position), "rotation": list(rotation),
            "components": [{"type": "TextMesh", "text": text, "anchor": "MiddleCenter", "alignment": "Center",
                            "characterSize": 0.12}]}


fair = {
    "name": "Park_Fairground",
    "comment": "The fairground: the roller coaster with three trains, the water ride's six boats, the wild "
               "mouse's seven cars, the swing ride and the blimp.",
    "children": [
        {"name": "Coaster", "components": [
            {"type": "CoasterControllerQMBVT", "trains": 3, "animationSpeed": 1,
             "trainPrefab": [{"ref": 11}, {"ref": 12}]}],
         "children": [cart(11, 1), cart(12, 2),
                      model("Cube", M["Rail"], (-8, 1.1, -9), (12.4, 0.1, 0.3), "RailSouth"),
                      model("Cube", M["Rail"], (-8, 1.1, -1), (12.4, 0.1, 0.3), "RailNorth"),
                      model("Cube", M["Rail"], (-14, 1.1, -5), (0.3, 0.1, 8.4), "RailWest"),
                      model("Cube", M["Rail"], (-2, 1.1, -5), (0.3, 0.1, 8.4), "RailEast")]},
        {"name": "Wasserbahn", "components": [{"type": "RideWasserbahn"}],
         "children": [model("Cube", M["Water"], (-9, 0.05, 5.5), (10.6, 0.1, 7.6), "Channel")] + [
             {"name": "wasserbahn_boot%d" % n, "position": list(WATER_CORNERS[0]),
              "components": [{"type": "Animation", "playAutomatically": False,
                              "clips": (["rides/init%d.anim.json" % n] if n < 6 else []) + ["rides/fahren.anim.json"]}],
              "children": [model("Cube", M["Boat"], (0, 0, 0), (0.8, 0.4, 1.4))]} for n in range(1, 7)]},
        {"name": "WildeMaus", "components": [{"type": "RideWildeMaus"}],
         "children": [{"name": "wilde_maus_wagen%d" % n, "position": list(MOUSE_CORNERS[0]),
                       "components": [{"type": "Animation", "playAutomatically": False,
                                       "clips": ["rides/fahren_init%d.anim.json" % n, "rides/fahren_loop.anim.json"]}],
                       "children": [model("Cube", M["Mouse"], (0, 0, 0), (0.6, 0.5, 0.8))]} for n in range(1, 8)]},
        {"name": "Topspin", "position": [7, 0, -5], "components": [{"type": "RideTopspin"}],
         "children": [
             model("Cube", M["Arm"], (0, 1.75, 1.5), (0.5, 3.5, 0.5), "PillarLeft"),
             {"name": "rotationsarm_achse", "position": [0, 3.5, 0],
              "children": [model("Cube", M["Arm"], (0, -1.2, 0), (0.3, 2.4, 0.3), "ArmModel"),
                           {"name": "gondel", "position": [0, -2.4, 0],
                            "children": [model("Cube", M["Gondola"], (0, -0.3, 0), (3, 0.4, 1), "Seats")]}]}]},
        {"name": "Blimp", "position": [10, 7, -6], "components": [
            {"type": "Blimp", "prop1": {"ref": 21}, "prop2": {"ref": 22}, "prop1Blured": {"ref": 23},
             "prop2Blured": {"ref": 24}, "engenOn": True}],
         "children": [model("Sphere", M["Blimp"], (0, 0, 0), (5, 1.6, 1.6), "Hull"),
                      dict(model("Cube", M["Prop"], (-2.7, 0, 0.9), (0.05, 0.9, 0.15), "prop1"), id=21),
                      dict(model("Cube", M["Prop"], (-2.7, 0, -0.9), (0.05, 0.9, 0.15), "prop2"), id=22),
                      dict(model("Cylinder", M["Blur"], (-2.7, 0, 0.9), (0.9, 0.02, 0.9), "prop1Blured",
                                 (0, 0, 90)), id=23),
                      dict(model("Cylinder", M["Blur"], (-2.7, 0, -0.9), (0.9, 0.02, 0.9), "prop2Blured",
                                 (0, 0, 90)), id=24)]},
        sign("La fête foraine", (0, 2.5, -9.5)),
    ],
}
files["templates/Park_Fairground.json"] = fair

# ---- the animal corner -------------------------------------------------------------------------
def bob(name, seconds, low, high, path="Body", loop=True, event=None):
    clip = {"name": name, "length": seconds, "wrapMode": "Loop" if loop else "Once",
            "curves": [{"path": path, "property": "localPosition.y",
                        "keys": flat((0, low), (seconds / 2, high), (seconds, low))}]}
    if event:
        clip["events"] = [{"time": round(seconds * 0.9, 3), "function": event}]
    return clip


CHAR_LOOPS = [("Idle", "isWalk", None), ("Walk", "isWalk", None), ("Run", "isRun", None),
              ("Another", "isAnother", None)]
CHAR_SHOTS = [("Attack", "Attack", "Att"), ("LowKick", "LowKick", "KickOver"), ("Death", "isDeath", "DeathOver"),
              ("Death2", "isDeath2", "DeathOver2"), ("Strike", "HitStrike", "HitOver"),
              ("Damage", "isDamage", "DamageOver")]
for i, (state, _, _) in enumerate(CHAR_LOOPS):
    asset("animals/character_%s.anim.json" % state.lower(), bob("character_" + state.lower(), 1.0, 1.0, 1.05 + 0.05 * i))
for state, _, event in CHAR_SHOTS:
    asset("animals/character_%s.anim.json" % state.lower(), bob("character_" + state.lower(), 0.5, 1.0, 1.3, loop=False,
                                                                 event=event))


def transition(to, param, when=True, duration=0.1):
    return {"to": to, "conditions": [{"parameter": param, "mode": "If" if when else "IfNot"}],
            "hasExitTime": False, "duration": duration, "fixedDuration": True, "canTransitionToSelf": False}


bools = ["isWalk", "isRun", "isAnother", "Attack", "LowKick", "isDeath", "isDeath2", "HitStrike", "isDamage"]
states = [{"name": "Idle", "clip": "animals/character_idle.anim.json"}]
any_state = []
for state, param, _ in CHAR_SHOTS:
    states.append({"name": state, "clip": "animals/character_%s.anim.json" % state.lower(),
                   "transitions": [transition("Idle", param, False)]})
    # A one-shot waits for the ones listed before it, so that two at once play one after the other.
    t = transition(state, param)
    earlier = [other for _, other, _ in CHAR_SHOTS[:[p for _, p, _ in CHAR_SHOTS].index(param)]]
    t["conditions"] += [{"parameter": other, "mode": "IfNot"} for other in earlier]
    any_state.append(t)
for state, param, _ in CHAR_LOOPS[1:]:
    states.append({"name": state, "clip": "animals/character_%s.anim.json" % state.lower(),
                   "transitions": [transition("Idle", param, False)]})
    # A loop waits for the one-shots to end.
    t = transition(state, param)
    t["conditions"] += [{"parameter": other, "mode": "IfNot"} for _, other, _ in CHAR_SHOTS]
    any_state.append(t)
asset("animals/character.controller.json", {
    "parameters": [{"name": b, "type": "Bool", "default": False} for b in bools],
    "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle", "states": states, "anyState": any_state}]})

asset("animals/owl_idle.anim.json", bob("owl_idle", 1.0, 0.6, 0.62))
asset("animals/owl_fly.anim.json", bob("owl_fly", 1.0, 2.0, 2.4))
asset("animals/owl.controller.json", {
    "parameters": [{"name": "isFly", "type": "Bool", "default": False}],
    "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": "animals/owl_idle.anim.json", "transitions": [transition("Fly", "isFly", True, 0.3)]},
        {"name": "Fly", "clip": "animals/owl_fly.anim.json", "transitions": [transition("Idle", "isFly", False, 0.3)]}]}]})


def ui_button(ident, name, label, x, y, target, op, width=110):
    return {"id": ident, "name": name,
            "components": [{"type": "RectTransform", "anchoredPosition": [x, y], "sizeDelta": [width, 30]},
                           {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
                           {"type": "Button", "onClick": [{"target": {"ref": target}, "op": op}]}],
            "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": label, "fontSize": 13, "alignment": "MiddleCenter", "raycastTarget": False}]}]}


def canvas(name, position, size, children, rotation=(0, 0, 0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "RectTransform", "sizeDelta": list(size)}, {"type": "Canvas", "renderMode": "WorldSpace"},
                           {"type": "GraphicRaycaster"}],
            "children": children}


CHAR_BUTTONS = [("Marcher", "Walk"), ("Courir", "Run"), ("Repos", "OtherIdle"), ("Attaque", "Attack"),
                ("Coup bas", "LowKick"), ("Mort", "Death"), ("Mort 2", "Death2"), ("Frappe", "Strike"),
                ("Blessure", "Damage")]
char_buttons = [ui_button(40 + i, op, label, -120 + 120 * (i % 3), 40 - 40 * (i // 3), 31, op)
                for i, (label, op) in enumerate(CHAR_BUTTONS)]
animals = {
    "name": "Park_Animals",
    "comment": "The animal corner: the character's buttons switch its animations (the one-shots switch "
               "themselves off at their end), and the owl flies and lands.",
    "children": [
        {"id": 30, "name": "Character", "position": [-4, 0, 2], "rotation": [0, 180, 0],
         "components": [{"type": "Animator", "runtimeAnimatorController": "animals/character.controller.json"},
                        {"type": "control_script", "id": 31}, {"type": "anims_controls"}],
         "children": [{"name": "Body", "position": [0, 1, 0],
                       "children": [model("Capsule", A["Character"], (0, 0, 0), (0.6, 0.9, 0.6))]}]},
        # beside the character, not before it: 3 m in front, the row hid it from the corner's sign
        canvas("CharacterButtons", (-6.5, 1.6, -1), (380, 140), char_buttons),
        {"id": 50, "name": "Owl", "position": [5, 0, 2], "rotation": [0, 180, 0],
         "components": [{"type": "Animator", "runtimeAnimatorController": "animals/owl.controller.json"},
                        {"type": "OwlController", "id": 51}],
         "children": [{"name": "Body", "position": [0, 0.6, 0],
                       "children": [model("Sphere", A["Owl"], (0, 0, 0), (0.5, 0.7, 0.5)),
                                    model("Cube", A["Beak"], (0, 0.1, -0.25), (0.1, 0.1, 0.15), "Beak")]}]},
        canvas("OwlButtons", (5, 1.4, -1), (260, 60), [ui_button(52, "Fly", "Voler", -60, 0, 51, "Fly"),
                                                       ui_button(53, "Landing", "Atterrir", 60, 0, 51, "Landing")]),
        model("Cube", A["Fence"], (0, 0.3, 7.5), (19, 0.6, 0.2), "FenceBack"),
        sign("Les animaux", (0, 2.6, -6)),
    ],
}
files["templates/Park_Animals.json"] = animals

# ---- the animal showcase -----------------------------------------------------------------------
ANIMALS = ["Lion", "Giraffe", "Elephant", "Crocodile", "Hippo"]
ANIMS = ["Walk", "Idle", "Talk", "Rolling", "Success", "Idle 2", "Run", "Failure", "Sleep"]
for animal in ANIMALS:
    for k, anim in enumerate(ANIMS):
        # Each clip holds the body at its own height, so a blend shows in the body's place: a
        # centimetre apart from the walk's, which sets the body on the ground, so none floats.
        h = round(0.3 + 0.01 * k, 3)
        asset("animals/showcase/%s %s.anim.json" % (anim, animal),
              {"name": "%s %s" % (anim, animal), "length": 1.0, "wrapMode": "Loop",
               "curves": [{"path": "Body", "property": "localPosition.y", "keys": flat((0, h), (1.0, h))}]})
for part, scale in [("up", 1.1), ("down", 0.9), ("land", 0.8), ("idle", 1.0)]:
    asset("animals/showcase/jump_%s.anim.json" % part,
          {"name": "jump_" + part, "length": 0.5, "wrapMode": "Loop",
           "curves": [{"path": "Body", "property": "localScale.y", "keys": flat((0, scale), (0.5, scale))}]})

# The camera looks along +z from (0, 1.6, -8); the buttons sit 5 m in front of it, 0.6 m apart,
# low enough that the animals 4 m behind them stand clear above the row.
CAM = (0, 1.6, -8)
BUTTONS = [("idleButton", "Idle"), ("talkButton", "Talk"), ("rollingButton", "Rolling"),
           ("successButton", "Success"), ("jumpButton", "Jump"), ("idle2Button", "Idle 2"), ("runButton", "Run"),
           ("failureButton", "Failure"), ("sleepButton", "Sleep"), ("walkButton", "Walk")]


def button_position(i):
    return (round(-2.7 + 0.6 * i, 2), 0.5, -3)


def screen_point(p, width=1280, height=720, fov=60):
    rel = [p[k] - CAM[k] for k in range(3)]
    t = math.tan(math.radians(fov / 2))
    return (round(width / 2 + rel[0] / rel[2] / t * height / 2, 1), round(height / 2 + rel[1] / rel[2] / t * height / 2, 1))


def animal(ident, name, x):
    return {"id": ident, "name": name, "position": [x, 0, 1],
            "components": [{"type": "Animation", "playAutomatically": False,
                            "clips": ["animals/showcase/%s %s.anim.json" % (a, name) for a in ANIMS] +
                                     ["animals/showcase/jump_%s.anim.json" % p for p in ("up", "down", "land", "idle")]},
                           {"type": "JumpTest", "enabled": False,
                            "heightCurve": {"keys": [[0, 0, 0, 0], [0.4, 0.8, 0, 0], [0.8, 0, 0, 0], [1.2, 0, 0, 0]],
                                            "preWrap": "Loop", "postWrap": "Loop"},
                            "upDownBlendCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
                            "upAnimation": "animals/showcase/jump_up.anim.json",
                            "downAnimation": "animals/showcase/jump_down.anim.json",
                            "landAnimation": "animals/showcase/jump_land.anim.json",
                            "idleAnimation": "animals/showcase/jump_idle.anim.json"}],
            "children": [{"name": "Body", "position": [0, 0.3, 0],
                          "children": [model("Sphere", A[name], (0, 0, 0), (0.8, 0.6, 1.2))]}]}


def retour(position, rotation=(0, 0, 0)):
    return {"name": "RetourPanel", "position": list(position), "rotation": list(rotation), "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "RectTransform", "sizeDelta": [240, 60]}, {"type": "Canvas", "renderMode": "WorldSpace"},
                           {"type": "GraphicRaycaster"}],
            "children": [{"id": 901, "name": "Retour",
                          "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [220, 34]},
                                         {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
                                         {"type": "Button", "onClick": [{"target": {"ref": 901}, "op": "OnClick"}]},
                                         {"type": "Button2016", "scriptToRun": [{"ref": 902}]},
                                         {"type": "LoadLevel", "id": 902, "levelName": "Loading_Scene_Retour"}],
                          "children": [{"name": "Label", "components": [
                              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                              {"type": "Text", "text": "Retour au parc", "fontSize": 14, "alignment": "MiddleCenter"}]}]}]}


def base_scene(camera_position, camera_rotation=(0, 0, 0)):
    return [
        {"name": "Sun", "position": [0, 30, 0], "rotation": [50, -30, 0],
         "components": [{"type": "Light", "color": [1, 0.97, 0.9], "intensity": 1.0, "range": 200}]},
        {"name": "Floor", "layer": 8, "position": [0, -0.5, 0], "scale": [40, 1, 40],
         "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "primitive:Cube"},
                        {"type": "MeshRenderer", "materials": ["start/materials/Stone.mat.json"]}]},
        {"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": list(camera_position),
         "rotation": list(camera_rotation),
         "components": [{"type": "Camera", "id": 2, "nearClipPlane": 0.05}, {"type": "HeadTracker"},
                        {"type": "PhysicsRaycaster"}, {"type": "AudioListener"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "VRGazeInputModule"}]},
    ]


showcase = base_scene(CAM)
showcase.append({"name": "Showcase", "components": [dict(
    {"type": "AnimationSelect", "sceneCamera": {"ref": 2}, "selectedButton": {"ref": 199}},
    **{a.lower(): {"ref": 100 + i} for i, a in enumerate(ANIMALS)},
    **{field: {"ref": 150 + i} for i, (field, _) in enumerate(BUTTONS)})]})
for i, a in enumerate(ANIMALS):
    showcase.append(animal(100 + i, a, -4 + 2 * i))
buttons = {"name": "Buttons", "children": []}
for i, (field, label) in enumerate(BUTTONS):
    b = {"id": 150 + i, "name": field[0].upper() + field[1:], "position": list(button_position(i)),
         "scale": [0.5, 0.3, 0.2],
         "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "primitive:Cube"},
                        {"type": "MeshRenderer", "materials": [A["Button"]]}],
         "children": [{"name": "Label", "position": [0, 0, -0.6], "scale": [1.25, 2.5, 5],
                       "components": [{"type": "TextMesh", "text": label, "anchor": "MiddleCenter",
                                      "alignment": "Center", "characterSize": 0.12}]}]}
    buttons["children"].append(b)
showcase.append(buttons)
showcase.append({"id": 199, "name": "SelectedMarker", "position": list(button_position(9)), "scale": [0.56, 0.36, 0.1],
                 "components": [{"type": "MeshFilter", "mesh": "primitive:Quad"},
                                {"type": "MeshRenderer", "materials": [A["Marker"]]},
                                {"type": "SelectedButton", "animationSpeed": 12}]})
asset("animals/showcase/blend_first.anim.json", {"name": "blend_first", "length": 1.0, "wrapMode": "Loop",
                                                  "curves": [{"path": "Body", "property": "localPosition.y",
                                                              "keys": flat((0, 1.0), (1.0, 1.0))}]})
asset("animals/showcase/blend_second.anim.json", {"name": "blend_second", "length": 1.0, "wrapMode": "Loop",
                                                   "curves": [{"path": "Body", "property": "localPosition.y",
                                                               "keys": flat((0, 0.0), (1.0, 0.0))}]})
showcase += [
    {"name": "Spinner", "position": [-6, 0, 5], "components": [
        {"type": "CharacterSpin", "sceneCamera": {"ref": 1}, "speed": 25, "bias": 1}],
     "children": [model("Capsule", A["Figure"], (0, 1, 0), (0.6, 1, 0.3)),
                  model("Cube", A["Beak"], (0, 1.5, 0.3), (0.2, 0.2, 0.2), "Nose")]},
    {"name": "Blender", "position": [6, 0, 5], "components": [
        {"type": "Animation", "playAutomatically": False,
         "clips": ["animals/showcase/blend_first.anim.json", "animals/showcase/blend_second.anim.json"]},
        {"type": "BlendTwoAnimations", "firstAnimation": "animals/showcase/blend_first.anim.json",
         "secondAnimation": "animals/showcase/blend_second.anim.json", "blend": 0.25}],
     "children": [{"name": "Body", "children": [model("Capsule", A["Figure"], (0, 1, 0), (0.6, 1, 0.6))]}]},
    {"name": "Pool", "position": [0, 0.02, 9], "scale": [6, 0.05, 3], "components": [
        {"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer", "materials": [A["PoolWater"]]},
        {"type": "Animate", "texture1Speed": [1, 0], "texture2Speed": [0, 1], "bumpMap1Speed": [0.5, 0.5],
         "bumpMap2Speed": [-0.5, 0.2], "distort1Speed": [0.2, -0.3], "distort2Speed": [-0.1, -0.1]}]},
    {"name": "CrocPen", "position": [12, 0, 4], "children": [
        model("Cube", A["Fence"], (0, 0.3, 4), (8, 0.6, 0.2), "FenceBack"),
        model("Cube", A["Fence"], (-4, 0.3, 0), (0.2, 0.6, 8), "FenceLeft"),
        model("Cube", A["Fence"], (4, 0.3, 0), (0.2, 0.6, 8), "FenceRight"),
        {"name": "Croco", "position": [-1.5, 0, 0], "components": [{"type": "CrocoAnimController"}],
         "children": [{"name": "Skin", "components": [
             {"type": "Animator", "runtimeAnimatorController": "sensors/puppet.controller.json"}],
             "children": [{"name": "Body", "position": [0, 0.3, 0],
                           "children": [model("Cube", A["Crocodile"], (0, 0, 0), (0.5, 0.3, 1.6))]}]}]},
        {"name": "Crocodile", "position": [1.5, 0, 0], "components": [
            {"type": "Crocodile_Controller", "camera": {"ref": 300}}],
         "children": [{"name": "Skin", "components": [
             {"type": "Animator", "runtimeAnimatorController": "sensors/puppet.controller.json"}],
             "children": [{"name": "Body", "position": [0, 0.3, 0],
                           "children": [model("Cube", A["Crocodile"], (0, 0, 0), (0.5, 0.3, 1.6))]}]},
                      {"name": "PenCamera", "position": [0, 2, -3], "rotation": [20, 0, 0],
                       "components": [{"type": "Camera", "id": 300, "fieldOfView": 60, "depth": -1,
                                       "enabled": False}]}]},
    ]},
    retour((-3, 2.6, -3)),
]
files["scenes/AnimalShowcase.json"] = {"objects": showcase}

# ---- the parrots -------------------------------------------------------------------------------
for letter in "ABCD":
    files["templates/Parrot_%s.json" % letter] = {
        "name": "Parrot_" + letter,
        "children": [model("Sphere", A["Parrot" + letter], (0, 0.5, 0), (0.5, 0.7, 0.5), "Body"),
                     model("Sphere", A["Parrot" + letter], (0, 1.0, 0), (0.35, 0.35, 0.35), "Head"),
                     model("Cube", A["Beak"], (0, 1.0, 0.2), (0.1, 0.1, 0.15), "Beak")]}

# The orbit turns the rig that carries the head-tracked camera and its two panels, so the parrot
# stays before the user and the panels within reach all the way round.
PARROT_RIG = (0, 1, -3)
parrots = base_scene((0, 0, 0))
parrot_rig = {"name": "CameraRig", "position": list(PARROT_RIG), "children": [parrots.pop(2)]}
parrots.insert(2, parrot_rig)
parrots.append({"name": "Demo", "components": [
    {"type": "Parrots_Demo", "id": 401, "parrot": [{"template": "Parrot_" + l} for l in "ABCD"],
     "parrotText": {"ref": 410}, "camRotateCheck": {"ref": 411}}]})
parrot_rig["children"].append(canvas("Panel", (0, 1.0, 2), (360, 120), [
    {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, 40], "sizeDelta": [300, 30]},
                                    {"type": "Text", "id": 410, "text": "Parrot A", "fontSize": 18,
                                     "alignment": "MiddleCenter"}]},
    ui_button(420, "Prev", "<", -120, 0, 401, "PrevChar", 60),
    ui_button(421, "Next", ">", 120, 0, 401, "NextChar", 60),
    ui_button(422, "Rotate", "Rotation", 0, 0, 401, "CamRotate", 120),
    {"name": "Tick", "components": [{"type": "RectTransform", "anchoredPosition": [80, -35], "sizeDelta": [30, 30]},
                                    {"type": "Text", "id": 411, "text": "x", "fontSize": 18,
                                     "alignment": "MiddleCenter"}]},
], rotation=(0, 0, 0)))
parrot_rig["children"].append(retour((0, 0.4, 2)))
files["scenes/ParrotShowcase.json"] = {"objects": parrots}


def main():
    write_all(files)
    for i, (field, _) in enumerate(BUTTONS):
        print(field, screen_point(button_position(i)))


if __name__ == "__main__":
    main()
