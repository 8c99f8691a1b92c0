/*
 * Turns the meshes of registered sources into a Detour navigation mesh and walks agents over it.
 * Sources add and remove themselves as they are enabled and disabled, which only marks the ground
 * dirty; the next position or path query does the bake through EnsureBuilt. An agent copies the
 * corners of its path once in SetDestination, and Update then follows them without asking the mesh
 * again, so a later bake does not alter a path already being walked. Agent positions are converted
 * to feet positions by baseOffset before they meet the ground and back afterwards.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Register.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER(NavMeshSource);
REGISTER(NavMeshAgent);

// The parameter only selects the overload by type; its value is ignored. The table is static, so
// the returned reference stays valid.
const std::vector<std::pair<std::string, NavMeshPathStatus>>& EnumNames(NavMeshPathStatus) {
    static const std::vector<std::pair<std::string, NavMeshPathStatus>> n = {
        {"PathComplete", NavMeshPathStatus::PathComplete},
        {"PathPartial", NavMeshPathStatus::PathPartial},
        {"PathInvalid", NavMeshPathStatus::PathInvalid}};
    return n;
}

namespace {
// Bounds both the polygons and the corners of one path, and sizes the stack arrays in FindPath.
constexpr int kMaxPolys = 512;
// Build sets this bit on walkable polygons and the query filter demands it, so both must use the
// same value.
constexpr unsigned short kWalkFlag = 1;
// How far off the ground a point may be and still count as on it.
constexpr float kExtents[3] = {2, 4, 2};

// Recast objects must go back through their own free functions. One overload per type lets a
// single deleter serve them all and cleans up on each early return in Build.
struct RcDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;
}  // namespace

// Owns the Detour objects. The query refers to the mesh, so it is freed first; both free functions
// accept null, so a partly filled instance can be destroyed.
struct NavMeshSystem::Baked {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polys = 0;
    ~Baked() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// Defined here because unique_ptr needs the complete Baked type to destroy it, and the header only
// declares that type.
NavMeshSystem::NavMeshSystem() = default;
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::Shutdown() {
    sources_.clear();
    baked_.reset();
}

// A source already in the list is not added twice, but the ground is still marked for a new bake.
void NavMeshSystem::Add(NavMeshSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
    dirty_ = true;
}

void NavMeshSystem::Remove(NavMeshSource* s) {
    auto it = std::find(sources_.begin(), sources_.end(), s);
    if (it == sources_.end()) return;
    sources_.erase(it);
    dirty_ = true;
}

// Does not trigger a bake, so it reports 0 until a query or EnsureBuilt has produced ground.
int NavMeshSystem::PolygonCount() const { return baked_ ? baked_->polys : 0; }

bool NavMeshSystem::EnsureBuilt() {
    if (dirty_) {
        // Cleared before building, so a failed bake is not repeated on each query but waits for
        // the next Add, Remove or Invalidate. Changing settings does not set the flag; call
        // Invalidate after it.
        dirty_ = false;
        baked_.reset();
        if (!sources_.empty() && !Build()) baked_.reset();
        // Counts attempts, including failed ones and those with no sources.
        ++builds_;
    }
    return baked_ != nullptr;
}

// Gathers world-space triangles, runs them through the Recast stages and hands the result to
// Detour. baked_ is assigned only at the very end, so each false return leaves it untouched.
bool NavMeshSystem::Build() {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    // Slopes are compared as cosines, which avoids an arccosine per triangle. At 45 degrees the
    // limit is about 0.707.
    const float cosSlope = std::cos(settings.agentMaxSlope * Mathf::Deg2Rad);
    for (NavMeshSource* s : sources_) {
        auto* filter = s->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) {
            Log::Warningf("NavMeshSource on {} has no mesh filter with a mesh; it is left out of the walkable ground",
                          s->entity().Path());
            continue;
        }
        const Mesh& m = *filter->mesh;
        const Matrix4x4& toWorld = s->transform().LocalToWorldMatrix();
        // Mesh indices start at 0 for each mesh. If earlier sources added 24 vertices, index 3 of
        // this one becomes 27.
        const int base = int(verts.size() / 3);
        for (const Vector3& v : m.vertices()) {
            const Vector3 w = toWorld.MultiplyPoint3x4(v);
            const float p[3] = {w.x, w.y, w.z};
            for (int k = 0; k < 3; ++k) {
                verts.push_back(p[k]);
                bmin[k] = std::min(bmin[k], p[k]);
                bmax[k] = std::max(bmax[k], p[k]);
            }
        }
        const std::vector<uint32_t> idx = m.AllIndices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const int a = base + int(idx[i]), b = base + int(idx[i + 1]), c = base + int(idx[i + 2]);
            // Our meshes wind clockwise seen from the front; the slope test needs the upward normal.
            const Vector3 va(verts[a * 3], verts[a * 3 + 1], verts[a * 3 + 2]);
            const Vector3 vb(verts[b * 3], verts[b * 3 + 1], verts[b * 3 + 2]);
            const Vector3 vc(verts[c * 3], verts[c * 3 + 1], verts[c * 3 + 2]);
            const Vector3 n = Vector3::Cross(vb - va, vc - va);
            const float len = n.Magnitude();
            tris.push_back(a);
            tris.push_back(b);
            tris.push_back(c);
            // A zero-area triangle has no normal and is never flat; testing len first also avoids
            // dividing by zero. A 30 degree slope gives about 0.866 and passes the default limit.
            const bool flat = len > 0 && std::fabs(n.y) / len >= cosSlope;
            // Obstacle and steep triangles are still rasterized as unwalkable, so they take up
            // space and block the ground around them.
            areas.push_back(s->walkable && flat ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    // Must come before the bounds are used, since they may still be infinite here.
    if (tris.empty()) return false;

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Sizes become whole cells and are rounded to the cautious side: height and radius up, climb
    // down. A radius of 0.3 with cells of 0.2 gives 2 cells, or 0.4 units.
    cfg.walkableHeight = int(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    bmin[1] -= 1;
    // Leaves headroom above the highest ground and gives a perfectly flat scene some vertical
    // extent. Must precede the copy into cfg.
    bmax[1] += settings.agentHeight + 1;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Limits the grid to 16 million cells, for example 800 by 800 units with cells of 0.2.
    if (cfg.width <= 0 || cfg.height <= 0 || long(cfg.width) * cfg.height > 4000L * 4000L) {
        Log::Error("NavMesh: the walkable ground is too large to bake");
        return false;
    }

    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(),
                              int(tris.size() / 3), *hf, cfg.walkableClimb))
        return false;
    // The filters work on the rasterized spans and must finish before the compact heightfield is
    // built from them. They admit low steps, then reject ledges and places without enough
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return false;
    // Pulls the walkable area back from its borders by the agent radius, so path queries can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // The region builder reads this distance field, so it must be built first.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return false;
    // The filter tests flags, not areas; a polygon left at 0 would never be found by a query.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::Error("NavMesh: the walkable ground could not be baked");
        return false;
    }
    auto baked = std::make_unique<Baked>();
    baked->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA passes ownership of data to the mesh on success. On failure the block
    // still belongs to this function and is freed here.
    if (dtStatusFailed(baked->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    baked->query = dtAllocNavMeshQuery();
    if (dtStatusFailed(baked->query->init(baked->mesh, 4096))) return false;
    baked->filter.setIncludeFlags(kWalkFlag);
    baked->filter.setExcludeFlags(0);
    baked->polys = pmesh->npolys;
    baked_ = std::move(baked);
    return true;
}

bool NavMeshSystem::SamplePosition(const Vector3& p, Vector3& hit, float maxDistance) {
    if (!EnsureBuilt()) return false;
    const float pos[3] = {p.x, p.y, p.z};
    // These are half sizes of a search box, so ground near its corners can be farther away than
    // maxDistance.
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing is not a failure status for Detour; it shows only as a zero reference, hence
    // the second test. hit keeps its old value on failure.
    if (dtStatusFailed(baked_->query->findNearestPoly(pos, ext, &baked_->filter, &ref, nearest)) || !ref) return false;
    hit = Vector3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavMeshSystem::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners, bool& partial) {
    corners.clear();
    partial = false;
    if (!EnsureBuilt()) return false;
    dtNavMeshQuery& q = *baked_->query;
    const float spos[3] = {from.x, from.y, from.z};
    const float epos[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float snear[3], enear[3];
    q.findNearestPoly(spos, kExtents, &baked_->filter, &startRef, snear);
    q.findNearestPoly(epos, kExtents, &baked_->filter, &endRef, enear);
    // The references start at 0 and stay so when no polygon is near, which covers an endpoint off
    // the ground.
    if (!startRef || !endRef) return false;
    dtPolyRef path[kMaxPolys];
    int npath = 0;
    const dtStatus st = q.findPath(startRef, endRef, snear, enear, &baked_->filter, path, &npath, kMaxPolys);
    if (dtStatusFailed(st) || npath == 0) return false;
    float goal[3] = {enear[0], enear[1], enear[2]};
    // Detour returns the way to the closest polygon it reached when the end is out of reach. A
    // route cut off at kMaxPolys ends up here too.
    if (path[npath - 1] != endRef) {
        partial = true;
        // enear lies on a polygon the path never enters, so the goal moves to the point of the
        // last polygon closest to the request.
        q.closestPointOnPoly(path[npath - 1], epos, goal, nullptr);
    }
    float straight[kMaxPolys * 3];
    unsigned char flags[kMaxPolys];
    dtPolyRef refs[kMaxPolys];
    int nstraight = 0;
    q.findStraightPath(snear, goal, path, npath, straight, flags, refs, &nstraight, kMaxPolys);
    for (int i = 0; i < nstraight; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (corners.empty()) corners.emplace_back(snear[0], snear[1], snear[2]);
    // A successful path has at least two corners, even when start and goal coincide. hasPath and
    // the agent's starting index of 1 rely on this.
    if (corners.size() == 1) corners.emplace_back(goal[0], goal[1], goal[2]);
    return true;
}

// The system keeps a raw pointer, so OnDisable must run before the source is destroyed.
void NavMeshSource::OnEnable() { entity().world().Get<NavMeshSystem>().Add(this); }
void NavMeshSource::OnDisable() { entity().world().Get<NavMeshSystem>().Remove(this); }

bool NavMeshAgent::isOnNavMesh() const {
    Vector3 hit;
    const Vector3 feet = transform().Position() - Vector3(0, baseOffset, 0);
    return entity().world().Get<NavMeshSystem>().SamplePosition(feet, hit, 0.5f);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // Stored before the search, so destination() returns the requested point even when no path is
    // found.
    destination_ = target;
    bool partial = false;
    const Vector3 feet = transform().Position() - Vector3(0, baseOffset, 0);
    if (!entity().world().Get<NavMeshSystem>().FindPath(feet, target, corners_, partial)) {
        ResetPath();
        status_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    // Corner 0 is where the path starts, so walking begins at corner 1. Recount reads next_ and
    // must follow.
    next_ = 1;
    Recount();
    return true;
}

bool NavMeshAgent::Warp(Vector3 position) {
    Vector3 hit;
    if (!entity().world().Get<NavMeshSystem>().SamplePosition(position, hit, kExtents[1])) return false;
    // Done only once ground was found, so a failed warp keeps both position and path.
    ResetPath();
    transform().SetPosition(hit + Vector3(0, baseOffset, 0));
    return true;
}

// With no corners, next_ is past the end and Update returns at once. The status is left as it was.
void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 1;
    remaining_ = 0;
}

void NavMeshAgent::Recount() {
    remaining_ = 0;
    if (next_ >= corners_.size()) return;
    const Vector3 feet = transform().Position() - Vector3(0, baseOffset, 0);
    remaining_ = Vector3::Distance(feet, corners_[next_]);
    // Adds the legs after the next corner. From the feet at the origin through (3, 0, 0) to (3, 0,
    // 4) this gives 3 + 4 = 7.
    for (size_t i = next_ + 1; i < corners_.size(); ++i) remaining_ += Vector3::Distance(corners_[i - 1], corners_[i]);
}

void NavMeshAgent::Update() {
    if (next_ >= corners_.size()) return;
    float step = speed * Time::DeltaTime();
    if (remaining_ <= stoppingDistance) return;
    // Shortens the last step so that the agent ends at stoppingDistance instead of passing it.
    step = std::min(step, remaining_ - stoppingDistance);
    Vector3 feet = transform().Position() - Vector3(0, baseOffset, 0);
    Vector3 heading;
    // One frame may pass several corners: with a step of 0.35 and a corner 0.2 away, the remaining
    // 0.15 goes into the next leg.
    while (step > 0 && next_ < corners_.size()) {
        const Vector3 to = corners_[next_] - feet;
        const float d = to.Magnitude();
        // A corner at the feet has no direction, so the previous heading is kept.
        if (d > 0) heading = to / d;
        if (d <= step) {
            feet = corners_[next_];
            step -= d;
            ++next_;
        } else {
            feet += heading * step;
            step = 0;
        }
    }
    transform().SetPosition(feet + Vector3(0, baseOffset, 0));
    const Vector3 flat(heading.x, 0, heading.z);
    // Height is dropped so the object stays upright on slopes. Without horizontal movement there
    // is no facing to derive, and the rotation is kept.
    if (updateRotation && flat.SqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(flat));
    Recount();
}

}  // namespace engine
