#pragma once
// Navigation: the walkable ground is baked (Recast) from the meshes of the objects marked with a
// NavMeshSource, the first time an agent needs it after those objects changed, so at the scene's
// first frame; agents find their paths on it (Detour) and walk their objects along them.
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// Geometry the walkable ground is baked from: the mesh of the object's mesh filter, in world
// space. A walkable source is ground (its faces not steeper than the slope limit); any other is
// an obstacle that cuts the ground under and around it.
class NavMeshSource : public Behaviour {
public:
    bool walkable = true;
    void OnEnable();
    void OnDisable();
    REFLECT(NavMeshSource) { c.FIELD(walkable); }
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
const std::vector<std::pair<std::string, NavMeshPathStatus>>& EnumNames(NavMeshPathStatus);

// Moves its object over the walkable ground towards its destination, `speed` units a second,
// along the straight lines of its path, and stops `stoppingDistance` short of the end.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    float baseOffset = 0;  // height of the object above the ground it walks
    bool updateRotation = true;  // face the way it walks

    // Finds the path at once: `remainingDistance` and `pathStatus` are valid on return. A goal
    // that cannot be reached gives the path to the nearest reachable point (PathPartial); a
    // goal or start off the walkable ground gives false and no path.
    bool SetDestination(Vector3 target);
    // Puts the object on the ground nearest to `position`, without walking; the path is dropped.
    bool Warp(Vector3 position);
    void ResetPath();
    Vector3 destination() const { return destination_; }
    // Along the path from the object to its end; 0 without a path.
    float remainingDistance() const { return remaining_; }
    bool hasPath() const { return corners_.size() > 1; }
    bool pathPending() const { return false; }
    bool isOnNavMesh() const;
    NavMeshPathStatus pathStatus() const { return status_; }
    const std::vector<Vector3>& pathCorners() const { return corners_; }

    void Update();

    REFLECT(NavMeshAgent) {
        c.FIELD(speed).FIELD(stoppingDistance).FIELD(baseOffset).FIELD(updateRotation);
        c.ReadOnly("remainingDistance", &NavMeshAgent::remainingDistance);
        c.ReadOnly("hasPath", &NavMeshAgent::hasPath);
        c.OP(ResetPath);
    }

private:
    void Recount();
    Vector3 destination_;
    std::vector<Vector3> corners_;  // from where the object stood to the end
    size_t next_ = 1;
    float remaining_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

// What the ground is baked for: the agents' size and what they can step over.
struct NavMeshBuildSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2;
    float agentRadius = 0.3f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;  // degrees
};

// The baked ground of a world, shared by its agents.
class NavMeshSystem : public Subsystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    NavMeshBuildSettings settings;

    // Bakes now when the sources changed since the last bake. False when there is no ground.
    bool EnsureBuilt();
    // Marks the ground to be baked again at the next need.
    void Invalidate() { dirty_ = true; }
    int PolygonCount() const;
    int BuildCount() const { return builds_; }

    // The point of the ground nearest to `p` within `maxDistance`, up and down and around.
    bool SamplePosition(const Vector3& p, Vector3& hit, float maxDistance);
    // The corners of the shortest path; `partial` when the end is not reachable and the path
    // ends at the nearest point that is.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners, bool& partial);

    void Add(NavMeshSource* s);
    void Remove(NavMeshSource* s);
    void Shutdown() override;

private:
    struct Baked;
    bool Build();
    std::vector<NavMeshSource*> sources_;
    std::unique_ptr<Baked> baked_;
    bool dirty_ = true;
    int builds_ = 0;
};

}  // namespace engine
