#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class MeshFilter;
class TrackSpline;
template <class T>
class TypeBuilder;

// Makes the runner's track surface: a flat strip `width` wide centred on the TrackSpline of its
// object, `samplesPerMetre` cross sections per metre of track, facing up, into the MeshFilter of
// the same object (added if missing) for a MeshRenderer to draw. U runs 0..1 across (left to right
// looking along the track), V is the distance along the track over `uvMetresPerRepeat`, so a
// texture repeats every that many metres. The mesh is remade when the spline or a setting changes
// (checked once a frame, in LateUpdate, and at once when enabled).
class TrackRibbon final : public Behaviour {
public:
    static void Describe(TypeBuilder<TrackRibbon>& type);

    // At most this many cross sections, however long the track.
    static constexpr int MAX_SECTIONS = 65536;

    float width() const { return m_Width; }
    // Setters refuse, with an error, values the load checks refuse (not finite, not above 0).
    void SetWidth(float width);
    float samplesPerMetre() const { return m_SamplesPerMetre; }
    void SetSamplesPerMetre(float samples);
    float uvMetresPerRepeat() const { return m_UvMetresPerRepeat; }
    void SetUvMetresPerRepeat(float metres);

    // The generated mesh (null before the first build, or without a spline of two knots).
    Mesh* mesh() const;
    // Remakes the mesh now if the spline or a setting changed since the last build.
    void Refresh();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Build(const TrackSpline& spline);

    float m_Width = 3.0f;
    float m_SamplesPerMetre = 2.0f;
    float m_UvMetresPerRepeat = 1.0f;

    std::unique_ptr<Mesh> m_mesh;
    bool m_hasMesh = false;
    uint32_t m_builtVersion = 0;
    const TrackSpline* m_builtSpline = nullptr;
    bool m_settingsChanged = true;
};

}  // namespace engine
