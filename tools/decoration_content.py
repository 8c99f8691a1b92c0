#!/usr/bin/env python3
"""Makes the moving-decoration content: its textures (sprite sheets, a blob shadow, scrolling
stripes), materials, clips and the dancer's controller, the park corner Park_Decor, the dust and
wisp templates, and the scenes StonePortal and Dungeon. Standard library only.

    decoration_content.py            writes into content/
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, flat, linear, png_bytes, standard_material, write_all, write_bytes  # noqa: E402

files = {}
pngs = {}


def png(path, width, height, pixel):
    """A PNG drawn by pixel(x, y) -> (r, g, b, a) in 0..1, y from the top."""
    pngs[os.path.join("assets", path)] = png_bytes(width, height, pixel, unit=True)
    return path


def asset(path, doc):
    files[os.path.join("assets", path)] = doc
    return path


def mat(name, color, shader="Standard", texture=None, emission=None):
    doc = standard_material(color, shader)
    if texture:
        doc["textures"] = {"_MainTex": texture}
    if emission:
        doc["colors"]["_EmissionColor"] = emission
    return asset("decoration/materials/%s.mat.json" % name, doc)


# ---- textures ---------------------------------------------------------------------------------
def birds_sheet(x, y):
    # Six tiles of 32 x 32 side by side: a bird whose wings beat from up to down and back.
    tile, lx = x // 32, x % 32
    wing = [10, 5, 0, -5, 0, 5][tile]
    cx, cy = 16, 16
    body = (lx - cx) ** 2 / 16 + (y - cy) ** 2 / 4 <= 1
    d = abs(lx - cx)
    wy = cy - wing * d / 14
    wings = 3 <= d <= 15 and abs(y - wy) <= 1.2
    return (0.1, 0.1, 0.15, 1) if body or wings else (0, 0, 0, 0)


def flames_sheet(x, y):
    # Four by two tiles of 32 x 32: a flame that flickers through eight shapes.
    tile = (y // 32) * 4 + x // 32
    lx, ly = x % 32, y % 32
    height = 22 + 6 * math.sin(tile * 0.8)
    sway = 3 * math.sin(tile * 1.3)
    t = (31 - ly) / height
    if t > 1:
        return (0, 0, 0, 0)
    half = 9 * math.sin(math.pi * min(1, t * 1.1)) * (1 - 0.3 * t)
    if abs(lx - 16 - sway * t) > half:
        return (0, 0, 0, 0)
    return (1, 0.9 - 0.6 * t, 0.2 * (1 - t), 1)


def blob(x, y):
    r = math.hypot(x - 31.5, y - 31.5) / 32
    return (0, 0, 0, max(0.0, 1 - r) ** 1.5)


def stripes(x, y):
    band = (x // 8) % 3
    return [(0.95, 0.75, 0.2, 1), (0.85, 0.25, 0.2, 1), (0.2, 0.45, 0.8, 1)][band]


def clouds(x, y):
    v = 0.5 + 0.25 * math.sin(x * 0.2) * math.cos(y * 0.15) + 0.25 * math.sin((x + y) * 0.07)
    return (0.45 + 0.4 * v, 0.6 + 0.3 * v, 0.95, 1)


def banner(x, y):
    return (0.55, 0.08, 0.1, 1) if (x // 4 + y // 4) % 5 else (0.9, 0.75, 0.2, 1)


def swirl(x, y):
    dx, dy = x - 31.5, y - 31.5
    r = math.hypot(dx, dy) / 32
    a = math.atan2(dy, dx)
    v = 0.5 + 0.5 * math.sin(a * 3 + r * 12)
    return (0.3 + 0.5 * v, 0.5 + 0.5 * v, 1, 1 if r < 1 else 0)


T = {
    "Birds": png("decoration/textures/Birds.png", 192, 32, birds_sheet),
    "Flames": png("decoration/textures/Flames.png", 128, 64, flames_sheet),
    "Blob": png("decoration/textures/Blob.png", 64, 64, blob),
    "Stripes": png("decoration/textures/Stripes.png", 48, 16, stripes),
    "Clouds": png("decoration/textures/Clouds.png", 64, 64, clouds),
    "Banner": png("decoration/textures/Banner.png", 32, 32, banner),
    "Swirl": png("decoration/textures/Swirl.png", 64, 64, swirl),
}

M = {
    "Wood": mat("Wood", [0.5, 0.33, 0.18, 1]),
    "Metal": mat("Metal", [0.6, 0.62, 0.68, 1]),
    "Blade": mat("Blade", [0.9, 0.9, 0.95, 1]),
    "Sign": mat("Sign", [0.2, 0.45, 0.3, 1]),
    "Cart": mat("Cart", [0.85, 0.3, 0.15, 1]),
    "Rock": mat("Rock", [0.45, 0.45, 0.48, 1]),
    "Ball": mat("Ball", [0.95, 0.2, 0.3, 1]),
    "Crate": mat("Crate", [0.7, 0.5, 0.25, 1]),
    "Dancer": mat("Dancer", [0.55, 0.3, 0.8, 1]),
    "Billboard": mat("Billboard", [1, 1, 1, 1], "Unlit/Texture", T["Stripes"]),
    "Backdrop": mat("Backdrop", [1, 1, 1, 1], "Unlit/Texture", T["Clouds"]),
    "Birds": mat("Birds", [1, 1, 1, 1], "Unlit/Transparent Double", T["Birds"]),
    "Shadow": mat("Shadow", [0, 0, 0, 1], "Unlit/Transparent Double", T["Blob"]),
    "Dust": mat("Dust", [0.8, 0.75, 0.65, 0.8], "Particles/Alpha Blended"),
    "Stone": mat("Stone", [0.55, 0.52, 0.5, 1]),
    "Portal": mat("Portal", [0.35, 0.33, 0.32, 1]),
    "Vortex": mat("Vortex", [1, 1, 1, 1], "Unlit/Transparent Double", T["Swirl"]),
    "Sparks": mat("Sparks", [0.7, 0.9, 1, 1], "Particles/Additive"),
    "Floor": mat("DungeonFloor", [0.3, 0.28, 0.26, 1]),
    "Wall": mat("DungeonWall", [0.38, 0.34, 0.3, 1]),
    "BannerCloth": mat("BannerCloth", [1, 1, 1, 1], "Legacy Shaders/Diffuse Double", T["Banner"]),
    "Flames": mat("Flames", [1, 1, 1, 1], "Unlit/Transparent Double", T["Flames"]),
    "Crystal": mat("Crystal", [0.4, 0.9, 0.7, 1], "Standard", emission=[0.2, 0.8, 0.5, 1]),
    "Wisp": mat("Wisp", [0.7, 1, 0.9, 1], "Standard", emission=[1.5, 3, 2.4, 1]),
    "Ring": mat("Ring", [0.3, 0.2, 0.45, 1], "Standard", emission=[0.4, 0.1, 0.8, 1]),
}


def clip(name, length, curves, wrap="Loop"):
    return asset("decoration/%s.anim.json" % name, {"name": name, "length": length, "wrapMode": wrap,
                                                     "curves": curves})


CLIPS = {
    # The cart runs 3 m either way over 8 s and leans into its run.
    "cart": clip("cart_run", 8.0, [{"path": "", "property": "localPosition.x",
                                     "keys": flat((0, -3), (4, 3), (8, -3))}]),
    # The ball bounces 1.5 m high twice a second... slower: once in 1.2 s, drifting left and right.
    "ball": clip("ball_bounce", 2.4, [
        {"path": "", "property": "localPosition.y",
         "keys": [[0, 0.5, 0, 4], [0.6, 2.0, 0, 0], [1.2, 0.5, -4, 4], [1.8, 2.0, 0, 0], [2.4, 0.5, -4, 0]]},
        {"path": "", "property": "localPosition.x", "keys": linear([(0, 2), (1.2, 4), (2.4, 2)], 5)}]),
    "idle": clip("dancer_idle", 1.0, [{"path": "Body", "property": "localPosition.y",
                                       "keys": flat((0, 1.0), (0.5, 1.1), (1.0, 1.0))}]),
    "spin": clip("dancer_spin", 1.5, [{"path": "Body", "property": "localEulerAnglesRaw.y",
                                       "keys": linear([(0, 0), (1.5, 720)], 5)},
                                      {"path": "Body", "property": "localPosition.y",
                                       "keys": flat((0, 1.0), (0.75, 1.6), (1.5, 1.0))}], "Once"),
}
asset("decoration/dancer.controller.json", {
    "parameters": [],
    "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": CLIPS["idle"]},
        # Named by the dancer's object name and the button's label.
        {"name": "DancerSpin", "clip": CLIPS["spin"],
         "transitions": [{"to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.2, "fixedDuration": True}]},
    ]}]})


# ---- object helpers ---------------------------------------------------------------------------
def obj(name, position=(0, 0, 0), components=(), children=(), rotation=None, scale=None, ident=None, tag=None,
        layer=None):
    o = {"name": name, "position": list(position)}
    if ident is not None:
        o["id"] = ident
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def shape(mesh, material, collider=None):
    comps = [{"type": "MeshFilter", "mesh": "primitive:" + mesh}, {"type": "MeshRenderer", "materials": [material]}]
    if collider:
        comps.insert(0, {"type": collider})
    return comps


def model(name, mesh, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, collider=None):
    return obj(name, position, shape(mesh, material, collider), rotation=rotation, scale=scale)


def sign(text, position, size=0.12, rotation=(0, 0, 0), name="Sign"):
    return obj(name, position, [{"type": "TextMesh", "text": text, "anchor": "MiddleCenter", "alignment": "Center",
                                 "characterSize": size}], rotation=rotation)


def label(text, size=14):
    return obj("Label", components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "raycastTarget": False}])


def button(ident, name, text, at, calls, size=(220, 34)):
    return obj(name, ident=ident, components=[
        {"type": "RectTransform", "anchoredPosition": list(at), "sizeDelta": list(size)},
        {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
        {"type": "Button", "onClick": calls}], children=[label(text)])


def retour_button(ident, at=(0, 0)):
    """A gaze button that goes back to the park through the loading scene."""
    return obj("Retour", ident=ident, components=[
        {"type": "RectTransform", "anchoredPosition": list(at), "sizeDelta": [220, 34]},
        {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
        {"type": "Button", "onClick": [{"target": {"ref": ident}, "op": "OnClick"}]},
        {"type": "Button2016", "scriptToRun": [{"ref": ident + 1}]},
        {"type": "LoadLevel", "id": ident + 1, "levelName": "Loading_Scene_Retour"}],
        children=[label("Retour au parc")])


def canvas(name, position, size, children, mode="WorldSpace", rotation=(0, 0, 0), scale=0.01):
    comps = [{"type": "RectTransform", "sizeDelta": list(size)}, {"type": "Canvas", "renderMode": mode},
             {"type": "GraphicRaycaster"}]
    if mode == "WorldSpace":
        return obj(name, position, comps, children, rotation=rotation, scale=(scale, scale, scale))
    return obj(name, (0, 0, 0), comps, children)


# ---- the park corner --------------------------------------------------------------------------
blades = [model("Blade%d" % i, "Cube", M["Blade"], (0, 0, 0), (0.25, 1.6, 0.05), rotation=(0, 0, i * 90))
          for i in range(2)]
sails = [model("Sail%d" % i, "Cube", M["Wood"], (0, 0, 0), (0.3, 2.4, 0.05), rotation=(0, 0, i * 60))
         for i in range(3)]
rocks = [obj("Rock%d" % i, (4.5 + (i % 2) * 1.2, 0.25, 1 + i * 0.9),
             shape("Sphere", M["Rock"]) + [{"type": "RandomizeStartPosition", "Radius": [1, 0, 1], "IsPlanar": True}],
             scale=(0.5, 0.4, 0.6)) for i in range(4)]


def crate(i, position):
    return obj("Crate%d" % i, position, shape("Cube", M["Crate"], "BoxCollider") + [
        {"type": "Rigidbody", "mass": 2},
        {"type": "OnCollisionDust", "onCollisionCreateObject": {"template": "Decor_Dust"},
         "onCollisionTimeExistion": 1}], scale=(0.7, 0.7, 0.7), rotation=(0, i * 25, 0))


decor = {
    "name": "Park_Decor",
    "comment": "Decoration that moves: fans, spinning and swaying signs, a cart that leans into its run, props "
               "placed at random, a scrolling billboard and sky, birds, a bouncing ball with its blob shadow, "
               "crates that puff dust as they land, and a dancer with its button.",
    "children": [
        sign("Le d\u00e9cor qui bouge", (0, 3.6, -6), 0.16),
        obj("FanPost", (-5, 1, -4), shape("Cylinder", M["Metal"]), scale=(0.15, 1, 0.15)),
        obj("Fan", (-5, 2.1, -4.2), [{"type": "fanRotate", "rotationSpeed": [0, 0, 240]}], blades),
        obj("Windmill", (-5.5, 1.5, 2), shape("Cube", M["Wood"]), scale=(0.8, 3, 0.8)),
        obj("Sails", (-5.5, 3, 1.5), [{"type": "Rotate", "eulerAngles": [0, 0, -60]}], sails),
        obj("SpinSign", (-2.5, 2, -4), [{"type": "InfiniteLoopRotation", "rotationDelta": 2,
                                         "rotationAxis": [0, 1, 0]}],
            [model("Board", "Cube", M["Sign"], (0, 0, 0), (1.4, 0.6, 0.05)), sign("Tourne", (0, 0, -0.05), 0.08)]),
        obj("SwaySign", (0, 2, -4), [{"type": "WaveMotion", "speed": 2, "multiplier": 15}],
            [model("Board", "Cube", M["Sign"], (0, 0, 0), (1.4, 0.6, 0.05)), sign("Balance", (0, 0, -0.05), 0.08)]),
        obj("TurnSign", (2.5, 2, -4), [{"type": "PassiveRotation", "axis": 1, "rotationSpeed": 1}],
            [model("Board", "Cube", M["Sign"], (0, 0, 0), (1.4, 0.6, 0.05)), sign("Pivote", (0, 0, -0.05), 0.08)]),
        obj("Cart", (-3, 0.45, -1.5), [{"type": "Animation", "clip": CLIPS["cart"], "clips": [CLIPS["cart"]]},
                                      {"type": "SpeedTilt", "multiplier": 300, "tiltDamp": 0.2}],
            [model("Body", "Cube", M["Cart"], (0, 0.2, 0), (1.4, 0.5, 0.8))] +
            [model("Wheel%d" % i, "Cylinder", M["Metal"], (x, -0.15, z), (0.3, 0.05, 0.3), rotation=(90, 0, 0))
             for i, (x, z) in enumerate([(-0.5, -0.42), (0.5, -0.42), (-0.5, 0.42), (0.5, 0.42)])]),
        obj("Props", (0, 0, 0), [], rocks),
        obj("Billboard", (2.2, 2.2, 5), shape("Quad", M["Billboard"]) + [{"type": "TexOffset", "scrollSpeed": 0.25}],
            scale=(3, 1.5, 1)),
        obj("Backdrop", (-2.2, 2.2, 5), shape("Quad", M["Backdrop"]) + [{"type": "BackgroundScroll"}],
            scale=(3, 1.5, 1)),
        obj("Birds", (0, 4.3, 5), shape("Quad", M["Birds"]) + [{"type": "Animated_Texure_birds"}], scale=(1.2, 1.2, 1)),
        obj("Ball", (3, 0.5, -2), [{"type": "Animation", "clip": CLIPS["ball"], "clips": [CLIPS["ball"]]}], [
            model("Model", "Sphere", M["Ball"], (0, 0, 0), (0.6, 0.6, 0.6), collider="SphereCollider"),
            obj("BallShadow", (0, 0, 0),
                shape("Quad", M["Shadow"]) + [{"type": "Shadow", "distanceTolerance": 2.5, "maxOpacity": 0.8}],
                [obj("Casting Point", (0, -0.3, 0))], scale=(0.8, 0.8, 0.8))]),
        # A lost balloon that drifts up and away (`Translate`), from where it starts on each visit.
        obj("LostBalloon", (4.5, 1.5, 2), [{"type": "Translate", "translation": [0.05, 0.3, 0]}], [
            model("Balloon", "Sphere", M["Ball"], (0, 0, 0), (0.5, 0.6, 0.5)),
            model("String", "Cylinder", M["Metal"], (0, -0.6, 0), (0.01, 0.3, 0.01))]),
        crate(0, (-3, 3, 2)),
        crate(1, (-2.1, 4.5, 2.6)),
        crate(2, (-3.3, 6, 3.2)),
        obj("Dancer", (5.5, 0, -3), [{"type": "Animator", "runtimeAnimatorController": "decoration/dancer.controller.json"},
                                     {"type": "SimpleAnimate", "id": 60}],
            [obj("Body", (0, 1, 0), [], [model("Model", "Capsule", M["Dancer"], (0, 0, 0), (0.5, 0.8, 0.5)),
                                          model("Arms", "Cube", M["Dancer"], (0, 0.3, 0), (1.4, 0.15, 0.15))])],
            rotation=(0, 180, 0)),
        canvas("DancerPanel", (5.5, 2.6, -4.2), (240, 50), [
            button(61, "ChangeAnimationButton", "Spin", (0, 0), [{"target": {"ref": 60},
                                                                  "op": "ChangeAnimationButtonClicked"}])]),
    ],
}
files["templates/Park_Decor.json"] = decor

files["templates/Decor_Dust.json"] = obj("Decor_Dust", components=[
    {"type": "ParticleSystem",
     "main": {"duration": 0.4, "loop": False, "startLifetime": 0.8, "startSpeed": 1.2, "startSize": 0.35,
              "startColor": [0.8, 0.75, 0.65, 0.8], "maxParticles": 40, "gravityModifier": -0.05},
     "emission": {"enabled": True, "rateOverTime": 60},
     "shape": {"enabled": True, "shapeType": "Hemisphere", "radius": 0.3},
     "colorOverLifetime": {"enabled": True, "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0]}},
    {"type": "MeshRenderer", "materials": [M["Dust"]]}])

# ---- the stone portal -------------------------------------------------------------------------
ring = [model("Block%d" % i, "Cube", M["Portal"],
              (2.2 * math.sin(i * math.pi / 6), 2.2 * math.cos(i * math.pi / 6), 0), (0.8, 0.8, 0.8),
              rotation=(0, 0, -i * 30)) for i in range(12)]
stones = [obj("Stone%d" % i, (x, y, z), shape("Cube", M["Stone"]) + [
    {"type": "StonePortal_RandomMoves", "TimeMultipler": 0.4, "RangeMultipler": 0.4},
    {"type": "StonePortal_AxisRotateByTime", "RotateAxis": [10 + 5 * i, 20, 15 - 3 * i]}],
    scale=(s, s * 0.8, s)) for i, (x, y, z, s) in enumerate(
    [(-3.5, 1.5, 0.5, 0.5), (3.6, 2.2, -0.4, 0.6), (-2.8, 4.2, 1, 0.4), (3, 4.6, 0.8, 0.45), (0, 5.3, -1, 0.35)])]
TITLE = "PORTAIL"
letters = [obj("Letter%d" % i, ((i - (len(TITLE) - 1) / 2) * 0.7, 0, 0),
               [{"type": "TextMesh", "text": ch, "anchor": "MiddleCenter", "alignment": "Center",
                 "characterSize": 0.3, "color": [0.95, 0.85, 0.4, 1]}]) for i, ch in enumerate(TITLE)]
stone_portal = {"objects": [
    obj("Sun", (0, 30, 0), [{"type": "Light", "color": [0.9, 0.9, 1], "intensity": 0.8, "range": 200}],
        rotation=(50, -30, 0)),
    model("Floor", "Cube", M["Stone"], (0, -0.5, 0), (30, 1, 30), collider="BoxCollider"),
    obj("Portal", (0, 2.6, 0), [{"type": "StonePortal_AxisRotateByTime", "RotateAxis": [0, 0, 8]}], ring, ident=1),
    obj("Vortex", (0, 2.6, 0.05), shape("Quad", M["Vortex"]) + [
        {"type": "StonePortal_AxisRotateByTime", "RotateAxis": [0, 0, -90]}], scale=(3.6, 3.6, 1)),
    obj("Glow", (0, 2.6, 0.3), [{"type": "Light", "lightType": "Point", "color": [0.5, 0.8, 1], "intensity": 2,
                                 "range": 8}]),
    obj("Sparks", (0, 2.6, 0), [
        {"type": "ParticleSystem", "main": {"duration": 5, "loop": True, "startLifetime": 3, "startSpeed": 0.5,
                                            "startSize": 0.12, "startColor": [0.7, 0.9, 1, 1], "maxParticles": 300},
         "emission": {"enabled": True, "rateOverTime": 60},
         "shape": {"enabled": True, "shapeType": "Sphere", "radius": 1.8}},
        {"type": "MeshRenderer", "materials": [M["Sparks"]]},
        {"type": "StonePortal_Turbulence", "Amplitude": [1.5, 1.5, 1.5], "Frequency": [2, 2, 2]}]),
    obj("Stones", (0, 0, 0), [], stones),
    obj("Title", (0, 5.8, 0), [{"type": "TittleAnimation", "waveLength": 0.8, "waveSpeed": 3, "waveAmplitude": 0.15}],
        letters),
    obj("Main Camera", (0, 3.5, -9), [
        {"type": "Camera", "nearClipPlane": 0.05, "fieldOfView": 60},
        {"type": "StonePortal_MouseOrbit", "target": {"ref": 1}, "distance": 9},
        {"type": "Bloom", "id": 20, "threshold": 0.7, "intensity": 1.2, "radius": 6},
        {"type": "CartoonEffect", "edgeThreshold": 0.25, "levels": 5, "edgeWidth": 1, "referenceHeight": 720},
        {"type": "PhysicsRaycaster"}, {"type": "AudioListener"}], rotation=(6, 0, 0), tag="MainCamera"),
    obj("EventSystem", components=[{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]),
    obj("Controls", components=[{"type": "HotelController", "id": 21, "myBloomScript": {"ref": 20}},
                                {"type": "Demo"}]),
    # The on-screen panel at the top left, where drags do not orbit.
    canvas("Panel", None, (1280, 720), [
        obj("Buttons", components=[{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                    "pivot": [0, 1], "anchoredPosition": [10, -50], "sizeDelta": [230, 120]}],
            children=[button(30, "Bloom", "Bloom", (0, 25), [{"target": {"ref": 21}, "op": "SwitchBloom"}]),
                      retour_button(40, (0, -20))])],
        mode="ScreenSpaceOverlay"),
]}
files["scenes/StonePortal.json"] = stone_portal

# ---- the dungeon ------------------------------------------------------------------------------
walls = [model("Wall%d" % i, "Cube", M["Wall"], p, s, collider="BoxCollider") for i, (p, s) in enumerate([
    ((0, 2, 15.5), (20, 4, 1)), ((0, 2, -15.5), (20, 4, 1)), ((10.5, 2, 0), (1, 4, 32)), ((-10.5, 2, 0), (1, 4, 32))])]
for w in walls:
    w["components"].append({"type": "NavMeshSource", "walkable": False})
pillars = []
for i, (x, z) in enumerate([(-4, -4), (4, -4), (-4, 5), (4, 5)]):
    p = model("Pillar%d" % i, "Cube", M["Wall"], (x, 2, z), (1.2, 4, 1.2), collider="BoxCollider")
    p["components"].append({"type": "NavMeshSource", "walkable": False})
    pillars.append(p)
floor = obj("Floor", (0, 0, 0), [{"type": "MeshFilter", "mesh": "primitive:Plane"},
                                 {"type": "MeshRenderer", "materials": [M["Floor"]]},
                                 {"type": "NavMeshSource"}], scale=(2, 1, 3))
# A cloth of 10 x 10 cells in the x-y plane, hanging from its top edge: the wave moves it along z.
N = 10
asset("decoration/meshes/BannerCloth.mesh.json", {
    "vertices": [[round(i / N - 0.5, 4), round(-j / N, 4), 0] for j in range(N + 1) for i in range(N + 1)],
    "uv": [[round(i / N, 4), round(1 - j / N, 4)] for j in range(N + 1) for i in range(N + 1)],
    "triangles": [k for j in range(N) for i in range(N) for k in (
        j * (N + 1) + i, j * (N + 1) + i + 1, (j + 1) * (N + 1) + i,
        j * (N + 1) + i + 1, (j + 1) * (N + 1) + i + 1, (j + 1) * (N + 1) + i)]})
banners = [obj("Banner%d" % i, (x, 3.6, 14.9), [
    {"type": "MeshFilter", "mesh": "decoration/meshes/BannerCloth.mesh.json"}, {"type": "MeshRenderer", "materials": [M["BannerCloth"]]},
    {"type": "Wqd_Banner_Movement", "waveHeight": 0.15, "speed": 2, "waveLength": 2, "randomHeight": 0.05}],
    scale=(1.4, 2.6, 1)) for i, x in enumerate([-5, 5])]


def torch(i, position, behaviour):
    return obj("Torch%d" % i, position, [
        {"type": "Light", "lightType": "Point", "color": [1, 0.6, 0.25], "intensity": 2.5, "range": 9}, behaviour],
        [model("Stick", "Cylinder", M["Wood"], (0, -0.4, 0), (0.1, 0.3, 0.1)),
         obj("Flame", (0, 0.1, 0), shape("Quad", M["Flames"]) + [
             {"type": "Wqd_TextureAnimator", "uvTileX": 4, "uvTileY": 2, "fpsNumber": 10}], scale=(0.4, 0.6, 1))])


torches = [torch(0, (-9.6, 2.5, -8), {"type": "Wqd_FlickeringLight", "intensityToReach": 2.5, "speed": 0.5}),
           torch(1, (9.6, 2.5, -8), {"type": "Wqd_LightBounce", "duration": 2}),
           torch(2, (-9.6, 2.5, 8), {"type": "Wqd_LightBounce", "duration": 3}),
           torch(3, (9.6, 2.5, 8), {"type": "Wqd_FlickeringLight", "intensityToReach": 2.5, "speed": 0.3})]
crystals = [obj("Crystal%d" % i, (x, 4.4, z), shape("Cube", M["Crystal"]) + [
    {"type": "Wqd_RotateableObject", "rotationAxis": 1, "rotationSpeed": 60, "randomSpeed": True}],
    rotation=(45, 0, 45), scale=(0.5, 0.5, 0.5)) for i, (x, z) in enumerate([(-4, -4), (4, 5)])]
bats = [obj("Bat%d" % i, (x, 3.2, z), [
    {"type": "Wqd_SimpleForwardMovement", "speed_": 1.5},
    {"type": "Wqd_RotateableObject", "rotationAxis": 1, "rotationSpeed": 90, "randomDirection": False}],
    [model("Wings", "Cube", M["Wall"], (0, 0, 0), (0.6, 0.05, 0.2)),
     model("Body", "Sphere", M["Wall"], (0, 0, 0), (0.15, 0.15, 0.25))]) for i, (x, z) in enumerate([(0, -8), (0, 9)])]
portals = []
for i, (name, x, z) in enumerate([("PortalA", -6, -11), ("PortalB", 6, -11), ("PortalC", 0, 11)]):
    portals.append(obj(name, (x, 1, z), [], [
        model("Ring", "Cylinder", M["Ring"], (0, -0.95, 0), (1.4, 0.05, 1.4)),
        obj("Light", (0, 0.5, 0), [{"type": "Light", "lightType": "Point", "color": [0.6, 0.3, 1], "intensity": 1.5,
                                    "range": 5}])], ident=100 + i))
dungeon = {"render": {"ambientLight": [0.12, 0.1, 0.14, 1]}, "objects": [
    floor, model("Ceiling", "Cube", M["Wall"], (0, 4.5, 0), (22, 1, 32)), obj("Walls", (0, 0, 0), [], walls + pillars), obj("Banners", (0, 0, 0), [], banners),
    obj("Torches", (0, 0, 0), [], torches), obj("Crystals", (0, 0, 0), [], crystals),
    obj("Bats", (0, 0, 0), [], bats),
    obj("Fire", (0, 0.6, 13.5), shape("Quad", M["Flames"]) + [
        {"type": "Wqd_TextureAnimator", "uvTileX": 4, "uvTileY": 2, "fpsNumber": 8}], scale=(1.5, 1.5, 1)),
    obj("Portals", (0, 0, 0), [], portals),
    obj("WispsManager", (0, 0, 0), [{"type": "Wqd_WispsManager", "portals": [{"ref": 100}, {"ref": 101}, {"ref": 102}],
                                     "numberOfWispsToBeSpawned": 3, "wispPrefab": {"template": "Wqd_Wisp"},
                                     "minWispSpeed": 3, "maxWispSpeed": 6}]),
    # The user's head rides the gliding rig, from the south end to the north and back.
    obj("Rig", (0, 1.7, -13), [{"type": "Wqd_CameraMovement", "targePosition": [0, 1.7, 9], "duration": 25}], [
        obj("Main Camera", (0, 0, 0), [{"type": "Camera", "nearClipPlane": 0.05}, {"type": "HeadTracker"},
                                       {"type": "PhysicsRaycaster"}, {"type": "AudioListener"}], tag="MainCamera"),
        # half size: 1.6 m before the eyes, at a hundredth it spanned 70 degrees, past both eyes' edges
        canvas("RetourPanel", (0, -0.9, 1.3), (240, 60), [retour_button(900)], rotation=(40, 0, 0), scale=0.005)]),
    obj("EventSystem", components=[{"type": "EventSystem"}, {"type": "VRGazeInputModule"}]),
]}
files["scenes/Dungeon.json"] = dungeon

files["templates/Wqd_Wisp.json"] = obj("Wqd_Wisp", tag="Wisp", components=[
    {"type": "NavMeshAgent", "speed": 4, "baseOffset": 1},
    {"type": "Wqd_WispBehaviour", "minDistanceToTarget": 0.5},
    {"type": "Light", "lightType": "Point", "color": [0.6, 1, 0.85], "intensity": 1.2, "range": 4}],
    children=[model("Glow", "Sphere", M["Wisp"], (0, 0, 0), (0.3, 0.3, 0.3))])


def write():
    write_all(files)
    for rel, data in pngs.items():
        write_bytes(os.path.join(CONTENT, rel), data)


if __name__ == "__main__":
    write()
