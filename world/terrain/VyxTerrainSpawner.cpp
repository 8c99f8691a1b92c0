/*
 * Scatters template clones over the vertices of the levels whose Index equals Depth. The terrain's
 * level event drives it: CalculateLevel keeps one record per level, despawns clones whose vertex
 * left the ring, and draws once for each newly covered vertex; a null ring or another index
 * releases the record. Seeding per vertex makes the draws independent of the order in which the
 * surface is visited. OnEnable dirties the terrain so that levels are written again and reach the
 * new subscription.
 */
#include "world/terrain/VyxTerrainSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "world/terrain/VyxHelper.h"
#include "world/terrain/VyxTerrainFace.h"

namespace park {

REGISTER(VyxTerrainModifier);
REGISTER(VyxTerrainObject);
REGISTER(VyxTerrainSpawner);

// --- VyxTerrainModifier ------------------------------------------------------------------

VyxTerrain* VyxTerrainModifier::Terrain() {
    if (!terrain) terrain = GetComponent<VyxTerrain>();
    // The lookup is repeated on each call while the terrain is missing, but the error is logged
    // once.
    if (!terrain && !reported_) {
        reported_ = true;
        Log::Errorf("{} on '{}': there is no VyxTerrain on its object", DebugName(), entity().Path());
    }
    return terrain.Get();
}

void VyxTerrainModifier::DirtyTerrain() {
    if (VyxTerrain* t = Terrain()) t->DirtyMeshes();
}

// --- VyxTerrainObject --------------------------------------------------------------------

ComponentPool<VyxTerrainObject>& VyxTerrainObject::ObjectPool() {
    static ComponentPool<VyxTerrainObject> pool;
    return pool;
}

void VyxTerrainObject::Spawn(VyxTerrain& terrain, VyxTerrainLevel& level, VyxVector3D localPoint) {
    // Listeners run before placement, so they see the transform as it was.
    OnSpawn.Invoke();
    transform().SetParent(&level.transform(), false);
    VyxVector3D s = terrain.GetLocalPoint(localPoint);
    // The first draw turns the up axis about itself: it stays up, but the draw keeps its place
    // in the vertex's sequence.
    Vector3 up = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::Up()) * Vector3::Up();
    Quaternion yaw = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), up);
    Vector3 local = s.ToVector3();
    transform().SetLocalPosition(local);
    // The level lives in terrain space, so the surface point's own direction is the radial
    // there; a world-space direction would tilt every object on a turned or scaled planet.
    Vector3 dir = local.Magnitude() > 0 ? local.Normalized() : Vector3::Up();
    transform().SetLocalRotation(Quaternion::FromToRotation(up, dir) * yaw);
    // A pooled clone still has the scale of its last use, so the factor is applied to the
    // template's scale; otherwise it would compound with every reuse.
    Vector3 base = Prefab ? Prefab->transform().LocalScale() : transform().LocalScale();
    transform().SetLocalScale(base * Random::Range(ScaleMin, ScaleMax));
    if (!entity().ActiveSelf()) entity().SetActive(true);
}

void VyxTerrainObject::Despawn() {
    OnDespawn.Invoke();
    // Checked after the event, since a listener may have destroyed the entity.
    if (entity().IsDestroying()) return;
    if (Pool) {
        // Asleep first, then off the level, so it outlives a level destroyed while it sleeps.
        ObjectPool().Put(this);
        transform().SetParent(nullptr, false);
    } else {
        Destroy(&entity());
    }
}

// --- VyxTerrainSpawner -------------------------------------------------------------------

void VyxTerrainSpawner::OnEnable() {
    DirtyTerrain();
    VyxTerrain* t = Terrain();
    // A missing terrain leaves subscribed_ false, so a later enable tries again.
    if (!t || subscribed_) return;
    t->OnCalculateLevel.Add(this, &VyxTerrainSpawner::CalculateLevel);
    subscribed_ = true;
}

void VyxTerrainSpawner::OnDisable() {
    DirtyTerrain();
    if (subscribed_ && terrain) terrain->OnCalculateLevel.Remove(this, &VyxTerrainSpawner::CalculateLevel);
    subscribed_ = false;
    Clear();
}

void VyxTerrainSpawner::Clear() {
    for (size_t i = faces.size(); i-- > 0;)
        if (faces[i]) faces[i]->Clear();
    faces.clear();
}

VyxTerrainSpawner::Face* VyxTerrainSpawner::GetFace(VyxTerrainLevel* level) {
    Face* found = nullptr;
    // The loop goes on after a match so that all dead records are purged. The returned pointer
    // survives the erasures, which move the shared pointers and not the records.
    for (size_t i = faces.size(); i-- > 0;) {
        Face* f = faces[i].get();
        // A level that no longer exists took its objects with it.
        if (!f || !f->Level) {
            faces.erase(faces.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!found && f->Level.Get() == level) found = f;
    }
    return found;
}

int VyxTerrainSpawner::CloneCount() const {
    int n = 0;
    for (const auto& f : faces)
        if (f)
            for (const auto& c : f->Clones)
                if (c) ++n;
    return n;
}

void VyxTerrainSpawner::CalculateLevel(VyxTerrainLevel* level, VyxTerrain::Ring* ring) {
    if (!level) return;
    Face* found = GetFace(level);
    if (!ring || level->Index != Depth) {
        if (found) {
            found->Clear();
            std::erase_if(faces, [found](const std::shared_ptr<Face>& f) { return f.get() == found; });
        }
        return;
    }
    std::shared_ptr<Face> record;
    // The shared copy keeps the record alive if a listener clears `faces` during the pass; a use
    // count of 1 later shows that this happened.
    for (const auto& f : faces)
        if (f.get() == found) record = f;
    if (!record) {
        record = std::make_shared<Face>();
        record->Level = level;
        faces.push_back(record);
    }
    record->Clear(*ring);
    const int64_t hash = LevelHash(*level);
    const VyxRectL o = ring->Outer;
    // Handled even when a placement fails midway, so no vertex is drawn twice.
    struct Handled {
        Face& f;
        const VyxRectL& r;
        ~Handled() { f.Rect = r; }
    } handled{*record, o};
    for (int64_t y = o.minY; y <= o.maxY; ++y)
        for (int64_t x = o.minX; x <= o.maxX; ++x) {
            // Vertices handled last time are skipped whether or not they got an object, so a
            // failed draw is not repeated while the vertex stays covered.
            if (Holds(record->Rect, x, y)) continue;
            {
                // Ended on every way out, a listener's error included.
                VyxSeedScope seeded(Seed, x, y, hash);
                // The draws for a vertex come in a fixed order: probability, template, two angles,
                // scale. Adding or moving one changes the later ones and with them the pattern for
                // a given Seed.
                if (!(SpawnProbability > VyxHelper::Value01())) continue;
                AddObject(*record, *ring, x, y);
            }
            // A spawn listener that cleared the spawner (disabled it) ends the pass; what this
            // record still holds goes too.
            if (record.use_count() == 1) {
                record->Clear();
                return;
            }
        }
}

void VyxTerrainSpawner::AddObject(Face& record, const VyxTerrain::Ring& ring, int64_t x, int64_t y) {
    if (Prefabs.empty()) return;
    VyxTerrainObject* prefab = Prefabs[size_t(Random::Range(0, int(Prefabs.size())))].Get();
    // An empty slot is drawn like the others and leaves its vertex bare: one among four costs
    // about a quarter of the placements.
    if (!prefab || !record.Level || !terrain) return;
    double D = double(ring.Detail);
    VyxVector3D p = ring.Center + ring.ExtentsX * double(x) / D + ring.ExtentsY * double(y) / D;
    float h = terrain->GetLocalHeight(p);
    if (!(HeightMin <= h && h < HeightMax)) return;
    VyxTerrainObject* clone = Spawn(*prefab);
    if (!clone) return;
    // Prefab is set before Spawn, which reads the template's scale; it is also the key for finding
    // pooled clones. X and Y let Face::Clear test the clone against a later ring.
    clone->Prefab = prefab;
    clone->X = x;
    clone->Y = y;
    clone->Spawn(*terrain, *record.Level, p);
    // Added after the spawn event, so a clone whose listener cleared the spawner still lands on
    // the record and CalculateLevel can remove it.
    record.Clones.emplace_back(clone);
}

int64_t VyxTerrainSpawner::LevelHash(VyxTerrainLevel& level) {
    std::erase_if(hashes_, [](const auto& h) { return !h.first; });
    for (const auto& [l, h] : hashes_)
        if (l.Get() == &level) return h;
    int64_t side = level.Face ? int64_t(level.Face->Side) : 6;
    // Side 2 with Index 3 gives 2 * 1024 + 3 + 1 = 2052; results stay distinct for each pair while
    // Index is from 0 to 1023.
    int64_t h = side * 1024 + level.Index + 1;
    hashes_.emplace_back(&level, h);
    return h;
}

VyxTerrainObject* VyxTerrainSpawner::Spawn(VyxTerrainObject& prefab) {
    if (prefab.Pool) {
        auto ofPrefab = [&prefab](VyxTerrainObject* o) { return o->Prefab.Get() == &prefab; };
        if (VyxTerrainObject* pooled = VyxTerrainObject::ObjectPool().TakeIf(ofPrefab)) return pooled;
    }
    return Instantiate(prefab, Vector3::Zero(), Quaternion::Identity());
}

VyxTerrainObject* VyxTerrainSpawner::Despawn(VyxTerrainObject* clone) {
    // Clones already being destroyed are left alone and get no OnDespawn.
    if (!clone || clone->IsDestroying() || clone->entity().IsDestroying()) return nullptr;
    clone->Despawn();
    return nullptr;
}

void VyxTerrainSpawner::Face::Clear() {
    for (size_t i = Clones.size(); i-- > 0;)
        if (VyxTerrainObject* c = Clones[i].Get()) Despawn(c);
    Clones.clear();
}

void VyxTerrainSpawner::Face::Clear(const VyxTerrain::Ring& ring) {
    for (size_t i = Clones.size(); i-- > 0;) {
        VyxTerrainObject* c = Clones[i].Get();
        // Clones on the region's border stay; entries whose object is gone are erased along with
        // those that left.
        if (c && Holds(ring.Outer, c->X, c->Y)) continue;
        if (c) Despawn(c);
        Clones.erase(Clones.begin() + std::ptrdiff_t(i));
    }
}

}  // namespace park
