/*
 * Reads a JSON mesh into a Mesh in one pass. The parser calls MeshReader's handlers, which keep a
 * stack of states for the current place in the format, append each completed element to its array
 * and return false to stop at the first error. Read then calls Finish for the required keys, fills
 * in missing normals and UVs, checks the result with IsValid and calls MarkChanged. Read and the
 * reader share the error string, and a non-empty one means failure. RegisterLoader makes ReadFile
 * the loader for .mesh.json assets.
 */
#include "engine/render/MeshFile.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/content/Resources.h"

namespace engine {

namespace {
using json = nlohmann::json;

// Reads the file as a stream of JSON events straight into the mesh's arrays: a document tree would
// take about twenty times the file's size (a vertex is four tree nodes), the arrays about its size.
// Nesting is fixed by the format, so anything deeper than it is refused where it starts.
class MeshReader final : public nlohmann::json_sax<json> {
public:
    // Keeps references to all three, so they must outlive the reader, and the error has to be
    // empty at the start because Finish takes text in it as a failure.
    MeshReader(Mesh& mesh, const std::string& origin, std::string& error)
        : m_mesh(mesh), m_origin(origin), m_error(error) {}

    bool Finish() {
        if (!m_error.empty()) return false;
        // Only the keys are required: an empty list passes here.
        if (!m_seenTop.count("vertices") || !m_seenTop.count("triangles"))
            return Fail(fmt::format("{}: \"vertices\" and \"triangles\" are required", m_origin));
        return true;
    }
    bool failed() const { return !m_error.empty(); }

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v), v >= 0, v); }
    bool number_unsigned(number_unsigned_t v) override {
        // An index past 32 bits is passed as -1 so that Number refuses it; cast directly,
        // 4294967296 would wrap to vertex 0.
        return Number(static_cast<double>(v), true, v > UINT32_MAX ? int64_t{-1} : static_cast<int64_t>(v));
    }
    // A number written with a fraction or exponent is no index, so 3.0 is refused in the triangles
    // though it is fine as a coordinate.
    bool number_float(number_float_t v, const string_t&) override { return Number(v, false, -1); }
    bool string(string_t& text) override {
        if (Top() == State::Shape && m_key == "name") {
            if (text.empty()) return Fail(Where() + ": \"name\" must be a non-empty text");
            m_shape.name = text;
            m_shapeHasName = true;
            return true;
        }
        return Scalar();
    }
    bool binary(binary_t&) override { return Scalar(); }

    bool start_object(std::size_t) override {
        switch (Top()) {
            case State::Document:
                return Push(State::TopObject);
            case State::Shapes:
                // m_shapeIndex counts the finished shapes, so this stops as the one past the limit
                // opens, before its data is read.
                if (m_shapeIndex >= MeshFile::MAX_BLEND_SHAPES)
                    return Fail(fmt::format("{}: blendShapes: more than {} shapes", m_origin,
                                            MeshFile::MAX_BLEND_SHAPES));
                m_shape = Mesh::BlendShape();
                m_shapeHasName = false;
                m_seenShape.clear();
                return Push(State::Shape);
            default:
                return Scalar();
        }
    }
    bool key(string_t& key) override {
        // Objects are accepted in two places only, so a key that is not at the top belongs to a
        // blend shape.
        if (Top() == State::TopObject) {
            for (const char* k : {"vertices", "normals", "uv", "triangles", "blendShapes"})
                if (key == k) return Seen(m_seenTop, key, m_origin);
            return Fail(fmt::format("{}: unknown key \"{}\"", m_origin, key));
        }
        for (const char* k : {"name", "deltaVertices", "deltaNormals"})
            if (key == k) return Seen(m_seenShape, key, ShapeWhere());
        return Fail(fmt::format("{}: unknown key \"{}\"", ShapeWhere(), key));
    }
    bool end_object() override {
        if (Top() == State::Shape) {
            if (!m_shapeHasName) return Fail(ShapeWhere() + ": \"name\" must be a non-empty text");
            if (!m_seenShape.count("deltaVertices"))
                return Fail(ShapeWhere() + ": \"deltaVertices\" is required");
            // insert gives false for a name already present; of two equal names GetBlendShapeIndex
            // would find only the first.
            if (!m_shapeNames.insert(m_shape.name).second)
                return Fail(fmt::format("{}: the name \"{}\" is used twice", ShapeWhere(), m_shape.name));
            // Leaves m_shape moved from; start_object assigns a fresh one before the next shape is
            // read.
            m_mesh.blendShapes.push_back(std::move(m_shape));
            ++m_shapeIndex;
        }
        m_states.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        switch (Top()) {
            case State::TopObject:
                if (m_key == "vertices" || m_key == "normals") {
                    m_list3 = m_key == "vertices" ? &m_mesh.vertices : &m_mesh.normals;
                    m_listName = m_key;
                    return Push(State::List3);
                }
                if (m_key == "uv") return Push(State::ListUv);
                if (m_key == "triangles") return Push(State::Indices);
                // key() lets only five names through at this level, so what is left is
                // blendShapes.
                return Push(State::Shapes);
            case State::Shape:
                if (m_key == "name") return Scalar();
                // Points into m_shape, which stays in place until end_object moves it into the
                // mesh, after this list has closed.
                m_list3 = m_key == "deltaVertices" ? &m_shape.deltaVertices : &m_shape.deltaNormals;
                m_listName = m_key;
                return Push(State::List3);
            case State::List3:
            case State::ListUv:
                m_count = 0;
                return Push(Top() == State::List3 ? State::Vec3 : State::Vec2);
            default:
                return Scalar();
        }
    }
    bool end_array() override {
        const State state = Top();
        if (state == State::Vec3 || state == State::Vec2) {
            const size_t wanted = state == State::Vec3 ? 3 : 2;
            // Short elements are caught here, long ones in Number. The state is popped only
            // afterwards, as ElementError picks its wording from it.
            if (m_count != wanted) return ElementError();
            if (state == State::Vec3)
                m_list3->push_back({m_numbers[0], m_numbers[1], m_numbers[2]});
            else
                m_mesh.uv.push_back({m_numbers[0], m_numbers[1]});
        }
        m_states.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (m_error.empty()) m_error = fmt::format("{}: not valid JSON", m_origin);
        return false;
    }

private:
    // The places in the format where the parser can be; the deepest stack is Document, TopObject,
    // Shapes, Shape, List3, Vec3.
    enum class State { Document, TopObject, List3, Vec3, ListUv, Vec2, Indices, Shapes, Shape };

    State Top() const { return m_states.back(); }
    bool Push(State state) {
        m_states.push_back(state);
        return true;
    }
    // Keeps the first message and returns false, which ends the parse when a handler passes it on.
    bool Fail(std::string message) {
        if (m_error.empty()) m_error = std::move(message);
        return false;
    }
    bool Seen(std::unordered_set<std::string>& seen, const std::string& key, const std::string& where) {
        // A repeated key would otherwise append its list to the first one's array.
        if (!seen.insert(key).second) return Fail(fmt::format("{}: \"{}\" is given twice", where, key));
        m_key = key;
        return true;
    }
    std::string ShapeWhere() const { return fmt::format("{}: blendShapes[{}]", m_origin, m_shapeIndex); }
    // The list being read, as the messages name it.
    std::string Where() const {
        switch (Top()) {
            case State::Shape:
                return ShapeWhere();
            case State::List3:
            case State::Vec3:
                // rfind at position 0 tests for a prefix: the delta lists belong to a shape, the
                // others to the file.
                return m_listName.rfind("delta", 0) == 0 ? ShapeWhere() + "." + m_listName
                                                         : m_origin + ": " + m_listName;
            case State::ListUv:
            case State::Vec2:
                return m_origin + ": uv";
            case State::Indices:
                return m_origin + ": triangles";
            case State::Shapes:
                return m_origin + ": blendShapes";
            default:
                return m_origin;
        }
    }
    // An element is appended once complete, so the size is the index of the one being read: a bad
    // third vertex is reported as vertices[2].
    size_t ListSize() const {
        const State state = Top();
        if (state == State::List3 || state == State::Vec3) return m_list3->size();
        if (state == State::ListUv || state == State::Vec2) return m_mesh.uv.size();
        return m_mesh.triangles.size();
    }
    bool ElementError() {
        const bool three = Top() == State::List3 || Top() == State::Vec3;
        return Fail(fmt::format("{}[{}]: expected {} of finite numbers", Where(), ListSize(),
                                three ? "[x, y, z]" : "[u, v]"));
    }
    // Anything where the format has no place for it.
    bool Scalar() {
        // Each branch fails; the state and key only choose what the message says was expected.
        // start_object and start_array come here too when they meet a misplaced value.
        switch (Top()) {
            case State::Document:
                return Fail(fmt::format("{}: a mesh file is a JSON object", m_origin));
            case State::TopObject:
                if (m_key == "vertices" || m_key == "normals")
                    return Fail(fmt::format("{}: {}: expected a list of [x, y, z]", m_origin, m_key));
                if (m_key == "uv") return Fail(fmt::format("{}: uv: expected a list of [u, v]", m_origin));
                if (m_key == "triangles")
                    return Fail(fmt::format("{}: triangles: expected a list of indices", m_origin));
                return Fail(fmt::format("{}: blendShapes: expected a list", m_origin));
            case State::Shape:
                if (m_key == "name") return Fail(ShapeWhere() + ": \"name\" must be a non-empty text");
                return Fail(fmt::format("{}.{}: expected a list of [x, y, z]", ShapeWhere(), m_key));
            case State::Shapes:
                return Fail(ShapeWhere() + ": expected an object");
            case State::Indices:
                return Fail(
                    fmt::format("{}[{}]: expected an index (a whole number from 0)", Where(), ListSize()));
            default:
                return ElementError();
        }
    }
    bool Number(double value, bool whole, int64_t index) {
        const State state = Top();
        if (state == State::Indices) {
            if (!whole || index < 0) return Scalar();
            m_mesh.triangles.push_back(static_cast<uint32_t>(index));
            return true;
        }
        if (state != State::Vec3 && state != State::Vec2) return Scalar();
        const auto f = static_cast<float>(value);
        // The count is tested before m_numbers is written, so a fourth coordinate does not land
        // past the array. Finiteness is tested after narrowing: 1e300 is a finite double but too
        // large for a float.
        if (m_count >= (state == State::Vec3 ? 3u : 2u) || !std::isfinite(f)) return ElementError();
        m_numbers[m_count++] = f;
        return true;
    }

    Mesh& m_mesh;
    const std::string& m_origin;
    std::string& m_error;
    // Document stays at the bottom, since pops match pushes, so Top() has an entry to read.
    std::vector<State> m_states{State::Document};
    std::string m_key;  // the member whose value is being read
    std::unordered_set<std::string> m_seenTop, m_seenShape, m_shapeNames;
    // Where end_array puts finished triples; set when a list of them opens.
    std::vector<Vector3>* m_list3 = nullptr;
    std::string m_listName;
    float m_numbers[3] = {};
    size_t m_count = 0;
    Mesh::BlendShape m_shape;
    bool m_shapeHasName = false;
    size_t m_shapeIndex = 0;
};
}  // namespace

std::unique_ptr<Mesh> MeshFile::Read(const std::string& text, const std::string& origin, std::string& error) {
    auto mesh = std::make_unique<Mesh>();
    error.clear();
    MeshReader reader(*mesh, origin, error);
    const bool parsed = json::sax_parse(text, &reader);
    if (!parsed || !reader.Finish()) {
        // Covers a parse that stops without a message.
        if (error.empty()) error = fmt::format("{}: not valid JSON", origin);
        return nullptr;
    }
    // An empty list counts as missing. Filling in comes before IsValid, so the computed arrays are
    // checked with the rest.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    if (mesh->uv.empty()) mesh->uv.assign(mesh->vertices.size(), Vector2());
    std::string why;
    if (!mesh->IsValid(why)) {
        error = fmt::format("{}: {}", origin, why);
        return nullptr;
    }
    // Comes last, so the bounds are taken from data that passed the checks.
    mesh->MarkChanged();
    return mesh;
}

std::unique_ptr<Mesh> MeshFile::ReadFile(const std::filesystem::path& file, const std::string& origin,
                                         std::string& error) {
    std::string text;
    if (!Resources::ReadAssetFile(file, origin, text, error)) return nullptr;
    return Read(text, origin, error);
}

void MeshFile::RegisterLoader() {
    static bool registered = false;
    // Later calls do nothing, so the loader is registered once.
    if (registered) return;
    registered = true;
    Resources::RegisterLoader(".mesh.json",
                              [](const std::filesystem::path& file, const std::string& display) {
                                  std::string error;
                                  std::unique_ptr<Mesh> mesh = ReadFile(file, display, error);
                                  if (!mesh) Debug::LogError(error);
                                  // After a failed read this wraps a null pointer, with the reason
                                  // already logged.
                                  return std::unique_ptr<Object>(mesh.release());
                              });
}

}  // namespace engine
