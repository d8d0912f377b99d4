#pragma once

#include "engine/core/component.hpp"

namespace engine {

class Mesh;

/// Holds the mesh an object draws (and, for the goal nets, deforms).
///
/// `mesh` is shared by every holder of the same path until `ownMesh` gives this holder its own
/// copy, after which writes to it touch this object only.
class MeshFilter : public Component {
 public:
  Mesh* mesh = nullptr;

  /// This holder's own copy of the mesh, made on first use; null without a mesh.
  Mesh* ownMesh();
  bool ownsMesh() const { return owned_ != nullptr && owned_ == mesh; }

  template <class Type>
  static void bind(Type& type) {
    type.field("mesh", &MeshFilter::mesh);
  }

 private:
  Mesh* owned_ = nullptr;
};

}  // namespace engine
