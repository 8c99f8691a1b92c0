#!/usr/bin/env python3
"""Writes the skybox showcase: the scene "SkyboxShowcase", its twelve sky materials, the
procedural sky and the cubemap capture rig template. Standard library only.

    skybox_showcase.py        writes into content/
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_kit import CONTENT, write_json  # noqa: E402

# name, sky top, horizon, ground, light colour, intensity, light rotation, fog, ambient
SKIES = [
    ("Aube rose", [0.35, 0.45, 0.75], [1.0, 0.7, 0.65], [0.3, 0.25, 0.25], [1.0, 0.75, 0.7], 0.7, [8, 80, 0], [0.95, 0.75, 0.72], [0.35, 0.3, 0.32]),
    ("Matin clair", [0.3, 0.55, 0.95], [0.8, 0.88, 0.95], [0.3, 0.3, 0.25], [1.0, 0.95, 0.85], 1.0, [25, 100, 0], [0.8, 0.86, 0.92], [0.4, 0.42, 0.45]),
    ("Midi bleu", [0.1, 0.35, 0.9], [0.65, 0.8, 1.0], [0.3, 0.28, 0.22], [1.0, 1.0, 0.95], 1.2, [70, 150, 0], [0.7, 0.8, 0.95], [0.45, 0.48, 0.52]),
    ("Après-midi doré", [0.25, 0.45, 0.8], [1.0, 0.85, 0.55], [0.35, 0.3, 0.2], [1.0, 0.88, 0.6], 1.1, [40, 220, 0], [0.95, 0.85, 0.65], [0.45, 0.4, 0.32]),
    ("Couchant", [0.3, 0.25, 0.55], [1.0, 0.45, 0.2], [0.25, 0.18, 0.15], [1.0, 0.55, 0.3], 0.8, [6, 260, 0], [0.9, 0.5, 0.35], [0.35, 0.25, 0.22]),
    ("Crépuscule", [0.12, 0.1, 0.35], [0.55, 0.3, 0.45], [0.12, 0.1, 0.12], [0.6, 0.45, 0.7], 0.4, [-4, 270, 0], [0.4, 0.3, 0.42], [0.2, 0.16, 0.24]),
    ("Nuit étoilée", [0.01, 0.02, 0.08], [0.08, 0.1, 0.2], [0.03, 0.03, 0.04], [0.5, 0.6, 0.9], 0.25, [50, 30, 0], [0.06, 0.07, 0.14], [0.06, 0.07, 0.12]),
    ("Brume", [0.6, 0.65, 0.7], [0.8, 0.82, 0.84], [0.5, 0.5, 0.5], [0.85, 0.87, 0.9], 0.6, [45, 120, 0], [0.8, 0.82, 0.84], [0.55, 0.56, 0.58]),
    ("Orage", [0.15, 0.17, 0.2], [0.35, 0.37, 0.4], [0.12, 0.12, 0.12], [0.6, 0.65, 0.75], 0.5, [60, 200, 0], [0.3, 0.32, 0.36], [0.2, 0.21, 0.24]),
    ("Aurore boréale", [0.02, 0.1, 0.12], [0.2, 0.8, 0.5], [0.04, 0.05, 0.06], [0.4, 1.0, 0.7], 0.35, [30, 0, 0], [0.1, 0.35, 0.25], [0.08, 0.2, 0.15]),
    ("Désert", [0.45, 0.6, 0.85], [0.95, 0.8, 0.6], [0.7, 0.55, 0.35], [1.0, 0.9, 0.7], 1.3, [65, 60, 0], [0.92, 0.8, 0.62], [0.5, 0.44, 0.35]),
]
GENERATED = ("Ciel généré", [0.7, 0.75, 1.0], 0.9, [50, 330, 0], [0.55, 0.5, 0.65], [0.3, 0.3, 0.4])


def dump(path, data):
    write_json(path, data, 2)


def rect(pos=(0, 0), size=(100, 30), **more):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    r.update(more)
    return r


def label(text):
    return {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": text, "fontSize": 14, "alignment": "MiddleCenter"}]}


def button(name, text, pos, size, calls, extra=None, oid=None, button_id=None):
    click = {"type": "Button", "onClick": calls}
    if button_id is not None:
        click["id"] = button_id
    b = {"name": name, "components": [rect(pos, size), {"type": "Image", "color": [0.12, 0.18, 0.28, 0.9]},
                                      click] + (extra or []),
         "children": [label(text)]}
    if oid is not None:
        b["id"] = oid
    return b


def call(target, op):
    return {"target": {"ref": target}, "op": op}


def materials():
    for i, (name, top, horizon, ground, *_rest) in enumerate(SKIES):
        dump(os.path.join(CONTENT, "assets", "sky", "showcase", "Ciel%02d.mat.json" % (i + 1)),
             {"comment": name, "shader": "Skybox/Procedural",
              "colors": {"_SkyColor": top + [1], "_HorizonColor": horizon + [1], "_GroundColor": ground + [1]}})
    dump(os.path.join(CONTENT, "assets", "sky", "showcase", "CielVide.tex.json"),
         {"kind": "Cube", "width": 8, "height": 8, "fill": [0.5, 0.5, 0.55, 1]})
    dump(os.path.join(CONTENT, "assets", "sky", "showcase", "CielGenere.mat.json"),
         {"comment": "Its cubemap is replaced by each press of \"Nouveau ciel\".", "shader": "Skybox/Cubemap",
          "textures": {"_Tex": "sky/showcase/CielVide.tex.json"}})
    dump(os.path.join(CONTENT, "assets", "sky", "showcase", "Nebuleuse.procmat.json"),
         {"comment": "A procedural sky drawn around the capture rig's camera; \"$randomseed\" picks its clouds, stars and warm band.",
          "shader": "Unlit/Texture", "floats": {"_Cull": 0}, "generator": "sky", "textureSize": 64,
          "inputs": {"$randomseed": 0, "$clouds": 0.55, "$stars": 0.4, "$sunset": 0.8},
          "colorInputs": {"$top": [0.1, 0.15, 0.45, 1], "$horizon": [0.9, 0.6, 0.5, 1], "$ground": [0.15, 0.12, 0.2, 1]}})


def rig_template():
    dump(os.path.join(CONTENT, "templates", "Sky_CubemapRig.json"), {
        "name": "Sky_CubemapRig",
        "comment": "The capture rig: a camera (off, so it draws only when asked) inside a two-sided dome that shows the input material, far below everything.",
        "position": [0, -2000, 0],
        "components": [{"type": "CubemapGenerator", "size": "_512", "thisCamera": {"ref": 2}, "thisMeshRenderer": {"ref": 3}}],
        "children": [
            {"name": "Eye", "components": [{"type": "Camera", "id": 2, "enabled": False, "clearFlags": "SolidColor",
                                            "backgroundColor": [0, 0, 0, 1], "nearClipPlane": 0.1, "farClipPlane": 50}]},
            {"name": "Dome", "scale": [20, 20, 20], "components": [
                {"type": "MeshFilter", "mesh": "primitive:Sphere"},
                {"type": "MeshRenderer", "id": 3, "shadowCastingMode": "Off"}]}]})


def scene():
    WALKER, UIS, CLIENT, CANVAS, HELPB, HELPW, DETAILS, PANEL, HOWTO = 100, 101, 102, 103, 104, 105, 106, 107, 108
    lights = []
    entries = []
    rows = [(n, lc, li, rot, fog, amb) for (n, _t, _h, _g, lc, li, rot, fog, amb) in SKIES] + [GENERATED]
    for i, (name, lc, li, rot, fog, amb) in enumerate(rows):
        lid = 200 + i
        lights.append({"name": "Lumiere%02d" % (i + 1), "rotation": rot, "components": [
            {"type": "Light", "id": lid, "lightType": "Directional", "color": lc, "intensity": li}]})
        sky = "sky/showcase/CielGenere.mat.json" if i == len(SKIES) else "sky/showcase/Ciel%02d.mat.json" % (i + 1)
        entries.append({"m_Name": name, "m_Light": {"ref": lid}, "m_Skybox": sky,
                        "m_FogColor": fog + [1], "m_AmbientLight": amb + [1]})
    help_lines = ("Les ciels défilent avec E (suivant) et Q (précédent), ou les boutons du bas. "
                  "Le dernier ciel est généré : \"Nouveau ciel\" le redessine avec une graine nouvelle.")
    canvas = {
        "id": CANVAS, "name": "Canvas", "position": [0, 2.2, 0], "scale": [0.0055, 0.0055, 0.0055],
        "components": [rect((0, 0), (600, 400)), {"type": "Canvas", "renderMode": "WorldSpace", "id": 1030},
                       {"type": "GraphicRaycaster"}],
        "children": [
            button("Help_Button", "Aide", (250, 170), (80, 40), [call(UIS, "Button_Help")], oid=HELPB, button_id=1040),
            {"id": HELPW, "name": "Help_Window", "active": False,
             # Between the details above (from 120) and the how-to line below (up to -82).
             "components": [rect((0, 20), (420, 190)), {"type": "Image", "color": [0.05, 0.08, 0.15, 0.95]}],
             "children": [
                 {"name": "Titre", "components": [rect((0, 72), (380, 30)),
                                                  {"type": "Text", "text": "Aide", "fontSize": 18, "alignment": "MiddleCenter"}]},
                 {"name": "Texte", "components": [rect((0, 5), (380, 80)),
                                                  {"type": "Text", "text": help_lines, "fontSize": 13, "alignment": "UpperLeft"}]},
                 button("Reduire", "Fermer", (-130, -68), (120, 34), [call(UIS, "Button_Help_Minimize")]),
                 button("Support", "Écrire au support", (0, -68), (130, 34), [call(UIS, "Button_Help_Support")]),
                 button("Produits", "Nos produits", (130, -68), (120, 34), [call(UIS, "Button_Help_Products")]),
             ]},
            {"id": DETAILS, "name": "Details",
             "components": [rect((0, 150), (380, 60)), {"type": "Image", "color": [0.05, 0.08, 0.15, 0.85]}],
             "children": [
                 {"name": "Text_ItemNum", "components": [rect((-130, 0), (100, 40)),
                                                         {"type": "Text", "text": "", "fontSize": 18, "alignment": "MiddleCenter"}]},
                 {"name": "Text_Details", "components": [rect((50, 0), (250, 40)),
                                                         {"type": "Text", "text": "", "fontSize": 18, "alignment": "MiddleLeft"}]}]},
            {"id": PANEL, "name": "PanelDetails",
             "components": [rect((0, -150), (560, 50)), {"type": "Image", "color": [0.05, 0.08, 0.15, 0.85]}],
             "children": [
                 button("Precedent", "< Précédent", (-205, 0), (120, 36), [call(WALKER, "OnPreviousSkybox")]),
                 button("Suivant", "Suivant >", (-75, 0), (120, 36), [call(WALKER, "OnNextSkybox")]),
                 button("NouveauCiel", "Nouveau ciel (12)", (65, 0), (140, 36), [call(CLIENT, "generateNewCubemap")]),
                 button("Retour", "Retour au parc", (205, 0), (120, 36), [call(1100, "OnClick")],
                        extra=[{"type": "Button2016", "scriptToRun": [{"ref": 1101}]},
                               {"type": "LoadLevel", "id": 1101, "levelName": "Loading_Scene_Retour"}], oid=1100),
             ]},
            {"id": HOWTO, "name": "HowTo",
             "components": [rect((0, -100), (560, 36)), {"type": "Image", "color": [0.05, 0.08, 0.15, 0.7]}],
             "children": [{"name": "Text_HowTo", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Text", "text": "", "fontSize": 12, "alignment": "MiddleCenter"}]}]},
        ]}
    data = {
        "comment": "Twelve skies, each with its own light, fog and ambient colour, stepped with E and Q or the buttons; the panels come in at start. The will-o'-wisp carries the list: it drifts off and, leaving the play area's trigger, is put back. The last sky's cubemap is rendered from a procedural material by the capture rig. Written by tools/skybox_showcase.py.",
        "render": {"fog": True, "fogMode": "Linear", "fogStartDistance": 15, "fogEndDistance": 120, "ambientMode": "Flat"},
        "objects": [
            {"name": "Lumieres", "children": lights},
            {"name": "Ground", "layer": 8, "position": [0, -0.25, 0], "scale": [40, 0.5, 40], "components": [
                {"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "primitive:Cube"},
                {"type": "MeshRenderer", "materials": ["start/materials/Grass.mat.json"]}]},
            {"name": "Aire", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "isTrigger": True, "size": [20, 6, 20]}]},
            {"id": WALKER, "name": "FeuFollet", "position": [0, 1, 0], "scale": [0.3, 0.3, 0.3], "components": [
                {"type": "MeshFilter", "mesh": "primitive:Sphere"},
                {"type": "MeshRenderer", "materials": ["start/materials/Lamp.mat.json"], "shadowCastingMode": "Off"},
                {"type": "SphereCollider", "radius": 0.5},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "Light", "lightType": "Point", "color": [0.6, 0.8, 1], "intensity": 0.8, "range": 3},
                {"type": "AnimateCookieTexture", "moveDelta": [0.8, 0, 0.3], "fps": 4,
                 "textures": ["decoration/textures/cookie_%02d.ppm" % i for i in range(4)]},
                {"type": "YK_Astervane_Demo", "m_LightAndSkyList": entries}]},
            {"template": "QAV", "name": "QAV", "position": [0, 0, -4], "components": [{"type": "StartOffline"}]},
            canvas,
            {"id": UIS, "name": "UIs", "components": [{"type": "YK_Astervane_UIs", "m_Canvas": {"ref": 1030},
                                                       "m_Help_Button": {"ref": 1040}, "m_Help_Window": {"ref": HELPW},
                                                       "m_Details": {"ref": DETAILS}, "m_PanelDetails": {"ref": PANEL},
                                                       "m_HowTo": {"ref": HOWTO}}]},
            {"name": "CubemapHelper", "components": [{"type": "CubemapGeneratorHelper",
                                                      "cubmapGeneratorPrefab": {"template": "Sky_CubemapRig"}}]},
            {"id": CLIENT, "name": "CubemapClient", "components": [{"type": "ExmpleCubemapGeneratorClient",
                                                                   "inputMaterial": "sky/showcase/Nebuleuse.procmat.json",
                                                                   "skyboxMaterial": "sky/showcase/CielGenere.mat.json"}]},
        ]}
    dump(os.path.join(CONTENT, "scenes", "SkyboxShowcase.json"), data)


if __name__ == "__main__":
    materials()
    rig_template()
    scene()
