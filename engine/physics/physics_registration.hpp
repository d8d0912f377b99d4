#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "Rigidbody", "SphereCollider", "CapsuleCollider", "BoxCollider" and "MeshCollider"
/// with their public fields under the same names.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
