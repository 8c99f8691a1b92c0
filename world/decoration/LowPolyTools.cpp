/*
 * Passes meshes, a terrain or a group of meshes to LowPoly and puts what comes back on renderers
 * that carry a single material. The three converters do their work once, in Start, and an early
 * return leaves the object as it was when there is no source or no result. The fourth behaviour
 * changes nothing and only adds up mesh sizes for the log.
 */
#include "world/decoration/LowPolyTools.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(Runtime_LowPolyMesh);
REGISTER(Runtime_LowPolyTerrain);
REGISTER(Runtime_MeshCombine);
REGISTER(ListMeshVertCount);

void Runtime_LowPolyMesh::Start() {
    auto* filter = GetComponent<MeshFilter>();
    auto* skinned = GetComponent<SkinnedMeshRenderer>();
    const bool fromFilter = filter && filter->sharedMesh();
    // The mesh filter wins when both components hold a mesh; with neither there is nothing to
    // convert.
    if (!fromFilter && !(skinned && skinned->sharedMesh)) return;
    Renderer* renderer = fromFilter ? static_cast<Renderer*>(GetComponent<MeshRenderer>()) : skinned;
    LowPolyResult result = LowPoly::MakeMesh(renderer, lowPolyOptions);
    for (const std::string& m : result.messages) Log::Info(m);
    if (!result.mesh) return;
    if (fromFilter) filter->mesh = result.mesh;
    else skinned->sharedMesh = result.mesh;
    // A filter without a MeshRenderer still gets its new mesh; only the material is skipped.
    if (renderer) renderer->SetSharedMaterials({vertexColorMaterial});
}

void Runtime_LowPolyTerrain::Start() {
    Terrain* terrain = targetTerrain.Get();
    if (!terrain) return;
    LowPolyResult result = LowPoly::MakeTerrain(terrain, lowPolyOptions);
    for (const std::string& m : result.messages) Log::Warning(m);
    for (const std::shared_ptr<Mesh>& mesh : result.meshes) {
        Entity* chunk = entity().world().CreateEntity(mesh->name, entity().GetScene());
        chunk->transform().SetParent(&transform(), false);
        // A zero local position puts every chunk at this object's origin.
        chunk->transform().SetLocalPosition(Vector3());
        chunk->AddComponent<MeshFilter>()->mesh = mesh;
        chunk->AddComponent<MeshRenderer>()->SetSharedMaterials({vertexColorMaterial});
    }
}

void Runtime_MeshCombine::Start() {
    Transform* parent = meshfilterCollection.Get();
    MeshCombineStatus status = LowPoly::CanCombine(parent);
    if (status != MeshCombineStatus::OK) {
        Log::Error(StatusName(status));
        return;
    }
    LowPolyResult result = LowPoly::Combine(parent, lowPolyOptions);
    // Codes and messages are read as parallel lists, so the loop ends with the shorter one. A code
    // of 0 is not logged.
    for (size_t i = 0; i < result.codes.size() && i < result.messages.size(); ++i)
        if (result.codes[i] != 0) Log::Warning(result.messages[i]);
    if (!result.mesh) return;
    // Missing components are added, so an object with neither a filter nor a renderer can show the
    // result.
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = entity().AddComponent<MeshFilter>();
    filter->mesh = result.mesh;
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = entity().AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({vertexColorMaterial});
}

void ListMeshVertCount::OnEnable() {
    int64_t vertices = 0, indices = 0;
    for (MeshFilter* f : GetComponentsInChildren<MeshFilter>(true)) {
        if (!f->mesh) continue;
        vertices += f->mesh->vertexCount();
        for (int s = 0; s < f->mesh->subMeshCount(); ++s) indices += f->mesh->GetIndexCount(s);
    }
    Log::Info(entity().name + " Vertices " + std::to_string(vertices) + "  Triangles " + std::to_string(indices));
}

}  // namespace park
