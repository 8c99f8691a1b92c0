#!/usr/bin/env python3
"""Makes the low-poly workshop: the skinned figure's mesh and sway clip, the workshop's materials
and the scene LowPolyWorkshop, where a cube, a rock, the figure, a terrain and a group of blocks
are made low-poly at start. Standard library only.

    lowpoly_content.py            writes into content/
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, standard_material, write_json  # noqa: E402

A = "lowpoly/"

files = {}


def material(name, color, shader="Standard"):
    path = A + "materials/%s.mat.json" % name
    files["assets/" + path] = standard_material(list(color), shader)
    return path


M = {
    "VertexColor": material("VertexColor", (1, 1, 1, 1), "Custom/VertexColor"),
    "Floor": material("Floor", (0.55, 0.52, 0.48, 1)),
    "Brick": material("Brick", (0.75, 0.3, 0.2, 1)),
    "Stone": material("Stone", (0.55, 0.55, 0.6, 1)),
    "Figure": material("Figure", (0.95, 0.75, 0.3, 1)),
    "Grass": material("Grass", (0.3, 0.6, 0.25, 1)),
    "Red": material("BlockRed", (0.85, 0.2, 0.2, 1)),
    "Green": material("BlockGreen", (0.2, 0.75, 0.3, 1)),
    "Blue": material("BlockBlue", (0.2, 0.35, 0.85, 1)),
    "Wood": material("Wood", (0.5, 0.32, 0.15, 1)),
}


# ---- the skinned figure: a tapered column on two bones -------------------------------------------
HIP, CHEST = 0.9, 1.35  # bone heights in the figure's space


def figure_mesh(segments=10, rings=9, height=1.8):
    verts, weights, tris = [], [], []
    for j in range(rings + 1):
        y = height * j / rings
        radius = 0.28 - 0.1 * abs(y - 1.0) / 1.0
        # Below the hips the hips bone alone, above the chest the chest alone, blended between.
        t = min(1.0, max(0.0, (y - HIP) / (CHEST - HIP)))
        for i in range(segments):
            a = 2 * math.pi * i / segments
            verts.append([round(radius * math.cos(a), 4), round(y, 4), round(radius * math.sin(a), 4)])
            weights.append([0, round(1 - t, 4), 1, round(t, 4)] if 0 < t < 1 else [1 if t >= 1 else 0, 1])
    for j in range(rings):
        for i in range(segments):
            a = j * segments + i
            b = j * segments + (i + 1) % segments
            c = a + segments
            d = b + segments
            tris += [a, c, b, b, c, d]
    # The caps: a centre point each.
    bottom = len(verts)
    verts.append([0, 0, 0])
    weights.append([0, 1])
    top = len(verts)
    verts.append([0, height, 0])
    weights.append([1, 1])
    for i in range(segments):
        a, b = i, (i + 1) % segments
        tris += [bottom, a, b]
        ta, tb = rings * segments + i, rings * segments + (i + 1) % segments
        tris += [top, tb, ta]
    # Clockwise seen from outside (left-handed): check each face against the way out, flip if not.
    out = []
    for k in range(0, len(tris), 3):
        p, q, r = (verts[tris[k]], verts[tris[k + 1]], verts[tris[k + 2]])
        e1 = [q[n] - p[n] for n in range(3)]
        e2 = [r[n] - p[n] for n in range(3)]
        nrm = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        centre = [(p[n] + q[n] + r[n]) / 3 for n in range(3)]
        way_out = [centre[0], 0 if 0.01 < centre[1] < height - 0.01 else centre[1] - height / 2, centre[2]]
        if sum(nrm[n] * way_out[n] for n in range(3)) < 0:
            out += [tris[k], tris[k + 2], tris[k + 1]]
        else:
            out += tris[k:k + 3]
    def translate(y):
        return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1]
    return {"vertices": verts, "triangles": out, "boneWeights": weights,
            "bindposes": [translate(HIP), translate(CHEST)]}


files["assets/" + A + "meshes/Figure.mesh.json"] = figure_mesh()
files["assets/" + A + "anims/figure_sway.anim.json"] = {
    "name": "figure_sway", "length": 4.0, "wrapMode": "Loop",
    "curves": [{"path": "Hips/Chest", "property": "localEulerAngles.z",
                "keys": [[0, 0, 0, 0], [1, 25, 0, 0], [2, 0, 0, 0], [3, -25, 0, 0], [4, 0, 0, 0]]}]}


# ---- the scene ----------------------------------------------------------------------------------
def cube(name, mat, pos, scale=(1, 1, 1), rot=(0, 0, 0), mesh="primitive:Cube", extra=(), **kw):
    o = {"name": name, "position": list(pos), "components": [
        {"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [mat]}] + list(extra)}
    if scale != (1, 1, 1):
        o["scale"] = list(scale)
    if rot != (0, 0, 0):
        o["rotation"] = list(rot)
    o.update(kw)
    return o


def low_poly(ratio, error=0.05):
    return {"type": "Runtime_LowPolyMesh", "lowPolyOptions": {"targetRatio": ratio, "targetError": error},
            "vertexColorMaterial": M["VertexColor"]}


COUNT = {"type": "ListMeshVertCount"}


def label(text, size=14):
    return {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter"}]}


def button(ident, name, text, y, calls, extra=()):
    return {"id": ident, "name": name, "components": [
        {"type": "RectTransform", "anchoredPosition": [0, y], "sizeDelta": [220, 34]},
        {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
        {"type": "Button", "onClick": calls}] + list(extra), "children": [label(text)]}


def sign(text, pos):
    return {"name": "Sign " + text, "position": list(pos), "scale": [0.01, 0.01, 0.01], "components": [
        {"type": "RectTransform", "sizeDelta": [240, 40]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [label(text, 16)]}


# The counters that "Compter" switches off and on again, so they log the low-poly counts.
COUNTED = [(11, "Cube"), (12, "Rock"), (14, "Blocks"), (15, "BlocksLowPoly"), (16, "LowHills")]
recount = []
for ident, _ in COUNTED:
    for on in (False, True):
        recount.append({"target": {"ref": ident}, "component": "ListMeshVertCount", "op": "SetEnabled", "arg": on})

BOW = (-3.2, 1.3, -4.2)
HILLS_Y = -1.8  # the terrains' base: their lowest ridges sit under the ground, the hills rise from it
TIP_TOP, TIP_BOTTOM, NOCK = (0, 0.6, -0.12), (0, -0.6, -0.12), (0, 0, -0.12)


def world(local):
    return [round(BOW[n] + local[n], 4) for n in range(3)]


def string_half(name, tip):
    return {"name": name, "position": list(tip), "components": [
        {"type": "LineRenderer", "positions": [world(tip), world(NOCK)], "startWidth": 0.01, "endWidth": 0.01,
         "startColor": [0.95, 0.95, 0.9, 1], "endColor": [0.95, 0.95, 0.9, 1]}]}


scene = {
    "comment": "The low-poly workshop: at start a cube, a rock, a skinned figure, a terrain and a group of "
               "blocks are made low-poly (flat faces coloured from their materials) and the counters log "
               "their vertices and triangles; \"Compter\" logs them again. The bow's string is wired later.",
    "render": {"ambientLight": [0.45, 0.45, 0.5, 1]},
    "objects": [
        {"name": "Sun", "position": [0, 20, 0], "rotation": [50, 30, 0],
         "components": [{"type": "Light", "lightType": "Directional", "intensity": 1}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "VRGazeInputModule"}]},
        {"name": "Ground", "layer": 8, "position": [0, -0.25, 2], "scale": [30, 0.5, 24],
         "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "primitive:Cube"},
                        {"type": "MeshRenderer", "materials": [M["Floor"]]}]},
        {"name": "Visitor", "tag": "Player", "position": [0, 0, -7], "components": [
            {"type": "CharacterController", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.3},
            {"type": "VRAutowalk2"}],
         "children": [{"name": "Eyes", "tag": "MainCamera", "position": [0, 1.7, 0], "components": [
             {"type": "Camera", "nearClipPlane": 0.05, "farClipPlane": 80}, {"type": "HeadTracker"},
             {"type": "PhysicsRaycaster"}, {"type": "AudioListener"}]}]},
        # A mesh kept whole, only made flat.
        cube("Cube", M["Brick"], (-5, 0.5, 0), extra=[low_poly(1), COUNT], id=11),
        # A sphere simplified to a fifth of its triangles: a faceted rock.
        cube("Rock", M["Stone"], (-3, 0.7, 0), (1.3, 1.1, 1.2), mesh="primitive:Sphere",
             extra=[low_poly(0.25, 0.1), COUNT], id=12),
        # The skinned figure: its chest sways on the hips, the low-poly copy follows the bones.
        {"name": "Figure", "position": [-0.8, 0, 0], "components": [
            {"type": "Animation", "clip": A + "anims/figure_sway.anim.json",
             "clips": [A + "anims/figure_sway.anim.json"]}],
         "children": [
             {"id": 21, "name": "Hips", "position": [0, HIP, 0],
              "children": [{"id": 22, "name": "Chest", "position": [0, CHEST - HIP, 0]}]},
             {"name": "Body", "components": [
                 {"type": "SkinnedMeshRenderer", "sharedMesh": A + "meshes/Figure.mesh.json",
                  "materials": [M["Figure"]], "rootBone": {"ref": 21}, "bones": [{"ref": 21}, {"ref": 22}],
                  "updateWhenOffscreen": True},
                 low_poly(0.5, 0.05)]}]},
        # The group: three blocks kept as they are, and their combined low-poly copy in front.
        {"id": 14, "name": "Blocks", "position": [2.2, 0, 0], "components": [COUNT], "children": [
            cube("Red", M["Red"], (-1.2, 0.4, 0), (0.8, 0.8, 0.8)),
            cube("Green", M["Green"], (0, 0.6, 0), (0.8, 1.2, 0.8), (0, 30, 0)),
            cube("Blue", M["Blue"], (1.2, 0.4, 0), (0.8, 0.8, 0.8))]},
        {"id": 15, "name": "BlocksLowPoly", "position": [5.6, 0, 0], "components": [
            {"type": "Runtime_MeshCombine", "meshfilterCollection": {"ref": 14},
             "lowPolyOptions": {"targetRatio": 1}, "vertexColorMaterial": M["VertexColor"]}, COUNT]},
        # The terrain on the left and its low-poly chunks on the right, both sunk by HILLS_Y: the
        # noise fill never reaches 0 (from 1.2 to 3 of the 4 here), so at 0 they hung in the air.
        {"id": 13, "name": "Hills", "position": [-10, HILLS_Y, 5], "components": [
            {"type": "Terrain", "heightmapResolution": 33, "size": [8, 4, 8], "noiseScale": 2.5,
             "noiseOctaves": 4, "noiseOffset": [3.1, 7.7], "materials": [M["Grass"]]}]},
        {"id": 16, "name": "LowHills", "position": [1, HILLS_Y, 5], "components": [
            {"type": "Runtime_LowPolyTerrain", "targetTerrain": {"ref": 13},
             "lowPolyOptions": {"chunksPerSide": 2, "samplesPerChunk": 9}, "vertexColorMaterial": M["VertexColor"]},
            COUNT]},
        # The bow: its string's halves start at the limbs' tips and meet at the nock, which
        # follows the arrow's end (`LineRendString`) as the arrow is drawn back and let go again.
        {"id": 40, "name": "Bow", "position": list(BOW), "components": [
            {"type": "LineRendString", "str1": {"ref": 41}, "str2": {"ref": 42}, "refT": {"ref": 43},
             "arrowEndT": {"ref": 44}, "followArrow": True}], "children": [
            cube("Grip", M["Wood"], (0, 0, 0), (0.05, 0.22, 0.06)),
            cube("LimbTop", M["Wood"], (0, 0.35, -0.05), (0.03, 0.5, 0.04), (-15, 0, 0)),
            cube("LimbBottom", M["Wood"], (0, -0.35, -0.05), (0.03, 0.5, 0.04), (15, 0, 0)),
            dict(string_half("StringTop", TIP_TOP), id=41),
            dict(string_half("StringBottom", TIP_BOTTOM), id=42),
            {"id": 43, "name": "Nock", "position": list(NOCK)},
            {"name": "Arrow", "position": [0.03, 0, 0.28], "components": [
                {"type": "Animation", "clip": A + "anims/ArrowDraw.anim.json", "playAutomatically": True}], "children": [
                cube("Shaft", M["Wood"], (0, 0, 0), (0.015, 0.4, 0.015), (90, 0, 0), mesh="primitive:Cylinder"),
                {"id": 44, "name": "End", "position": [0, 0, -0.4]}]}]},
        sign("Cube", (-5, 1.6, -0.8)),
        sign("Rocher", (-3, 1.8, -0.8)),
        sign("Personnage", (-0.8, 2.2, -0.6)),
        sign("Blocs", (2.2, 1.8, -0.8)),
        sign("Blocs low-poly", (5.6, 1.8, -0.8)),
        sign("Terrain", (-6, round(HILLS_Y + 4.4, 3), 5)),
        sign("Terrain low-poly", (5, round(HILLS_Y + 4.4, 3), 5)),
        {"name": "Panel", "position": [0, 0.95, -5.6], "rotation": [20, 0, 0], "scale": [0.005, 0.005, 0.005], "components": [
            {"type": "RectTransform", "sizeDelta": [240, 130]}, {"type": "Canvas", "renderMode": "WorldSpace"},
            {"type": "GraphicRaycaster"}],
         "children": [
             {"name": "Title", "components": [
                 {"type": "RectTransform", "anchoredPosition": [0, 45], "sizeDelta": [240, 30]},
                 {"type": "Text", "text": "Atelier low-poly", "fontSize": 18, "alignment": "MiddleCenter"}]},
             button(1, "Compter", "Compter", 5, recount),
             button(2, "Retour", "Retour au parc", -38, [{"target": {"ref": 2}, "op": "OnClick"}],
                    [{"type": "Button2016", "scriptToRun": [{"ref": 3}]},
                     {"type": "LoadLevel", "id": 3, "levelName": "Loading_Scene_Retour"}])]},
    ],
}
files["scenes/LowPolyWorkshop.json"] = scene
# The arrow drawn 0.25 back over a second, held, and let go again, over and over.
files["assets/" + A + "anims/ArrowDraw.anim.json"] = {
    "length": 3, "wrapMode": "Loop",
    "curves": [{"path": "", "property": "localPosition.z", "keys": [[0, 0.28], [1, 0.03], [2, 0.03], [2.2, 0.28], [3, 0.28]]}]}


def write():
    for rel, data in sorted(files.items()):
        write_json(os.path.join(CONTENT, rel), data, 1 if rel.startswith("scenes/") else None)


if __name__ == "__main__":
    write()
