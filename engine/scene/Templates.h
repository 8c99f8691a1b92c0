#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/scene/Scene.h"

namespace engine {

// The resource store: templates by name, read from the content's templates/ on first use and
// kept (inactive, never running) for copying.
class TemplateStore : public Subsystem {
public:
    TemplateStore();
    ~TemplateStore() override;
    // The template's root, or null with a log line when the name names nothing.
    Entity* Find(std::string_view name);
    // Adds a template from JSON text (tests, generated content).
    Entity* AddFromJson(std::string_view name, std::string_view json, const std::string& file = {});
    void OnAttach(World& w) override;
    void Shutdown() override;
    bool Has(std::string_view name);
    Scene& Holding() { return holding_; }

private:
    Scene holding_;
    std::unordered_map<std::string, Entity*> loaded_;
    std::unordered_map<std::string, bool> loading_;
};

namespace Templates {
Entity* Find(std::string_view name);
// A copy of the named template in the active scene, or null when it names nothing.
Entity* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation);
}  // namespace Templates

}  // namespace engine
