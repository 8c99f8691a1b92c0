#!/usr/bin/env python3
"""Makes the gaze demo's props and shooting gallery: the digit, block, target, gun and ammo
pictures, their sprites and materials, and the scenes GazeDemoProps and GazeDemoTurret. The
rigs are taken from GazeDemoMenu, so that all three demo scenes carry the same player.
Standard library only.

    gaze_props_content.py       writes into content/
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, png_bytes, standard_material, write_bytes, write_json  # noqa: E402

ASSETS = os.path.join(CONTENT, "assets", "demos")
EYE = 1.7
RIGS = ["NON VR PLAYER", "Player for VR", "VR Player for Durovis Dive", "VR Player for Google Cardboard"]

# Seven segments a..g of each digit.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def digit_pixel(d):
    on = SEGMENTS[d]

    def px(x, y):
        # 16 x 24, segments 2 px thick, image rows from the top.
        seg = {
            "a": 2 <= x <= 13 and 1 <= y <= 2, "d": 2 <= x <= 13 and 21 <= y <= 22,
            "g": 2 <= x <= 13 and 11 <= y <= 12, "f": 1 <= x <= 2 and 2 <= y <= 11,
            "b": 13 <= x <= 14 and 2 <= y <= 11, "e": 1 <= x <= 2 and 12 <= y <= 21,
            "c": 13 <= x <= 14 and 12 <= y <= 21,
        }
        lit = any(seg[s] for s in on)
        return (255, 230, 120, 255) if lit else (30, 30, 40, 255)

    return px


def rings(x, y):
    r = math.hypot(x - 15.5, y - 15.5)
    if r > 15.5:
        return (0, 0, 0, 0)
    return (220, 40, 40, 255) if int(r / 4) % 2 == 0 else (250, 250, 250, 255)


def killed(x, y):
    r = math.hypot(x - 15.5, y - 15.5)
    if r > 15.5:
        return (0, 0, 0, 0)
    cross = abs(x - y) <= 2 or abs(x + y - 31) <= 2
    return (40, 40, 40, 255) if cross else (120, 120, 120, 255)


def gun(x, y):
    barrel = 2 <= x <= 29 and 8 <= y <= 14
    grip = 4 <= x <= 11 and 14 <= y <= 27
    return (60, 60, 70, 255) if barrel or grip else (0, 0, 0, 0)


def ammo(x, y):
    box = 4 <= x <= 27 and 10 <= y <= 27
    stripe = box and 16 <= y <= 19
    if stripe:
        return (230, 200, 60, 255)
    return (70, 110, 60, 255) if box else (0, 0, 0, 0)


def write_assets():
    tex, spr = os.path.join(ASSETS, "textures"), os.path.join(ASSETS, "sprites")
    pictures = {f"Digit{d}": (16, 24, digit_pixel(d)) for d in range(10)}
    pictures.update({
        "BlockEmpty": (16, 24, lambda x, y: (30, 30, 40, 255)),
        "Target": (32, 32, rings), "TargetKilled": (32, 32, killed),
        "Gun": (32, 32, gun), "Ammo": (32, 32, ammo),
    })
    for name, (w, h, px) in pictures.items():
        write_bytes(os.path.join(tex, name + ".png"), png_bytes(w, h, px))
        ppu = 100 if name.startswith(("Digit", "Block")) else 64
        write_json(os.path.join(spr, name + ".sprite.json"),
                   {"texture": f"demos/textures/{name}.png", "pixelsPerUnit": ppu, "pivot": [0.5, 0.5]}, None)
    mats = {"Metal": [0.45, 0.47, 0.5, 1], "Door": [0.55, 0.35, 0.2, 1], "Lamp": [1, 0.95, 0.7, 1],
            "Panel": [0.12, 0.12, 0.16, 1]}
    for name, color in mats.items():
        write_json(os.path.join(ASSETS, "materials", name + ".mat.json"), standard_material(color), 2)


class Ids:
    def __init__(self, start=100):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


def along(yaw, pitch, dist, eye=(0, EYE, 0)):
    """A point on the gaze line of (yaw, pitch), pitch positive downwards, and the rotation facing it."""
    y, p = math.radians(yaw), math.radians(pitch)
    pos = [eye[0] + dist * math.sin(y) * math.cos(p), eye[1] - dist * math.sin(p), eye[2] + dist * math.cos(y) * math.cos(p)]
    return [round(v, 4) for v in pos], [pitch, yaw, 0]


# Dark, so that the label reads on the white button and on its hover and chosen tints alike.
LABEL_COLOR = [0.1, 0.12, 0.18, 1]


# Letters of this size fill the 0.5 m button at 14 of them: longer labels are written smaller.
LONG_LABEL = 13


def label(text, size=None):
    if size is None:
        size = 0.04 if len(text) > LONG_LABEL else 0.05
    return {"name": "Label", "position": [0, 0.0, -0.03], "components": [
        {"type": "TextMesh", "text": text, "anchor": "MiddleCenter", "alignment": "Center", "characterSize": size,
         "color": LABEL_COLOR}]}


def fill_bar():
    return {"name": "HorizontalFillBarForMenu", "position": [0, -0.17, -0.02], "children": [
        {"name": "fill", "scale": [0, 1, 1], "components": [
            {"type": "SpriteRenderer", "sprite": "demos/sprites/Button.sprite.json", "color": [0.3, 0.9, 0.4, 1]}]}]}


def button(name, pos, rot, text, message, receiver, oid=None, extra=None, more=None, size=(0.56, 0.26),
           sprite="demos/sprites/Button.sprite.json"):
    """A gaze button: one second of gaze sends `message` to `receiver` (an id, or None for itself)."""
    action = {"type": "ZUB_ZapperAction", "changeColorOnHover": True, "newColorOnHover": [0.55, 0.85, 1, 1],
              "CallFunctionOnActivate": message, "GameObjectToActivate": {"ref": receiver if receiver else oid},
              "resetOnActivate": True}
    action.update(extra or {})
    obj = {"name": name, "position": pos, "rotation": rot, "components": [
        {"type": "BoxCollider", "size": [size[0], size[1], 0.04]},
        {"type": "SpriteRenderer", "sprite": sprite, "color": [1, 1, 1, 1]}, action] + (more or []),
        "children": [fill_bar()] + ([label(text)] if text else [])}
    if oid:
        obj["id"] = oid
    return obj


def loader(name, yaw, pitch, dist, text, scene, ids):
    """A gaze button that loads `scene` itself."""
    pos, rot = along(yaw, pitch, dist)
    oid = ids()
    return button(name, pos, rot, text, "active_action", None, oid,
                  more=[{"type": "load_level_quon", "sceneFileName": scene}])


MENU = os.path.join(CONTENT, "scenes", "GazeDemoMenu.json")


def common(menu, names):
    """The sun, the ground and the four rigs of GazeDemoMenu."""
    return [copy.deepcopy(o) for o in menu["objects"] if o["name"] in names]


def primitive(name, mesh, pos, scale, material, rot=None, extra=None, collider=False, oid=None):
    obj = {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshFilter", "mesh": f"primitive:{mesh}"},
        {"type": "MeshRenderer", "materials": [f"demos/materials/{material}.mat.json"]}]}
    if collider:
        obj["components"].insert(0, {"type": "BoxCollider"})
    if rot:
        obj["rotation"] = rot
    obj["components"] += extra or []
    if oid:
        obj["id"] = oid
    return obj


def sign(name, pos, rot, text, size=0.06):
    return {"name": name, "position": pos, "rotation": rot, "components": [
        {"type": "TextMesh", "text": text, "anchor": "MiddleCenter", "alignment": "Center", "characterSize": size}]}


def props_scene(menu):
    ids = Ids()
    objs = common(menu, ["Sun", "Ground"] + RIGS)
    keypad, keys = 200, 201
    # The keypad window: ten keys on a phone grid, five answer blocks above them.
    kx, ky, kz = 0, EYE, 3.2
    key_objs = []
    layout = {1: (-1, 1.5), 2: (0, 1.5), 3: (1, 1.5), 4: (-1, 0.5), 5: (0, 0.5), 6: (1, 0.5),
              7: (-1, -0.5), 8: (0, -0.5), 9: (1, -0.5), 0: (0, -1.5)}
    for d in range(10):
        col, row = layout[d]
        key_objs.append(button(f"Key{d}", [col * 0.3, row * 0.3, 0], [0, 0, 0], None, f"pressed{d}", keypad,
                               extra={"resetOnActivate": False, "CallFunctionOnDeactivate": f"pressed{d}",
                                      "GameObjectToDeactivate": {"ref": keypad}, "waitTime": 0.5},
                               size=(0.26, 0.26), sprite=f"demos/sprites/Digit{d}.sprite.json"))
    blocks = []
    for i in range(5):
        bid = ids()
        blocks.append({"name": f"Block{i}", "id": bid, "position": [(i - 2) * 0.3, 0.85, 0],
                       "components": [{"type": "SpriteRenderer", "sprite": "demos/sprites/BlockEmpty.sprite.json"}]})
    objs.append({
        "name": "KeypadGroupExample", "id": keypad, "position": [kx, ky, kz],
        "components": [
            {"type": "ZUB_KeypadExample",
             "KeyedAnswerSprites": [f"demos/sprites/Digit{d}.sprite.json" for d in range(10)],
             "emptyKeyAnswerBlocks": [{"ref": b["id"]} for b in blocks],
             "emptyAnswerBlock": "demos/sprites/BlockEmpty.sprite.json"},
            {"type": "ZUB_HideShowWindow", "windowToShowOrHide": {"ref": keypad}}],
        "children": [
            {"name": "KEYS", "id": keys, "children": key_objs},
            {"name": "Answer", "children": blocks},
            {"name": "Title", "position": [0, 1.15, 0], "components": [
                {"type": "TextMesh", "text": "Le code a cinq chiffres", "anchor": "MiddleCenter",
                 "alignment": "Center", "characterSize": 0.05}]},
            primitive("Panel", "Quad", [0, 0.3, 0.05], [1.9, 1.9, 1], "Panel"),
        ]})
    pos, rot = along(0, 28, 3)
    objs.append(button("OpenKeypad", pos, rot, "Clavier", "openWindow", keypad))

    # The lever and the three lamps it dims and lights through the switch.
    switch = ids()
    lamps = []
    for i, (yaw, level) in enumerate([(38, 1), (47.5, 0.5), (57, 1)]):
        lid = ids()
        lpos, _ = along(yaw, -25, 3.6)
        lamps.append(lid)
        objs.append(primitive(f"Lamp{i + 1}", "Sphere", lpos, [0.15, 0.15, 0.15], "Lamp", extra=[
            {"type": "Light", "id": lid, "lightType": "Point", "color": [1, 0.9, 0.7], "intensity": level,
             "range": 4}]))
    objs.append({"name": "LightSwitch", "id": switch, "components": [
        {"type": "ZUB_LightSwitchDemo", "LightArray": [{"ref": lid} for lid in lamps]}]})
    lever = ids()
    lpos, _ = along(47.5, -8, 3.2)
    objs.append({"name": "Lever", "id": lever, "position": lpos, "rotation": [0, 47.5, 0], "components": [
        {"type": "ZUB_Lever", "leverSpeed": 30, "callbackOnFlipDown": {"ref": switch},
         "callbackOnFlipUp": {"ref": switch}}],
        "children": [primitive("Handle", "Cube", [0, 0.25, 0], [0.06, 0.5, 0.06], "Metal")]})
    pos, rot = along(40, 8, 3)
    objs.append(button("LeverDownBtn", pos, rot, "Abaisser", "leverDown", lever))
    pos, rot = along(55, 8, 3)
    objs.append(button("LeverUpBtn", pos, rot, "Relever", "leverUp", lever))

    # The sliding door, between its two buttons.
    door = ids()
    dpos, _ = along(-50, 0, 5)
    dpos[1] = 2.55
    objs.append(primitive("SlidingDoor", "Cube", dpos, [1.6, 5.1, 0.2], "Door", rot=[0, -50, 0], collider=True,
                          extra=[{"type": "ZUB_SlidingDoor"}], oid=door))
    pos, rot = along(-33, 0, 3)
    objs.append(button("DoorOpenBtn", pos, rot, "Ouvrir", "OpenDoor", door))
    pos, rot = along(-67, 0, 3)
    objs.append(button("DoorCloseBtn", pos, rot, "Fermer", "CloseDoor", door))

    # The pickups: the gun goes for good, the ammo comes back.
    for name, yaw, msg, sprite, respawn in [("GunPickup", -105, "doGun", "Gun", False),
                                            ("AmmoPickup", -125, "doAmmo", "Ammo", True)]:
        oid = ids()
        pos, rot = along(yaw, 12, 2.5)
        objs.append(button(name, pos, rot, None, msg, None, oid, size=(0.5, 0.5),
                           sprite=f"demos/sprites/{sprite}.sprite.json",
                           more=[{"type": "ZUB_PickupObject", "respawnMe": respawn, "respawnTime": 5}]))
    objs.append(sign("PickupSign", along(-115, -6, 2.6)[0], [6, -115, 0], "Un pistolet, des munitions"))

    objs.append(loader("Retour", 180, 0, 3, "Retour au parc", "Loading_Scene_Retour", ids))
    objs.append(loader("BackToMenu", 160, 0, 3, "Menu du regard", "GazeDemoMenu", ids))
    return {"objects": objs}


def cardboard_rig(objs):
    """The phone viewer's rig active, with the camera group "Head" above the tracked camera and
    the spin demo on it; the other rigs inactive and without a camera of their own."""
    rigs = {o["name"]: o for o in objs if o["name"] in RIGS}
    vr = rigs["Player for VR"]
    head = next(c for c in vr["children"] if c["name"] == "Head")
    vr["children"].remove(head)
    vr["active"] = False
    cam = head["children"][0]
    head["components"] = []
    cam["components"].insert(0, {"type": "HeadTracker"})
    cb = rigs["VR Player for Google Cardboard"]
    cb.pop("active", None)
    cb["children"].append(head)
    cb["components"].append({"type": "ZUB_charControllerDemo", "VRPlayer": {"ref": vr["id"]},
                             "DiveVRPlayer": {"ref": rigs["VR Player for Durovis Dive"]["id"]},
                             "CardboardVRPlayer": {"ref": cb["id"]},
                             "nonVRPlayer": {"ref": rigs["NON VR PLAYER"]["id"]}})
    walk = {}
    for name, rig in rigs.items():
        ui = next(c for c in rig["children"] if c["name"] == "UI ELEMENTS")
        btn = ui["children"][0]
        btn.setdefault("id", 90 + RIGS.index(name))
        walk[name] = btn["id"]
    return walk


def turret_scene(menu):
    ids = Ids()
    objs = common(menu, ["Sun", "Ground"] + RIGS)
    walk = cardboard_rig(objs)
    turret = 300
    seat = [0, 0, 3.6]
    seat_eye = (0, EYE, 3.6)
    pos, rot = along(0, 0, 2.5)
    objs.append(button("BoardTurret", pos, rot, "Tourelle", "SetupTurret", turret))
    objs.append({"name": "camtransformforturret_VR", "position": seat})
    objs.append({"name": "camtransformforturret_nonVR", "position": seat})
    objs.append({"name": "VRPlayerRespawnPoint", "position": [-2, 0, 0]})
    objs.append({"name": "nonVRPlayerRespawnPoint", "position": [-2, 0, 0]})

    def gun(name, x):
        return {"name": name, "id": ids(), "position": [x, 0.35, 0.2], "children": [
            primitive("Barrel", "Cube", [0, 0, 0.3], [0.12, 0.12, 0.7], "Metal"),
            {"name": "Muzzle", "position": [0, 0, 0.7], "components": [
                {"type": "ParticleSystem", "main": {"playOnAwake": False, "startLifetime": 0.3, "startSpeed": 6,
                                                    "startSize": 0.1},
                 "emission": {"enabled": False, "rateOverTime": 0}}]}]}

    left, right = gun("GunLeft", -0.35), gun("GunRight", 0.35)
    objs.append({"name": "Turret", "id": turret, "position": [0, 1.0, 4.2], "components": [
        {"type": "ZUB_TurretAction", "gunLeft": {"ref": left["id"]}, "gunRight": {"ref": right["id"]},
         "walkButtonVR": {"ref": walk["Player for VR"]},
         "walkButtonCardboardVR": {"ref": walk["VR Player for Google Cardboard"]},
         "walkButtonDiveVR": {"ref": walk["VR Player for Durovis Dive"]},
         "walkButtonNonVR": {"ref": walk["NON VR PLAYER"]}}],
        "children": [primitive("Base", "Cube", [0, 0, 0], [0.9, 0.4, 0.6], "Metal"), left, right]})
    pos, rot = along(-40, 10, 2.5, seat_eye)
    objs.append(button("Quit Turret", pos, rot, "Quitter", "ExitTurret", turret))

    # The gallery, out of reach of the walking ray: the 2-hit target stands behind the 3-hit one.
    for name, hp, yaw, dist, size in [("Target1", 1, 20, 12, 1.2), ("Target3", 3, 0, 12, 1.2),
                                      ("Target2", 2, 0, 16, 2.4)]:
        oid = ids()
        pos, rot = along(yaw, 0, dist, seat_eye)
        objs.append(button(name, pos, rot, None, "doHit", None, oid, size=(0.5, 0.5),
                           sprite="demos/sprites/Target.sprite.json",
                           extra={"changeColorOnHover": False, "timeToActivate": 0.5, "waitTime": 0.5},
                           more=[{"type": "ZUB_TargetAction", "hp": hp, "TurretObject": {"ref": turret},
                                  "killSprite": "demos/sprites/TargetKilled.sprite.json"}]))
        objs[-1]["scale"] = [size / 0.5] * 2 + [1]
    objs.append(sign("GallerySign", along(0, -12, 12, seat_eye)[0], [-12, 0, 0],
                     "Regardez une cible : 50 points par touche", 0.3))
    objs.append(loader("Retour", 180, 0, 3, "Retour au parc", "Loading_Scene_Retour", ids))
    objs.append(loader("BackToMenu", 160, 0, 3, "Menu du regard", "GazeDemoMenu", ids))
    return {"objects": objs}


def write_scene(name, scene):
    write_json(os.path.join(CONTENT, "scenes", name + ".json"), scene)


def add_level_buttons(scene):
    """The level menu of GazeDemoMenu gets a gaze button to each new scene, beside its others."""
    menu = next(o for o in scene["objects"] if o["name"] == "loadlevelMenu")
    have = {c["name"] for c in menu["children"]}
    used = set()

    def collect(o):
        if "id" in o:
            used.add(o["id"])
        for c in o.get("components", []):
            if "id" in c:
                used.add(c["id"])
        for c in o.get("children", []):
            collect(c)

    for o in scene["objects"]:
        collect(o)
    ids = Ids(max(used))
    for name, yaw, text, target in [("GazePropsBtn", -55, "Les accessoires", "GazeDemoProps"),
                                    ("GazeTurretBtn", -70, "La tourelle", "GazeDemoTurret")]:
        if name not in have:
            menu["children"].append(loader(name, yaw, -20, 3, text, target, ids))
    write_json(MENU, scene, newline=False)


def main():
    with open(MENU, encoding="utf-8") as f:
        menu = json.load(f)
    write_assets()
    add_level_buttons(menu)
    write_scene("GazeDemoProps", props_scene(menu))
    write_scene("GazeDemoTurret", turret_scene(menu))


if __name__ == "__main__":
    main()
