/*
 * Gives components and behaviours their shortcuts to the entity and world they belong to. Almost
 * nothing is kept here: routines, delayed calls and activation are handed to the World, with the
 * behaviour itself as the key. Most calls therefore need an entity_ already set by
 * Entity::AttachComponent.
 */
#include "engine/core/Component.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const { return entity_->transform(); }
const std::string& Component::Name() const { return entity_->name; }
bool Component::CompareTag(std::string_view tag) const { return entity_->tag == tag; }
// Works before the component is attached too, with "?" for a missing entity or type.
std::string Component::DebugName() const {
    return (entity_ ? entity_->Path() : std::string("?")) + " (" + (type_ ? type_->name : std::string("?")) + ")";
}
bool Component::SendMessage(std::string_view op, const Value& arg, SendOptions options) const {
    return entity_->SendMessage(op, arg, options);
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment only the flag is stored; Entity::AddComponent reports the state to the
    // world later.
    if (entity_) entity_->world().OnBehaviourStateChanged(*this);
}

uint64_t Behaviour::StartRoutine(Routine routine, std::string_view name) {
    return entity_->world().StartRoutine(*this, std::move(routine), name);
}

uint64_t Behaviour::StartRoutine(std::string_view op, const Value& arg) {
    const OpInfo* info = type_->FindOp(op);
    // An operation that exists but is not marked as a routine is refused like an unknown name.
    if (!info || !info->routine) {
        Log::Errorf("Coroutine '{}' couldn't be started: {} has no routine of that name", op, DebugName());
        return 0;
    }
    info->call(this, arg);
    // Tells only that the operation was called; it is not a routine id for StopRoutine.
    return 1;
}

void Behaviour::StopRoutine(std::string_view name) { entity_->world().StopRoutines(*this, name); }
void Behaviour::StopRoutine(uint64_t id) { entity_->world().StopRoutine(id); }
void Behaviour::StopAllRoutines() { entity_->world().StopAllRoutines(*this); }

// A rate of -1 marks a single call.
void Behaviour::Invoke(std::string_view op, float delay) { entity_->world().AddInvoke(*this, op, delay, -1); }
void Behaviour::InvokeRepeating(std::string_view op, float delay, float rate) {
    entity_->world().AddInvoke(*this, op, delay, rate);
}
void Behaviour::CancelInvoke() { entity_->world().CancelInvokes(*this, {}); }
void Behaviour::CancelInvoke(std::string_view op) { entity_->world().CancelInvokes(*this, op); }
bool Behaviour::IsInvoking(std::string_view op) const { return entity_->world().HasInvoke(*this, op); }
bool Behaviour::IsInvoking() const { return entity_->world().HasInvoke(*this, {}); }

}  // namespace engine
