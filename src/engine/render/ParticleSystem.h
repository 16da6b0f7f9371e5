#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Billboard particles: while playing it emits `emissionRate` particles per second from a cone
// along the object's forward axis (`coneAngle` degrees wide at its side, starting on a disc of
// `coneRadius`), each living `startLifetime` seconds, moving at `startSpeed`, `startSize` wide and
// tinted `startColor` (times the material's colour). Particles live in world space, so moving the
// object leaves them behind; they face each camera and are always drawn in the transparent pass.
// Simulated in scaled time in Update; the same seed gives the same particles. Before each camera
// draws them they are sorted far to near for it.
//
// Stop ends emission (particles alive live out their lifetime); Clear removes them at once. At most
// `maxParticles` live; the buffers are made for that many once, so a steady system allocates
// nothing per frame. Without a material it uses an unlit transparent white one. Each particle is a
// sprite of `texture` (m_Texture), else of the material's main texture, else a built-in soft round
// dot (white, alpha falling smoothly to 0 at the rim), so particles are never flat squares.
class ParticleSystem final : public Renderer {
public:
    static void Describe(TypeBuilder<ParticleSystem>& type);

    void Play();
    void Stop();
    void Clear();
    // Emitting (from Play until Stop).
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Runs the system `seconds` ahead now, as frames would (in steps of at most 1/30 s).
    void Simulate(float seconds);

    // Setters refuse, with an error, values the fields' load checks refuse.
    float emissionRate() const { return m_EmissionRate; }
    void SetEmissionRate(float perSecond);
    float startLifetime() const { return m_StartLifetime; }
    void SetStartLifetime(float seconds);
    float startSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(float speed);
    float startSize() const { return m_StartSize; }
    void SetStartSize(float size);
    Color startColor() const { return m_StartColor; }
    void SetStartColor(const Color& color) { m_StartColor = color; }
    float coneAngle() const { return m_ConeAngle; }
    void SetConeAngle(float degrees);
    float coneRadius() const { return m_ConeRadius; }
    void SetConeRadius(float radius);
    int maxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(int count);
    uint32_t seed() const { return m_Seed; }
    // Restarts the random sequence.
    void SetSeed(uint32_t seed);
    // The particles' sprite; null: the material's texture or the soft dot.
    Texture2D* texture() const { return m_Texture.Get(); }
    void SetTexture(Texture2D* texture) { m_Texture = texture; }
    // The built-in soft round dot, made once and kept for the whole run.
    static Texture2D* SoftCircle();
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // The live particles, in world space, in no promised order.
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return m_particles; }

    void WillRenderForCamera(const Camera& camera) override;
    Mesh* RenderMesh() override;
    bool MeshInWorldSpace() const override { return true; }
    Color DrawColor(const Material& material) const override;
    Texture2D* DrawTexture(const Material& material) const override;
    bool DrawTransparent(const Material&) const override { return true; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Step(float dt);
    void Emit();
    void Reserve();

    float m_EmissionRate = 10.0f;
    float m_StartLifetime = 5.0f;
    float m_StartSpeed = 5.0f;
    float m_StartSize = 1.0f;
    Color m_StartColor = Color::white();
    float m_ConeAngle = 25.0f;
    float m_ConeRadius = 1.0f;
    int m_MaxParticles = 1000;
    uint32_t m_Seed = 1;
    bool m_PlayOnAwake = true;
    Ref<Texture2D> m_Texture;

    bool m_playing = false;
    float m_emitDebt = 0;  // particles owed to the emission rate, carried between frames
    Random::Generator m_random;
    std::vector<Particle> m_particles;
    std::unique_ptr<Mesh> m_mesh;
};

}  // namespace engine
