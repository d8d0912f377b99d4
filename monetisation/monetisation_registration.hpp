#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the monetisation components that scene files may hold (the ad facade and the
/// remote switch holder), with their fields and the operations buttons may call.
void registerMonetisationComponents(engine::ComponentRegistry& registry);
