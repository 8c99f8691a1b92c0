/*
 * Adds noise to the terrain's heights through its OnCalculateHeight event for as long as it is
 * enabled. Subscribing and unsubscribing both dirty the meshes, because heights already written
 * would otherwise stay as they were.
 */
#include "world/terrain/VyxNoiseHeight.h"

#include "engine/core/Log.h"
#include "engine/math/Noise.h"

namespace park {

REGISTER(VyxNoiseHeight);

void VyxNoiseHeight::OnEnable() {
    if (!terrain) terrain = GetComponent<VyxTerrain>();
    if (!terrain) {
        Log::Errorf("VyxNoiseHeight on '{}': there is no VyxTerrain on its object", entity().Path());
        return;
    }
    terrain->OnCalculateHeight.Add(this, &VyxNoiseHeight::CalculateHeight);
    terrain->DirtyMeshes();  // every vertex gets the new heights at the next writes
}

void VyxNoiseHeight::OnDisable() {
    if (!terrain) return;
    terrain->OnCalculateHeight.Remove(this, &VyxNoiseHeight::CalculateHeight);
    terrain->DirtyMeshes();
}

void VyxNoiseHeight::CalculateHeight(VyxVector3D localPosition, float& displacement) {
    // Only the direction counts, so points on one ray from the centre get the same noise.
    Vector3 n = localPosition.Normalized().ToVector3();
    float sum = 0, amplitude = 1, total = 0, f = Frequency;
    for (int o = 0; o < Octaves; ++o) {
        Vector3 q = n * f + Offset;
        sum += Noise::Perlin(q.x, q.y, q.z) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        f *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps Strength's scale independent
    // of Octaves; with none, displacement is left alone.
    if (total > 0) displacement += Strength * sum / total;
}

}  // namespace park
