/*
 * Builds a flat strip of triangles along a spline and hands it to the MeshFilter on the same
 * object. The setters only store a value and raise m_settingsChanged; Refresh, run on enable and
 * in each LateUpdate, compares that flag, the spline and its version with the last build and calls
 * Build when one differs. Several changes within a frame therefore cost one rebuild. Build refills
 * the same Mesh object each time, and m_hasMesh tells whether its contents stand for a present
 * track.
 */
#include "engine/render/TrackRibbon.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/TrackSpline.h"

namespace engine {

namespace {

// An empty result means the value is accepted. The same check serves the loaded fields and the
// setters, and NaN and infinity fail it too.
std::string Positive(const float& v) {
    return std::isfinite(v) && v > 0.0f ? std::string() : fmt::format("must be above 0, got {}", v);
}

bool Accept(const char* setting, float v) {
    const std::string why = Positive(v);
    if (why.empty()) return true;
    Debug::LogError(fmt::format("TrackRibbon {} not changed: {}.", setting, why));
    return false;
}

}  // namespace

void TrackRibbon::Describe(TypeBuilder<TrackRibbon>& type) {
    type.Base<Behaviour>();
    type.Field("m_Width", &TrackRibbon::m_Width, &Positive);
    type.Field("m_SamplesPerMetre", &TrackRibbon::m_SamplesPerMetre, &Positive);
    type.Field("m_UvMetresPerRepeat", &TrackRibbon::m_UvMetresPerRepeat, &Positive);
}

void TrackRibbon::SetWidth(float v) {
    if (!Accept("width", v)) return;
    m_Width = v;
    m_settingsChanged = true;
}
void TrackRibbon::SetSamplesPerMetre(float v) {
    if (!Accept("samples per metre", v)) return;
    m_SamplesPerMetre = v;
    m_settingsChanged = true;
}
void TrackRibbon::SetUvMetresPerRepeat(float v) {
    if (!Accept("UV metres per repeat", v)) return;
    m_UvMetresPerRepeat = v;
    m_settingsChanged = true;
}

Mesh* TrackRibbon::mesh() const {
    // After the track has vanished m_mesh still holds the old geometry, so the flag decides, not
    // the pointer.
    return m_hasMesh ? m_mesh.get() : nullptr;
}

void TrackRibbon::OnEnable() {
    Refresh();
}

void TrackRibbon::LateUpdate() {
    Refresh();
}

void TrackRibbon::Refresh() {
    const TrackSpline* spline = GetComponent<TrackSpline>();
    if (!spline) {
        if (m_builtSpline)
            Debug::LogWarning("TrackRibbon has no TrackSpline on its object; the track is not remade.");
        // Clearing this makes the warning appear once rather than every frame, and forces a build
        // when a spline comes back.
        m_builtSpline = nullptr;
        return;
    }
    // Both are compared because a different spline could carry the same version number.
    if (!m_settingsChanged && spline == m_builtSpline && spline->version() == m_builtVersion) return;
    Build(*spline);
    m_builtSpline = spline;
    m_builtVersion = spline->version();
    m_settingsChanged = false;
}

void TrackRibbon::Build(const TrackSpline& spline) {
    MeshFilter* filter = GetComponent<MeshFilter>();
    const float length = spline.Length();
    // Empties the filter only if it shows this ribbon's own mesh, so a mesh set by someone else
    // stays.
    auto noTrack = [&] {
        m_hasMesh = false;
        if (filter && m_mesh && filter->sharedMesh() == m_mesh.get()) filter->SetSharedMesh(nullptr);
    };
    // Written as a negation so that a NaN length ends here too.
    if (spline.knots().size() < 2 || !(length > 0)) return noTrack();
    if (!std::isfinite(length)) {
        // Knots so far apart that the length overflows: no section could be placed.
        Debug::LogError(
            fmt::format("TrackRibbon on \"{}\": the track is longer than floats reach; it is not "
                        "drawn.",
                        gameObject()->name));
        return noTrack();
    }
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    if (!m_mesh) {
        m_mesh = std::make_unique<Mesh>();
        m_mesh->name = gameObject()->name + " track";
    }
    const double wanted = std::ceil(static_cast<double>(length) * m_SamplesPerMetre) + 1.0;
    // A length of 10.2 m at 2 samples per metre gives ceil(20.4) + 1 = 22 sections. The clamp must
    // come before the cast, since converting a double outside int's range is undefined.
    const int sections = static_cast<int>(std::clamp(wanted, 2.0, static_cast<double>(MAX_SECTIONS)));
    if (wanted > MAX_SECTIONS)
        Debug::LogWarning(fmt::format("TrackRibbon on \"{}\": {} cross sections asked, {} made.",
                                      gameObject()->name, wanted, MAX_SECTIONS));
    Mesh& m = *m_mesh;
    const auto n = static_cast<size_t>(sections);
    // Section i owns vertices 2i (left) and 2i + 1 (right), and each gap between sections takes
    // two triangles: 22 sections give 44 vertices and 126 indices.
    m.vertices.resize(n * 2);
    m.normals.assign(n * 2, Vector3::up());
    m.uv.resize(n * 2);
    m.triangles.resize((n - 1) * 6);
    const float half = m_Width * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the first section at 0 and the last at exactly 1; n is at least
        // 2, so it never divides by zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Vector3 p = spline.EvaluatePosition(t);
        const Vector3 tangent = spline.EvaluateTangent(t);
        // For a track heading along +z this is +x, the right-hand side. It is always horizontal,
        // so the strip does not bank.
        Vector3 side = Vector3::Cross(Vector3::up(), tangent);
        side = side.sqrMagnitude() > 1e-10f ? side.normalized() : Vector3::right();  // a climb straight up
        m.vertices[i * 2] = p - side * half;
        m.vertices[i * 2 + 1] = p + side * half;
        // Halfway along a 20 m track with 4 m per repeat, v is 2.5.
        const float v = t * length / m_UvMetresPerRepeat;
        m.uv[i * 2] = {0, v};
        m.uv[i * 2 + 1] = {1, v};
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // For i = 1, a is 2 and the triangles are 2, 4, 5 and 2, 5, 3. At MAX_SECTIONS the indices
        // reach 131071, more than 16 bits can hold.
        const auto a = static_cast<uint32_t>(i * 2);
        uint32_t* tri = &m.triangles[i * 6];
        // Clockwise seen from above: left here, left ahead, right ahead; then right ahead, right here.
        tri[0] = a, tri[1] = a + 2, tri[2] = a + 3, tri[3] = a, tri[4] = a + 3, tri[5] = a + 1;
    }
    m.MarkChanged();
    m_hasMesh = true;
    // Needed on each build, even with the same Mesh object, because noTrack may have emptied the
    // filter.
    filter->SetSharedMesh(m_mesh.get());
}

}  // namespace engine
