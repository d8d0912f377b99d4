#include "monetisation/monetisation_registration.hpp"

#include "engine/scene/component_registry.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/share_manager.hpp"

void registerMonetisationComponents(engine::ComponentRegistry& registry) {
  registry.add<AdController>("AdController");
  registry.add<RemoteConfigHandler>("RemoteConfigHandler");
}
