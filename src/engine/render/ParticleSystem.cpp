#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/camera/Camera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr int MAX_PARTICLES_LIMIT = 100000;

bool FiniteVector(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string NonNegative(const float& v) {
    return std::isfinite(v) && v >= 0.0f ? std::string() : fmt::format("must be 0 or more, got {}", v);
}
std::string Positive(const float& v) {
    return std::isfinite(v) && v > 0.0f ? std::string() : fmt::format("must be above 0, got {}", v);
}
std::string Finite(const float& v) {
    return std::isfinite(v) ? std::string() : fmt::format("must be a finite number, got {}", v);
}
std::string ConeAngle(const float& v) {
    return std::isfinite(v) && v >= 0.0f && v <= 90.0f ? std::string()
                                                       : fmt::format("must be 0 to 90 degrees, got {}", v);
}
std::string MaxParticles(const int& v) {
    return v >= 1 && v <= MAX_PARTICLES_LIMIT
               ? std::string()
               : fmt::format("must be 1 to {}, got {}", MAX_PARTICLES_LIMIT, v);
}

// Applies `value` when `check` passes, else says why with the setting's name.
template <class V>
bool Accept(const char* setting, const V& value, std::string (*check)(const V&)) {
    const std::string why = check(value);
    if (why.empty()) return true;
    Debug::LogError(fmt::format("ParticleSystem {} not changed: {}.", setting, why));
    return false;
}

}  // namespace

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
    type.Base<Renderer>();
    type.Field("m_EmissionRate", &ParticleSystem::m_EmissionRate, &NonNegative);
    type.Field("m_StartLifetime", &ParticleSystem::m_StartLifetime, &Positive);
    type.Field("m_StartSpeed", &ParticleSystem::m_StartSpeed, &Finite);
    type.Field("m_StartSize", &ParticleSystem::m_StartSize, &NonNegative);
    type.Field("m_StartColor", &ParticleSystem::m_StartColor);
    type.Field("m_ConeAngle", &ParticleSystem::m_ConeAngle, &ConeAngle);
    type.Field("m_ConeRadius", &ParticleSystem::m_ConeRadius, &NonNegative);
    type.Field("m_MaxParticles", &ParticleSystem::m_MaxParticles, &MaxParticles);
    type.Field("m_Seed", &ParticleSystem::m_Seed);
    type.Field("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake);
    type.Field("m_Texture", &ParticleSystem::m_Texture);
}

Texture2D* ParticleSystem::SoftCircle() {
    // Never destroyed: systems may draw with it until the very end.
    static Texture2D* texture = [] {
        constexpr int SIDE = 64;
        std::vector<uint8_t> rgba(SIDE * SIDE * 4, 255);
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                // Distance from the centre, 1 at the rim; alpha eases from 1 to 0 with no hard edge.
                const float dx = (static_cast<float>(x) + 0.5f) / (SIDE / 2.0f) - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / (SIDE / 2.0f) - 1.0f;
                const float r2 = std::min(dx * dx + dy * dy, 1.0f);
                const float a = (1.0f - r2) * (1.0f - r2);
                rgba[static_cast<size_t>((y * SIDE + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::lround(a * 255.0f));
            }
        }
        auto* t = new Texture2D(SIDE, SIDE, std::move(rgba));
        t->name = "Default-Particle";
        return t;
    }();
    return texture;
}

Texture2D* ParticleSystem::DrawTexture(const Material& material) const {
    if (Texture2D* t = m_Texture.Get()) return t;
    if (Texture2D* t = material.mainTexture()) return t;
    return SoftCircle();
}

void ParticleSystem::Awake() {
    if (sharedMaterials().empty()) SetSharedMaterial(SpriteRenderer::DefaultMaterial());
    m_random.InitState(m_Seed);
    if (m_PlayOnAwake) Play();
}

void ParticleSystem::Reserve() {
    const auto n = static_cast<size_t>(m_MaxParticles);
    if (m_particles.capacity() < n) m_particles.reserve(n);
    if (!m_mesh) {
        m_mesh = std::make_unique<Mesh>();
        m_mesh->name = "Particles";
    }
    if (m_mesh->vertices.capacity() < n * 4) {
        m_mesh->vertices.reserve(n * 4);
        m_mesh->normals.reserve(n * 4);
        m_mesh->uv.reserve(n * 4);
        m_mesh->triangles.reserve(n * 6);
    }
}

void ParticleSystem::Play() {
    Reserve();
    if (!m_playing) m_emitDebt = 0;
    m_playing = true;
}

void ParticleSystem::Stop() {
    m_playing = false;
}

void ParticleSystem::Clear() {
    m_particles.clear();
    m_emitDebt = 0;
}

void ParticleSystem::SetSeed(uint32_t seed) {
    m_Seed = seed;
    m_random.InitState(seed);
}

void ParticleSystem::SetEmissionRate(float v) {
    if (Accept("emission rate", v, &NonNegative)) m_EmissionRate = v;
}
void ParticleSystem::SetStartLifetime(float v) {
    if (Accept("start lifetime", v, &Positive)) m_StartLifetime = v;
}
void ParticleSystem::SetStartSpeed(float v) {
    if (Accept("start speed", v, &Finite)) m_StartSpeed = v;
}
void ParticleSystem::SetStartSize(float v) {
    if (Accept("start size", v, &NonNegative)) m_StartSize = v;
}
void ParticleSystem::SetConeAngle(float v) {
    if (Accept("cone angle", v, &ConeAngle)) m_ConeAngle = v;
}
void ParticleSystem::SetConeRadius(float v) {
    if (Accept("cone radius", v, &NonNegative)) m_ConeRadius = v;
}
void ParticleSystem::SetMaxParticles(int v) {
    if (!Accept("max particles", v, &MaxParticles)) return;
    m_MaxParticles = v;
    if (m_particles.size() > static_cast<size_t>(v)) m_particles.resize(static_cast<size_t>(v));
    if (m_playing) Reserve();
}

void ParticleSystem::Update() {
    Step(Time::deltaTime());
}

void ParticleSystem::Simulate(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    constexpr double STEP = 1.0 / 30.0;
    constexpr double MAX_STEPS = 3600;
    double left = seconds;
    if (left / STEP > MAX_STEPS) {
        // Every particle alive at the end was born within its lifetime of it, so earlier time only
        // made particles that are gone: it is skipped, and a far jump ahead stays bounded.
        const double span = static_cast<double>(m_StartLifetime) + STEP;
        if (left > span) {
            m_particles.clear();
            m_emitDebt = 0;
            left = span;
        }
    }
    if (left / STEP <= MAX_STEPS) {
        // Counted in double: a float clock far ahead stops moving when 1/30 is taken off it.
        while (left > 0) {
            const double dt = std::min(left, STEP);
            Step(static_cast<float>(dt));
            left -= dt;
        }
        return;
    }
    // A lifetime too long to step through at 1/30 s: as many steps, each longer.
    const auto dt = static_cast<float>(left / MAX_STEPS);
    for (int i = 0; i < static_cast<int>(MAX_STEPS); ++i) Step(dt);
}

void ParticleSystem::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Age and move; the dead are swapped out (order is not kept, nothing moves in memory). One that
    // flew past the float range is dead too: it could be neither sorted nor drawn.
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        p.position += p.velocity * dt;
        if (p.age >= m_StartLifetime || !FiniteVector(p.position)) {
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        ++i;
    }
    if (!m_playing) return;
    m_emitDebt += m_EmissionRate * dt;
    // A hair under 1 still counts: summed frame steps (10 x 1/10 s) fall just short of whole numbers.
    const double owed = std::floor(static_cast<double>(m_emitDebt) + 1e-4);
    if (!(owed >= 1.0)) return;
    // Paid at once, so a flood costs at most the room left; what does not fit is not owed later.
    m_emitDebt = std::isfinite(owed) ? static_cast<float>(static_cast<double>(m_emitDebt) - owed) : 0.0f;
    const auto limit = static_cast<size_t>(m_MaxParticles);
    const size_t room = limit - std::min(m_particles.size(), limit);
    const size_t emit = owed >= static_cast<double>(room) ? room : static_cast<size_t>(owed);
    for (size_t i = 0; i < emit; ++i) Emit();
}

void ParticleSystem::Emit() {
    // A point on the cone's base disc, and a direction leaning out by up to the cone's angle in the
    // same direction as that point lies from the centre.
    const float angle = m_random.value() * 2.0f * Mathf::PI;
    const float r = std::sqrt(m_random.value());
    const float ca = std::cos(angle), sa = std::sin(angle);
    const float lean = r * m_ConeAngle * Mathf::Deg2Rad;
    const Vector3 local{ca * r * m_ConeRadius, sa * r * m_ConeRadius, 0.0f};
    const Vector3 direction{ca * std::sin(lean), sa * std::sin(lean), std::cos(lean)};
    Transform* t = transform();
    Particle p;
    p.position = t->TransformPoint(local);
    p.velocity = (t->rotation() * direction) * m_StartSpeed;
    m_particles.push_back(p);
}

void ParticleSystem::WillRenderForCamera(const Camera& camera) {
    const size_t n = m_particles.size();
    if (n == 0) return;
    if (!m_mesh) Reserve();
    Mesh& m = *m_mesh;
    // Always room for every particle the system may hold, so the GPU buffers keep their size
    // (refilled, never made anew); unused quads collapse onto a live particle and draw nothing.
    const auto slots = static_cast<size_t>(m_MaxParticles);
    if (m.vertices.size() != slots * 4) {
        m.vertices.resize(slots * 4);
        m.normals.resize(slots * 4);
        m.uv.resize(slots * 4);
        m.triangles.resize(slots * 6);
        for (size_t i = 0; i < slots; ++i) {
            const auto b = static_cast<uint32_t>(i * 4);
            uint32_t* tri = &m.triangles[i * 6];
            tri[0] = b, tri[1] = b + 1, tri[2] = b + 2, tri[3] = b, tri[4] = b + 2, tri[5] = b + 3;
            Vector2* uv = &m.uv[i * 4];
            uv[0] = {0, 0}, uv[1] = {0, 1}, uv[2] = {1, 1}, uv[3] = {1, 0};
        }
    }
    const Transform* ct = camera.transform();
    const Vector3 toCamera = -ct->forward();
    // Far to near for this camera, so blended particles cover each other in the right order
    // (sorted in place: no allocation).
    const Vector3 eye = ct->position(), forward = ct->forward();
    // Far points can overflow the product to NaN, which would break the sort's ordering: NaN counts
    // as nearest.
    auto depth = [&](const Particle& p) {
        const float d = Vector3::Dot(p.position - eye, forward);
        return std::isnan(d) ? -std::numeric_limits<float>::infinity() : d;
    };
    std::sort(m_particles.begin(), m_particles.end(),
              [&](const Particle& a, const Particle& b) { return depth(a) > depth(b); });
    const float h = m_StartSize * 0.5f;
    const Vector3 rr = ct->right() * h, uu = ct->up() * h;
    for (size_t i = 0; i < slots; ++i) {
        Vector3* v = &m.vertices[i * 4];
        if (i < n) {
            const Vector3 c = m_particles[i].position;
            v[0] = c - rr - uu, v[1] = c - rr + uu, v[2] = c + rr + uu, v[3] = c + rr - uu;
            // A quad too big for floats would make the whole mesh undrawable: it collapses instead.
            if (!FiniteVector(v[0]) || !FiniteVector(v[1]) || !FiniteVector(v[2]) || !FiniteVector(v[3]))
                v[0] = v[1] = v[2] = v[3] = c;
        } else {
            v[0] = v[1] = v[2] = v[3] = m_particles[0].position;
        }
        for (size_t k = 0; k < 4; ++k) m.normals[i * 4 + k] = toCamera;
    }
    m.MarkChanged();
}

Mesh* ParticleSystem::RenderMesh() {
    if (m_particles.empty() || !m_mesh || m_mesh->vertices.size() != static_cast<size_t>(m_MaxParticles) * 4)
        return nullptr;
    return m_mesh.get();
}

Color ParticleSystem::DrawColor(const Material& material) const {
    const Color m = material.color();
    return Color(m.r * m_StartColor.r, m.g * m_StartColor.g, m.b * m_StartColor.b, m.a * m_StartColor.a);
}

}  // namespace engine
