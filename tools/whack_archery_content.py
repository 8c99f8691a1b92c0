#!/usr/bin/env python3
"""Writes the whack-a-mole and archery range scenes, their template, clips and materials.

    tools/whack_archery_content.py            (from the repository root)
The sounds come from tools/make_tones.py --list tools/whack_archery_tones.json --out content/assets.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, standard_material, write_json  # noqa: E402


def write(rel, doc):
    write_json(os.path.join(CONTENT, rel), doc)


def mat(rel, rgba):
    write(rel, standard_material(rgba))
    return rel.split("assets/", 1)[-1]


def box(name, pos, scale, material, tag=None, collider=True):
    o = {"name": name, "position": pos, "scale": scale,
         "components": ([{"type": "BoxCollider"}] if collider else []) +
                       [{"type": "MeshFilter", "mesh": "primitive:Cube"},
                        {"type": "MeshRenderer", "materials": [material]}]}
    if tag:
        o["tag"] = tag
    return o


def shape(name, mesh, pos, scale, material, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": "primitive:" + mesh},
                        {"type": "MeshRenderer", "materials": [material]}]}
    if rot:
        o["rotation"] = rot
    return o


def text(name, pos, size, txt, font, rid=None, extra=None):
    o = {"name": name, "components": [{"type": "RectTransform", "anchoredPosition": pos, "sizeDelta": size},
                                      {"type": "Text", "text": txt, "fontSize": font, "alignment": "MiddleCenter"}]
         + (extra or [])}
    if rid is not None:
        o["id"] = rid
    return o


def retour_panel(pos, rot, first_id):
    return {"name": "RetourPanel", "position": pos, "rotation": rot, "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "RectTransform", "sizeDelta": [240, 60]},
                           {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "GraphicRaycaster"}],
            "children": [{"id": first_id, "name": "Retour",
                          "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [220, 34]},
                                         {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
                                         {"type": "Button", "onClick": [{"target": {"ref": first_id}, "op": "OnClick"}]},
                                         {"type": "Button2016", "scriptToRun": [{"ref": first_id + 1}]},
                                         {"type": "LoadLevel", "id": first_id + 1, "levelName": "Loading_Scene_Retour"}],
                          "children": [{"name": "Label", "components": [
                              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                              {"type": "Text", "text": "Retour au parc", "fontSize": 14, "alignment": "MiddleCenter"}]}]}]}


def light():
    return {"name": "Sky Light", "position": [0, 30, 0], "rotation": [50, -30, 0],
            "components": [{"type": "Light", "color": [1, 0.96, 0.88], "intensity": 1.0, "range": 200}]}


def event_system():
    return {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "VRGazeInputModule"}]}


def clip(rel, length, curves, wrap="Once", name=None):
    doc = {"length": length, "wrapMode": wrap, "curves": curves}
    if name:
        doc["name"] = name
    write("assets/" + rel, doc)
    return rel


# --- whack-a-mole -----------------------------------------------------------------------------

CAM = (0, 3, -4)
MOLE_X = (-1.5, 0, 1.5)
MOLE_Z = (1, 2.5, 4)


def whack():
    g = "games/whack/"
    m_mole = mat("assets/" + g + "materials/Mole.mat.json", [0.45, 0.3, 0.18, 1])
    m_hole = mat("assets/" + g + "materials/Hole.mat.json", [0.08, 0.06, 0.05, 1])
    m_lawn = mat("assets/" + g + "materials/Lawn.mat.json", [0.3, 0.55, 0.25, 1])
    m_soil = mat("assets/" + g + "materials/Soil.mat.json", [0.36, 0.29, 0.2, 1])
    m_head = mat("assets/" + g + "materials/HammerHead.mat.json", [0.8, 0.15, 0.12, 1])
    m_handle = mat("assets/" + g + "materials/HammerHandle.mat.json", [0.6, 0.45, 0.25, 1])

    write("templates/Whack_Puff.json", {
        "name": "Whack_Puff",
        "components": [{"type": "ParticleSystem",
                        "main": {"duration": 0.3, "loop": False, "startLifetime": 0.4, "startSpeed": 2.5,
                                 "startSize": 0.15, "startColor": [0.95, 0.9, 0.7, 1], "maxParticles": 40},
                        "emission": {"rateOverTime": 120}, "shape": {"shapeType": "Hemisphere", "radius": 0.3}}]})

    # The canvas: its title shrinks away at the start, the game-over line grows at the end. A state
    # puts back what its clip leaves out, so the start's clip keeps the game-over line hidden.
    ready = clip(g + "anim/Ready.anim.json", 1, [{"path": "Title", "property": "localScale.x", "keys": [[0, 1], [1, 1]]},
                                                 {"path": "GameOver", "property": "localScale.x", "keys": [[0, 0], [1, 0]]}], "Loop")
    start = clip(g + "anim/Start.anim.json", 0.3, [{"path": "Title", "property": "localScale.x", "keys": [[0, 1], [0.3, 0]]},
                                                   {"path": "Title", "property": "localScale.y", "keys": [[0, 1], [0.3, 0]]},
                                                   {"path": "GameOver", "property": "localScale.x", "keys": [[0, 0], [0.3, 0]]}])
    over = clip(g + "anim/GameOver.anim.json", 0.5, [{"path": "GameOver", "property": "localScale.x", "keys": [[0, 0], [0.5, 1]]},
                                                     {"path": "GameOver", "property": "localScale.y", "keys": [[0, 0], [0.5, 1]]}])
    write("assets/" + g + "Canvas.controller.json", {
        "parameters": [{"name": "StartTrigger", "type": "Trigger"}, {"name": "GameOverTrigger", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Ready",
                    "states": [{"name": "Ready", "clip": ready}, {"name": "Playing", "clip": start},
                               {"name": "GameOver", "clip": over}],
                    "anyState": [{"to": "Playing", "conditions": [{"parameter": "StartTrigger", "mode": "If"}], "duration": 0},
                                 {"to": "GameOver", "conditions": [{"parameter": "GameOverTrigger", "mode": "If"}], "duration": 0}]}]})

    objs = [light(), event_system(),
            {"name": "Main Camera", "tag": "MainCamera", "position": list(CAM),
             "components": [{"type": "Camera", "nearClipPlane": 0.05}, {"type": "HeadTracker"}, {"type": "PhysicsRaycaster"},
                            {"type": "AudioListener"}, {"type": "CameraControllerWack"}]},
            # The lawn is only drawn: a tap's ray reaches a mole at rest in its hole, which does not count.
            box("Lawn", [0, -0.05, 2.5], [7, 0.1, 6], m_lawn, collider=False),
            # The ground the lawn lies on, deep enough to hide the moles at rest; only drawn too.
            box("Ground", [0, -1.6, 2.5], [40, 3, 40], m_soil, collider=False)]
    n = 0
    for z in MOLE_Z:
        for x in MOLE_X:
            n += 1
            objs.append(shape(f"Hole{n}", "Cylinder", [x, 0.005, z], [0.8, 0.01, 0.8], m_hole))
            objs.append({"name": f"Mole{n}", "tag": "Mole", "position": [x, -1.65, z], "scale": [0.6, 0.8, 0.6],
                         "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "primitive:Sphere"},
                                        {"type": "MeshRenderer", "materials": [m_mole]},
                                        {"type": "MoleController", "moveSpeed": 0.1, "waitTime": 1}]})
    objs.append({"name": "Hammer", "position": [0, 6, 8], "rotation": [-90, 0, 0],
                 "components": [{"type": "AudioSource", "playOnAwake": False},
                                {"type": "HummerController", "particle": {"template": "Whack_Puff"},
                                 "hitSE": "games/whack/Hit.wav"}],
                 "children": [shape("Head", "Cube", [0, 0, 0.3], [0.9, 0.45, 0.45], m_head),
                              shape("Handle", "Cube", [0, -0.7, 0.3], [0.12, 1.2, 0.12], m_handle)]})
    objs.append({"name": "GameManagerWack",
                 "components": [{"type": "AudioSource", "clip": "games/whack/Music.wav", "loop": True, "playOnAwake": False},
                                {"type": "MoleManager", "maxMoles": {"keys": [[0, 1], [1, 3.5]]}},
                                {"type": "GameManagerWack", "timeLimit": 30}]})
    objs.append({"name": "Canvas", "position": [0, 2.4, 6], "scale": [0.012, 0.012, 0.012],
                 "components": [{"type": "RectTransform", "sizeDelta": [400, 160]}, {"type": "Canvas", "renderMode": "WorldSpace"},
                                {"type": "Animator", "runtimeAnimatorController": "games/whack/Canvas.controller.json"}],
                 "children": [text("Title", [0, 50], [380, 40], "Tape-taupe : touchez pour jouer", 22),
                              text("RemainingTime", [-100, 0], [180, 36], "", 20),
                              text("Score", [100, 0], [180, 36], "Score: 0", 20, extra=[{"type": "ScoreManagerWack"}]),
                              text("GameOver", [0, -50], [380, 40], "Fin de la partie !", 24)]})
    objs.append(retour_panel([-3.2, 2.6, -1.6], [0, -53, 0], 900))
    write("scenes/WhackAMole.json", {"objects": objs})


# --- the archery range ------------------------------------------------------------------------

def archery():
    g = "games/archery/"
    m_wood = mat("assets/" + g + "materials/Wood.mat.json", [0.55, 0.38, 0.2, 1])
    m_shaft = mat("assets/" + g + "materials/Shaft.mat.json", [0.85, 0.8, 0.65, 1])
    m_wall = mat("assets/" + g + "materials/Wall.mat.json", [0.6, 0.58, 0.55, 1])
    m_floor = mat("assets/" + g + "materials/Floor.mat.json", [0.45, 0.5, 0.35, 1])
    m_rune = mat("assets/" + g + "materials/Rune.mat.json", [0.3, 0.9, 1, 1])
    m_runestone = mat("assets/" + g + "materials/RuneStone.mat.json", [0.3, 0.3, 0.35, 1])
    m_door = mat("assets/" + g + "materials/Door.mat.json", [0.9, 0.75, 0.2, 1])
    rings = [mat("assets/" + g + f"materials/Ring{i}.mat.json", c) for i, c in enumerate(
        [[0.95, 0.8, 0.1, 1], [0.9, 0.15, 0.1, 1], [0.15, 0.35, 0.85, 1], [0.1, 0.1, 0.1, 1], [0.95, 0.95, 0.95, 1]])]
    radii = [0.15, 0.3, 0.45, 0.6, 0.75]

    explode = clip(g + "anim/Explode.anim.json", 1, [
        {"path": "", "property": "localScale.x", "keys": [[0, 1], [0.5, 1.8], [1, 0]]},
        {"path": "", "property": "localScale.y", "keys": [[0, 1], [0.5, 1.8], [1, 0]]},
        {"path": "", "property": "localScale.z", "keys": [[0, 1], [0.5, 1.8], [1, 0]]}], name="Explode")
    still = clip(g + "anim/Still.anim.json", 1, [{"path": "", "property": "localScale.x", "keys": [[0, 1], [1, 1]]}], "Loop")
    write("assets/" + g + "Bundle.controller.json", {
        "parameters": [{"name": "Explode", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Still",
                    "states": [{"name": "Still", "clip": still}, {"name": "Explode", "clip": explode}],
                    "anyState": [{"to": "Explode", "conditions": [{"parameter": "Explode", "mode": "If"}], "duration": 0}]}]})

    def arrow(i, x):
        # The first child marks the tail, which the string follows.
        return {"name": f"Arrow{i}", "position": [x, 0.45, 0], "rotation": [-90, 0, 0],
                "components": [{"type": "Rigidbody", "mass": 0.1, "useGravity": False},
                               {"type": "BoxCollider", "size": [0.04, 0.04, 0.8]}, {"type": "ArrowMovement"}],
                "children": [{"name": "Tail", "position": [0, 0, -0.4]},
                             shape("Shaft", "Cube", [0, 0, 0], [0.025, 0.025, 0.8], m_shaft),
                             shape("Tip", "Cube", [0, 0, 0.4], [0.05, 0.05, 0.08], m_wood)]}

    head = {"name": "Head", "tag": "MainCamera", "position": [0, 1.6, 0],
            "components": [{"type": "Camera", "nearClipPlane": 0.05}, {"type": "HeadTracker"}, {"type": "PhysicsRaycaster"},
                           {"type": "AudioListener"}],
            "children": [{"id": 10, "name": "Bow", "position": [0.15, -0.2, 0.6], "rotation": [0, 90, 0],
                          "components": [{"type": "BowAndArrow", "CardB": {"ref": 1}, "arrowSpeed": 15,
                                          "arrowStart": {"ref": 11}, "stringScript": {"ref": 12}, "speed": 0.05},
                                         {"type": "LineRendString", "id": 12, "str1": {"ref": 13}, "str2": {"ref": 14},
                                          "refT": {"ref": 15}, "bowScript": {"ref": 10}, "followArrow": False}],
                          "children": [{"id": 11, "name": "ArrowStart"},
                                       shape("Limb", "Cube", [0, 0, 0.05], [0.04, 1.2, 0.04], m_wood),
                                       {"id": 13, "name": "StringTop", "position": [0, 0.6, 0.05],
                                        "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]],
                                                        "startWidth": 0.005, "endWidth": 0.005}]},
                                       {"id": 14, "name": "StringBottom", "position": [0, -0.6, 0.05],
                                        "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]],
                                                        "startWidth": 0.005, "endWidth": 0.005}]},
                                       {"id": 15, "name": "Nock", "position": [0, 0, 0.05]}]}]}
    objs = [light(), event_system(),
            {"id": 1, "name": "CardboardMain", "components": [{"type": "HeadsetViewer"}], "children": [head]},
            box("Floor", [0, -0.5, 14], [14, 1, 32], m_floor, tag="cube"),
            box("WallLeft", [-7.5, 2.5, 14], [1, 6, 32], m_wall, tag="cube"),
            box("WallRight", [7.5, 2.5, 14], [1, 6, 32], m_wall, tag="cube"),
            box("WallBack", [0, 2.5, 30.5], [16, 6, 1], m_wall, tag="cube"),
            # Behind the shooting line the hall is closed too: the floor stops 2 m behind the user.
            box("WallFront", [0, 2.5, -2.5], [16, 6, 1], m_wall, tag="cube"),
            # The quiver's arrows are its only children (it hands out the first), so its case, a metre
            # high on the floor with the arrows' upper halves out of it, is an object of its own.
            shape("QuiverCase", "Cylinder", [0.8, 0.5, 1.2], [0.6, 0.5, 0.3], m_wood),
            {"name": "Quiver", "position": [0.8, 0.6, 1.2],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.7, 1.4, 0.3], "center": [0, 0.4, 0]},
                            {"type": "PickArrow", "id": 20, "cv": {"ref": 21}, "BowScript": {"ref": 10}, "lineString": {"ref": 12}},
                            {"type": "EventTrigger", "triggers": [
                                {"eventID": "PointerClick", "callback": [{"target": {"ref": 20}, "op": "pickArrow"}]},
                                {"eventID": "PointerEnter", "callback": [{"target": {"ref": 20}, "op": "ShowCanvas"}]},
                                {"eventID": "PointerExit", "callback": [{"target": {"ref": 20}, "op": "HideCanvas"}]}]}],
             "children": [arrow(i + 1, -0.24 + 0.12 * i) for i in range(5)]},
            {"name": "QuiverLabel", "position": [0.8, 1.6, 1.2], "scale": [0.005, 0.005, 0.005],
             "components": [{"type": "RectTransform", "sizeDelta": [240, 40]},
                            {"type": "Canvas", "id": 21, "renderMode": "WorldSpace", "enabled": False}],
             "children": [text("Text", [0, 0], [240, 40], "Prendre une flèche", 18)]},
            {"name": "Target", "tag": "manager",
             "components": [{"type": "ScoreManager_ARR", "scoreText": {"ref": 30}, "r": radii}],
             "children": [{"name": "Face", "tag": "bullseye", "position": [0, 1.6, 22],
                           "components": [{"type": "BoxCollider", "size": [1.8, 1.8, 1]},
                                          {"type": "MeshFilter", "mesh": "primitive:Cube"},
                                          {"type": "MeshRenderer", "materials": [m_wood]}],
                           "children": [shape(f"Ring{i}", "Cylinder", [0, 0, -0.51 - 0.005 * (4 - i)],
                                              [2 * radii[i], 0.005, 2 * radii[i]], rings[i], rot=[90, 0, 0])
                                        for i in range(5)]},
                          shape("Stand", "Cube", [0, 0.35, 22.3], [0.2, 0.7, 0.2], m_wood)]},
            {"name": "ScoreBoard", "position": [0, 3.1, 21.5], "scale": [0.02, 0.02, 0.02],
             "components": [{"type": "RectTransform", "sizeDelta": [300, 60]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
             "children": [text("Score", [0, 0], [300, 60], "Score = 0", 28, rid=30)]}]

    # Runes high on the back wall: an arrow through a rune's trigger lights it.
    rune_pos = [[-4.5, 4.2, 29.5], [-2.2, 4.6, 29.5], [0, 4.8, 29.5], [2.2, 4.6, 29.5], [4.5, 4.2, 29.5]]
    for i, p in enumerate(rune_pos, 1):
        objs.append(shape(f"RuneStone{i}", "Cube", [p[0], p[1], 29.95], [1, 1, 0.1], m_runestone))
        objs.append({"id": 40 + i, "name": f"Rune{i}", "active": False, "position": [p[0], p[1], 29.88],
                     "scale": [0.7, 0.7, 0.05],
                     "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"},
                                    {"type": "MeshRenderer", "materials": [m_rune]}, {"type": "RuneActivator"}]})
        objs.append({"name": f"RuneTrigger{i}", "position": p, "components": [
            {"type": "BoxCollider", "size": [1.4, 1.4, 1]},
            {"type": "EasyOnTriggerShowObject", "objectToShow": {"ref": 40 + i}, "hideBeforeShow": True}]})
    objs.append({"name": "Runes", "components": [{"type": "RuneManager", "EndCounter": 5, "ActivateObject": {"ref": 50}}]})
    objs.append({"id": 50, "name": "SecretDoor", "active": False, "position": [5.5, 1.2, 29.9],
                 "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"},
                                {"type": "MeshRenderer", "materials": [m_door]}],
                 "children": [{"name": "Secret", "components": [{"type": "Secret_Found"}]},
                              {"name": "Tresor", "tag": "secretfound", "position": [0, 1.4, -0.2],
                               "components": [{"type": "TextMesh", "text": "Passage secret !", "anchor": "MiddleCenter",
                                               "alignment": "Center", "characterSize": 0.1}]}]})
    objs.append({"name": "ArrowBundle", "position": [-2.5, 0.4, 6],
                 "components": [{"type": "Animator", "runtimeAnimatorController": g + "Bundle.controller.json"},
                                {"type": "ArrowsController"}],
                 "children": [shape(f"Bundled{i}", "Cube", [-0.15 + 0.1 * i, 0, 0], [0.03, 0.8, 0.03], m_shaft) for i in range(4)]})
    objs.append({"name": "BundleSign", "position": [-2.5, 1.2, 6],
                 "components": [{"type": "TextMesh", "text": "Espace : boum !  Entrée : nouvelles flèches",
                                 "anchor": "MiddleCenter", "alignment": "Center", "characterSize": 0.12}]})
    objs.append({"name": "Range", "components": [{"type": "NewArrows"}]})
    objs.append(retour_panel([-2.4, 1.8, 1.2], [0, -60, 0], 900))
    write("scenes/ArcheryRange.json", {"objects": objs})


if __name__ == "__main__":
    whack()
    archery()
