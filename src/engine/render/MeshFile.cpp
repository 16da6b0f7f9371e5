#include "engine/render/MeshFile.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/content/Resources.h"

namespace engine {

namespace {
using json = nlohmann::json;

bool ReadFloats(const json& item, float* out, size_t count) {
    if (!item.is_array() || item.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!item[i].is_number()) return false;
        out[i] = item[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

bool ReadVec3List(const json& list, std::vector<Vector3>& out, const std::string& where, std::string& error) {
    if (!list.is_array()) {
        error = fmt::format("{}: expected a list of [x, y, z]", where);
        return false;
    }
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        float v[3];
        if (!ReadFloats(list[i], v, 3)) {
            error = fmt::format("{}[{}]: expected [x, y, z] of finite numbers", where, i);
            return false;
        }
        out[i] = {v[0], v[1], v[2]};
    }
    return true;
}

bool OnlyKeys(const json& object, std::initializer_list<const char*> keys, const std::string& where,
              std::string& error) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) {
            error = fmt::format("{}: unknown key \"{}\"", where, key);
            return false;
        }
    }
    return true;
}
}  // namespace

std::unique_ptr<Mesh> MeshFile::Read(const std::string& text, const std::string& origin, std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = fmt::format("{}: not valid JSON", origin);
        return nullptr;
    }
    if (!doc.is_object()) {
        error = fmt::format("{}: a mesh file is a JSON object", origin);
        return nullptr;
    }
    if (!OnlyKeys(doc, {"vertices", "normals", "uv", "triangles", "blendShapes"}, origin, error))
        return nullptr;
    auto mesh = std::make_unique<Mesh>();
    if (!doc.contains("vertices") || !doc.contains("triangles")) {
        error = fmt::format("{}: \"vertices\" and \"triangles\" are required", origin);
        return nullptr;
    }
    if (!ReadVec3List(doc["vertices"], mesh->vertices, origin + ": vertices", error)) return nullptr;
    if (doc.contains("normals") && !ReadVec3List(doc["normals"], mesh->normals, origin + ": normals", error))
        return nullptr;
    if (doc.contains("uv")) {
        const json& list = doc["uv"];
        if (!list.is_array()) {
            error = fmt::format("{}: uv: expected a list of [u, v]", origin);
            return nullptr;
        }
        mesh->uv.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            float v[2];
            if (!ReadFloats(list[i], v, 2)) {
                error = fmt::format("{}: uv[{}]: expected [u, v] of finite numbers", origin, i);
                return nullptr;
            }
            mesh->uv[i] = {v[0], v[1]};
        }
    }
    const json& tris = doc["triangles"];
    if (!tris.is_array()) {
        error = fmt::format("{}: triangles: expected a list of indices", origin);
        return nullptr;
    }
    mesh->triangles.resize(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        if (!tris[i].is_number_integer() || tris[i].get<int64_t>() < 0 ||
            tris[i].get<int64_t>() > UINT32_MAX) {
            error = fmt::format("{}: triangles[{}]: expected an index (a whole number from 0)", origin, i);
            return nullptr;
        }
        mesh->triangles[i] = static_cast<uint32_t>(tris[i].get<int64_t>());
    }
    if (doc.contains("blendShapes")) {
        const json& shapes = doc["blendShapes"];
        if (!shapes.is_array()) {
            error = fmt::format("{}: blendShapes: expected a list", origin);
            return nullptr;
        }
        if (shapes.size() > MAX_BLEND_SHAPES) {
            error = fmt::format("{}: blendShapes: {} shapes, at most {} are read", origin, shapes.size(),
                                MAX_BLEND_SHAPES);
            return nullptr;
        }
        std::unordered_set<std::string> names;
        for (size_t s = 0; s < shapes.size(); ++s) {
            const std::string where = fmt::format("{}: blendShapes[{}]", origin, s);
            const json& shape = shapes[s];
            if (!shape.is_object()) {
                error = where + ": expected an object";
                return nullptr;
            }
            if (!OnlyKeys(shape, {"name", "deltaVertices", "deltaNormals"}, where, error)) return nullptr;
            Mesh::BlendShape out;
            if (!shape.contains("name") || !shape["name"].is_string() ||
                shape["name"].get<std::string>().empty()) {
                error = where + ": \"name\" must be a non-empty text";
                return nullptr;
            }
            out.name = shape["name"].get<std::string>();
            if (!names.insert(out.name).second) {
                error = fmt::format("{}: the name \"{}\" is used twice", where, out.name);
                return nullptr;
            }
            if (!shape.contains("deltaVertices")) {
                error = where + ": \"deltaVertices\" is required";
                return nullptr;
            }
            if (!ReadVec3List(shape["deltaVertices"], out.deltaVertices, where + ".deltaVertices", error))
                return nullptr;
            if (shape.contains("deltaNormals") &&
                !ReadVec3List(shape["deltaNormals"], out.deltaNormals, where + ".deltaNormals", error))
                return nullptr;
            mesh->blendShapes.push_back(std::move(out));
        }
    }
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    if (mesh->uv.empty()) mesh->uv.assign(mesh->vertices.size(), Vector2());
    std::string why;
    if (!mesh->IsValid(why)) {
        error = fmt::format("{}: {}", origin, why);
        return nullptr;
    }
    mesh->MarkChanged();
    return mesh;
}

std::unique_ptr<Mesh> MeshFile::ReadFile(const std::filesystem::path& file, const std::string& origin,
                                         std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot be read", origin);
        return nullptr;
    }
    if (size > Resources::MAX_FILE_BYTES) {
        error = fmt::format("{}: larger than {} bytes", origin, Resources::MAX_FILE_BYTES);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = fmt::format("{}: cannot be read", origin);
        return nullptr;
    }
    return Read(text.str(), origin, error);
}

void MeshFile::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader(".mesh.json",
                              [](const std::filesystem::path& file, const std::string& display) {
                                  std::string error;
                                  std::unique_ptr<Mesh> mesh = ReadFile(file, display, error);
                                  if (!mesh) Debug::LogError(error);
                                  return std::unique_ptr<Object>(mesh.release());
                              });
}

}  // namespace engine
