/*
 * Loads a glTF model through tinygltf and hands out its accessors as plain vectors. fromFile()
 * installs the callbacks for images and file access, parses the file and passes the model to the
 * constructor, which records each node's parent and refuses a hierarchy that is not a set of
 * trees. readFloats() and readUints() then go through read(), which checks every index, offset and
 * size against the model before touching buffer bytes. Problems found in the model's contents end
 * in fail(), which throws a ResourceError naming the file and the field.
 */
#include "engine/resources/gltf_document.hpp"

#include <algorithm>
#include <cstring>

#include "engine/resources/resource_error.hpp"

namespace engine {

namespace {

// Images stay undecoded; their bytes are not needed for geometry, skins or animation.
bool keepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*) {
  // True tells the loader that the image was dealt with; false would make the whole load fail.
  return true;
}

// A model's buffers and images are read only from inside the asset folder: a uri such as
// "../../../etc/passwd" or an absolute path elsewhere is refused, not read.
bool readInsideModelFolder(std::vector<unsigned char>* out, std::string* err,
                           const std::string& path, void* folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are resolved the same way, links and ".." included, so that they can be compared.
  // The weak form also accepts a target that does not exist.
  const fs::path root = fs::weakly_canonical(*static_cast<const fs::path*>(folder), ec);
  const fs::path target = fs::weakly_canonical(fs::path(path), ec);
  // Compares whole path components, not characters. For the root /a/models, the target
  // /a/models/x.bin uses up the root and has a part left, so it passes; /a/models2/x.bin differs
  // at the second name and is refused. A target equal to the root is refused too, as nothing is
  // left of it.
  const auto [rootEnd, targetAt] =
      std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  if (ec || rootEnd != root.end() || targetAt == target.end()) {
    if (err != nullptr) *err += "File outside the asset folder refused: " + path + "\n";
    return false;
  }
  // Opens the resolved path that was just compared, not the path as it was written.
  return tinygltf::ReadWholeFile(out, err, target.string(), nullptr);
}

// An accessor without a buffer view is all zeros until sparse values fill it in; no model of the
// game comes near this many elements.
constexpr size_t kMaxElementsWithoutData = size_t{1} << 24;

// Gives the size in bytes; 0 marks a type that is not supported, which read() turns into an error.
size_t componentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

bool isUnsigned(int componentType) {
  return componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
         componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
         componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// Copies the bytes because an offset from the file need not be aligned for S, and reading through
// a cast pointer would then be undefined.
template <class S>
S fetch(const unsigned char* p) {
  S v;
  std::memcpy(&v, p, sizeof(S));
  return v;
}

// Returns a double because it holds every 32-bit integer exactly, so large indices survive the
// trip through this common type.
double readComponent(const unsigned char* p, int componentType, bool normalised) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const double v = fetch<int8_t>(p);
      // Signed bytes reach -128, and -128 / 127 is about -1.008, hence the clamp to -1. The 16-bit
      // case below has the same odd value at -32768.
      return normalised ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
      const double v = fetch<uint8_t>(p);
      return normalised ? v / 255.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      const double v = fetch<int16_t>(p);
      return normalised ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      const double v = fetch<uint16_t>(p);
      return normalised ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return fetch<uint32_t>(p);
    // Only floats get here from read(), which has already turned away types whose componentSize()
    // is 0.
    default:
      return fetch<float>(p);
  }
}

}  // namespace

// parents_ takes its size from the member model_, since the parameter of nearly the same name has
// been moved from by then. An entry of -1 means that the node has no parent.
GltfDocument::GltfDocument(std::filesystem::path file, tinygltf::Model model)
    : file_(std::move(file)), model_(std::move(model)), parents_(model_.nodes.size(), -1) {
  name_ = file_.stem().string();
  for (size_t n = 0; n < model_.nodes.size(); ++n) {
    const std::string field = "nodes[" + std::to_string(n) + "].children";
    for (int child : model_.nodes[n].children) {
      if (child < 0 || static_cast<size_t>(child) >= model_.nodes.size()) {
        fail(field, "names node " + std::to_string(child) + ", which does not exist");
      }
      int& parent = parents_[static_cast<size_t>(child)];
      // Also catches a child listed twice by the same node, since the first mention has already
      // set its parent.
      if (parent >= 0) {
        fail(field, "names node " + std::to_string(child) + ", which is already a child of node " +
                        std::to_string(parent));
      }
      parent = static_cast<int>(n);
    }
  }
  // With one parent each, a walk up either reaches a root or comes back to a node on its own way.
  enum : char { kUnseen, kOnWay, kSound };
  // kOnWay marks nodes of the current walk, kSound those known to lead up to a root.
  std::vector<char> seen(model_.nodes.size(), kUnseen);
  std::vector<int> way;
  for (size_t n = 0; n < model_.nodes.size(); ++n) {
    way.clear();
    // Stops above a root, where the parent is -1, or at a node already found sound, so no node is
    // walked twice. If nodes 1 and 2 are each other's parent, the walk from 1 marks 1, then 2, and
    // comes back to 1 while it is still kOnWay.
    for (int up = static_cast<int>(n); up >= 0 && seen[static_cast<size_t>(up)] != kSound;
         up = parents_[static_cast<size_t>(up)]) {
      if (seen[static_cast<size_t>(up)] == kOnWay) {
        fail("nodes[" + std::to_string(up) + "].children",
             "the node hierarchy runs in a circle through node " + std::to_string(up));
      }
      seen[static_cast<size_t>(up)] = kOnWay;
      way.push_back(up);
    }
    // Without this step the next walk to meet one of these nodes would take it for a circle.
    for (int w : way) seen[static_cast<size_t>(w)] = kSound;
  }
}

std::unique_ptr<GltfDocument> GltfDocument::fromFile(const std::filesystem::path& file,
                                                     const std::filesystem::path& root) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&keepImageUndecoded, nullptr);
  // A given root wins, then the file's own folder; a bare file name has no parent path and falls
  // back to the current folder.
  std::filesystem::path folder = !root.empty()            ? root
                                 : file.has_parent_path() ? file.parent_path()
                                                          : std::filesystem::path(".");
  // The callback receives a pointer to folder, so folder must live until loading is done.
  loader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath, &readInsideModelFolder,
                         &tinygltf::WriteWholeFile, &folder});
  tinygltf::Model model;
  std::string err;
  std::string warn;
  // Only the exact extension ".glb" picks the binary reader; any other file is parsed as JSON
  // text.
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
  if (!ok) {
    // Drops the final line break so that the text fits inside the parentheses below.
    if (!err.empty() && err.back() == '\n') err.pop_back();
    throw ResourceError(
        file, "",
        "not a readable glTF 2.0 model (" + (err.empty() ? std::string("no details") : err) + ")");
  }
  return std::unique_ptr<GltfDocument>(new GltfDocument(file, std::move(model)));
}

// Never returns. The checks in this class rely on that and use the value they tested straight
// afterwards.
void GltfDocument::fail(const std::string& field, const std::string& message) const {
  throw ResourceError(file_, field, message);
}

std::string GltfDocument::nodeName(int node) const {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and ends
  // the same way.
  const auto& n = model_.nodes.at(static_cast<size_t>(node));
  // An unnamed node 7 is called "node7".
  return n.name.empty() ? "node" + std::to_string(node) : n.name;
}

// Copies one accessor into a flat vector, element after element, with components values each. It
// checks the accessor's shape and type, reads the dense data if there is a buffer view, and then
// lets sparse entries overwrite single elements. With wantFloat any supported component type is
// converted; without it only unsigned integers pass.
template <class T>
std::vector<T> GltfDocument::read(int index, const std::string& field, int components,
                                  bool wantFloat) const {
  if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size()) {
    fail(field, "names accessor " + std::to_string(index) + ", which does not exist");
  }
  const std::string where = "accessors[" + std::to_string(index) + "]";
  const auto& acc = model_.accessors[static_cast<size_t>(index)];
  const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
  if (have != components) {
    fail(field, where + " has " + std::to_string(have) + " components per element, " +
                    std::to_string(components) + " expected");
  }
  const size_t csize = componentSize(acc.componentType);
  if (csize == 0) fail(where, "unsupported component type " + std::to_string(acc.componentType));
  if (!wantFloat && acc.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
    fail(field, where + " holds floats, integers expected");
  // Indices and joints count things: a negative one names nothing.
  if (!wantFloat && !isUnsigned(acc.componentType))
    fail(field, where + " holds signed integers, unsigned ones expected");
  const size_t n = static_cast<size_t>(components);
  const size_t elementSize = csize * n;

  // Every size and offset below comes from the file: each sum and product is checked before use.
  auto readView = [&](int viewIndex, size_t offset, size_t count, size_t stride,
                      size_t elementBytes, const std::string& what) -> const unsigned char* {
    if (viewIndex < 0 || static_cast<size_t>(viewIndex) >= model_.bufferViews.size()) {
      fail(what, "names buffer view " + std::to_string(viewIndex) + ", which does not exist");
    }
    const auto& view = model_.bufferViews[static_cast<size_t>(viewIndex)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size()) {
      fail("bufferViews[" + std::to_string(viewIndex) + "]", "names a buffer that does not exist");
    }
    const auto& buffer = model_.buffers[static_cast<size_t>(view.buffer)];
    size_t viewEnd = 0;
    // A plain sum could wrap round to a small number and pass the comparison with the buffer's
    // size.
    if (__builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) ||
        viewEnd > buffer.data.size()) {
      fail(what,
           "buffer view " + std::to_string(viewIndex) + " reaches past the end of its buffer");
    }
    // The last element needs only its own bytes, not a full stride. Three elements of 12 bytes
    // with stride 16 and offset 4 need 2 * 16 + 4 + 12 = 48 bytes. With a count of zero nothing is
    // needed.
    size_t needed = 0;
    if (count != 0 && (__builtin_mul_overflow(count - 1, stride, &needed) ||
                       __builtin_add_overflow(needed, offset, &needed) ||
                       __builtin_add_overflow(needed, elementBytes, &needed))) {
      fail(what, "reaches past the end of its buffer (count " + std::to_string(count) + ")");
    }
    if (needed > view.byteLength) fail(what, "reaches past the end of its buffer");
    return buffer.data.data() + view.byteOffset + offset;
  };

  const unsigned char* base = nullptr;
  size_t stride = elementSize;
  if (acc.bufferView >= 0) {
    // readView() makes the same check, but the stride has to be taken from the view before it can
    // be called.
    if (static_cast<size_t>(acc.bufferView) >= model_.bufferViews.size()) {
      fail(where, "names buffer view " + std::to_string(acc.bufferView) + ", which does not exist");
    }
    const auto& view = model_.bufferViews[static_cast<size_t>(acc.bufferView)];
    // A stride of 0 means tightly packed elements; another value lets several attributes share a
    // view, such as 12-byte positions 32 bytes apart.
    if (view.byteStride != 0) stride = view.byteStride;
    base = readView(acc.bufferView, acc.byteOffset, acc.count, stride, elementSize, where);
  } else if (acc.count > kMaxElementsWithoutData) {
    // Only sparse values, over zeros: the count alone decides the size, so it is bounded.
    fail(where, "count " + std::to_string(acc.count) +
                    " without a buffer view is more than a model holds");
  }
  size_t total = 0;
  if (__builtin_mul_overflow(acc.count, n, &total))
    fail(where, "count " + std::to_string(acc.count) + " is too large");
  // The zeros are the values of an accessor without a buffer view, wherever no sparse entry
  // replaces them.
  std::vector<T> out(total, T{});

  if (base != nullptr) {
    for (size_t e = 0; e < acc.count; ++e) {
      for (size_t c = 0; c < n; ++c) {
        // With stride 16 and 4-byte components, component 1 of element 2 lies at byte 2 * 16 + 4 =
        // 36 from base.
        out[e * n + c] = static_cast<T>(
            readComponent(base + e * stride + c * csize, acc.componentType, acc.normalized));
      }
    }
  }
  if (acc.sparse.isSparse) {
    const auto& sp = acc.sparse;
    // A negative count is treated as no entries at all.
    const size_t count = static_cast<size_t>(std::max(sp.count, 0));
    const size_t isize = componentSize(sp.indices.componentType);
    if (isize == 0 || !isUnsigned(sp.indices.componentType)) {
      fail(where + ".sparse.indices", "unsupported component type");
    }
    const unsigned char* idx =
        readView(sp.indices.bufferView, static_cast<size_t>(sp.indices.byteOffset), count, isize,
                 isize, where + ".sparse.indices");
    // Replacement values have the accessor's own component type and lie packed, whatever stride
    // the dense data uses.
    const unsigned char* val =
        readView(sp.values.bufferView, static_cast<size_t>(sp.values.byteOffset), count,
                 elementSize, elementSize, where + ".sparse.values");
    for (size_t s = 0; s < count; ++s) {
      const auto e =
          static_cast<size_t>(readComponent(idx + s * isize, sp.indices.componentType, false));
      // The index comes from the file and picks where out is written, so it is checked for each
      // entry. If an index appears twice, the later entry wins.
      if (e >= acc.count)
        fail(where + ".sparse.indices", "index " + std::to_string(e) + " past the accessor's end");
      for (size_t c = 0; c < n; ++c) {
        out[e * n + c] = static_cast<T>(
            readComponent(val + s * elementSize + c * csize, acc.componentType, acc.normalized));
      }
    }
  }
  return out;
}

std::vector<float> GltfDocument::readFloats(int index, const std::string& field,
                                            int components) const {
  return read<float>(index, field, components, true);
}

// Float and signed accessors are refused here, while 8-bit and 16-bit unsigned ones are widened to
// 32 bits.
std::vector<uint32_t> GltfDocument::readUints(int index, const std::string& field,
                                              int components) const {
  return read<uint32_t>(index, field, components, false);
}

}  // namespace engine
