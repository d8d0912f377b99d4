#pragma once

#include <memory>
#include <vector>

#include "engine/resources/mesh.hpp"
#include "engine/resources/skeleton.hpp"

namespace engine {

class GltfDocument;
class Resources;

/// Every skin of the model, in stored order.
std::vector<std::unique_ptr<Skeleton>> readGltfSkeletons(const GltfDocument& doc);
/// Every mesh of the model, in stored order, each with its triangle primitives merged into one
/// index list (one SubMesh per primitive) and bound to the skin of the first node that shows it.
std::vector<std::unique_ptr<Mesh>> readGltfMeshes(const GltfDocument& doc, Resources& resources);

}  // namespace engine
