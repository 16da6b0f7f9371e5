/*
 * Plays a controller's states on an object tree. Bind resolves the curves of the states into
 * shared channels; each frame Advance moves the state and fade times, Evaluate computes one value
 * per channel, and Apply writes the values to transforms, components and active flags. RunAll does
 * this for the enabled animators in one shared list. Update, the playback calls and the state
 * queries go through EnsureBound first, because the tables hold indices into the controller they
 * were built from. m_values, m_src and m_dst run parallel to m_channels, m_states and m_layers to
 * the controller's layers.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <fmt/format.h>
#include <zlib.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/base/Quaternion.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// The animators the frame runs, in the order they were enabled. Disabling leaves a hole that is
// squeezed out after the walk, so a walk never shifts under itself.
std::vector<Animator*> s_running;
// Number of null entries in s_running; RunAll compacts the list only when there are some.
size_t s_holes = 0;
// Depth of RunAll calls in progress. Only the outermost one may compact, since an inner one would
// move entries under the outer loop's index.
int s_walks = 0;
bool s_hooked = false;

// A name's position here is its field number, used by TransformField, by TransformGroup's channel
// array and by Apply: 0 to 2 position, 3 to 6 rotation, 7 to 9 Euler angles, 10 to 12 scale.
// Reordering the names means changing all of them.
constexpr std::string_view TRANSFORM_FIELDS[13] = {
    "localPosition.x", "localPosition.y", "localPosition.z",    "localRotation.x",    "localRotation.y",
    "localRotation.z", "localRotation.w", "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
    "localScale.x",    "localScale.y",    "localScale.z"};

float TransformField(const Transform& t, int field) {
    const Vector3 p = t.localPosition();
    const Quaternion q = t.localRotation();
    const Vector3 s = t.localScale();
    switch (field) {
        case 0:
            return p.x;
        case 1:
            return p.y;
        case 2:
            return p.z;
        case 3:
            return q.x;
        case 4:
            return q.y;
        case 5:
            return q.z;
        case 6:
            return q.w;
        case 10:
            return s.x;
        case 11:
            return s.y;
        case 12:
            return s.z;
        // Fields 7 to 9, kept apart so the Euler angles are fetched only when one of them is asked
        // for.
        default: {
            const Vector3 e = t.localEulerAngles();
            return field == 7 ? e.x : field == 8 ? e.y : e.z;
        }
    }
}
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Base<Behaviour>();
    type.Field("m_controller", &Animator::m_controller);
    // Given as a getter and setter instead of a plain field, so that a value set this way meets
    // the finite check in SetSpeed.
    type.Property("m_speed", &Animator::speed, &Animator::SetSpeed);
}

int Animator::StringToHash(std::string_view name) {
    // A CRC-32 of the name's bytes. The cast to int makes hashes with the top bit set negative:
    // "123456789" gives 0xCBF43926, which is -873187034. Negative values are therefore ordinary
    // hashes and not error codes.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    return static_cast<int>(static_cast<uint32_t>(crc));
}

void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
    m_controller = controller;
    // Before the first bind there is nothing to replace; EnsureBound builds the tables when they
    // are first needed.
    if (m_bound) Bind();
}

void Animator::SetSpeed(float speed) {
    // Zero and negative speeds are accepted: zero freezes states and fades, negative plays states
    // backwards.
    if (!std::isfinite(speed)) {
        Debug::LogError("Animator.speed must be a finite number");
        return;
    }
    m_speed = speed;
}

int Animator::layerCount() const {
    const AnimatorController* c = m_controller.Get();
    return c ? static_cast<int>(c->layers().size()) : 0;
}

// ---- running every frame

void Animator::RunAll() {
    const float dt = Time::deltaTime();
    ++s_walks;
    // The count is taken once, so an animator enabled during the walk is appended but waits for
    // the next one. Entries are read by index because such an append can reallocate the vector,
    // and one disabled before its turn reads as null.
    for (size_t i = 0, n = s_running.size(); i < n; ++i)
        if (Animator* a = s_running[i]) a->Update(dt);
    --s_walks;
    if (s_walks == 0 && s_holes > 0) {
        size_t out = 0;
        for (Animator* a : s_running)
            if (a) {
                // The stored index must follow the move, as OnDisable finds its entry by it: in
                // [A, null, C], C goes from index 2 to 1.
                a->m_runIndex = static_cast<uint32_t>(out);
                s_running[out++] = a;
            }
        s_running.resize(out);
        s_holes = 0;
    }
}

void Animator::OnEnable() {
    // The hook is shared by all animators, so it is subscribed once and stays; a second
    // subscription would advance each of them twice per frame.
    if (!s_hooked) {
        s_hooked = true;
        Runtime::Hook(FrameHook::Animators).Subscribe(&Animator::RunAll);
    }
    m_runIndex = static_cast<uint32_t>(s_running.size());
    s_running.push_back(this);
    EnsureBound();
    // Enabling again starts over from the default states even when the tables were still valid and
    // no bind took place.
    ResetLayers();
}

void Animator::OnDisable() {
    // The index is UINT32_MAX while not enabled, which fails the range test, so a repeated call
    // does not count a second hole.
    if (m_runIndex < s_running.size() && s_running[m_runIndex] == this) {
        s_running[m_runIndex] = nullptr;
        ++s_holes;
    }
    m_runIndex = UINT32_MAX;
}

// ---- binding

void Animator::EnsureBound() const {
    // A controller that was swapped or destroyed since the tables were built means building again.
    if (!m_bound || m_controller.Handle() != m_boundHandle ||
        (m_boundHandle.index != UINT32_MAX && !m_boundController))
        const_cast<Animator*>(this)->Bind();
}

std::string Animator::Owner() const {
    return gameObject() ? gameObject()->name : name;
}

void Animator::Rebind() {
    Bind();
}

void Animator::Bind() {
    // Set even when there is no controller: the tables are then validly empty, and EnsureBound
    // need not rebuild them until the handle changes.
    m_bound = true;
    m_boundController = m_controller;
    m_boundHandle = m_controller.Handle();
    m_channels.clear();
    m_groups.clear();
    m_states.clear();
    m_layers.clear();
    const AnimatorController* controller = m_boundController.Get();
    if (!controller) return;

    // Curves with the same path, type and property share one channel across states and layers. If
    // Walk and Run both drive "Body" localPosition.y, both write the same slot, which is what lets
    // a fade blend them and a higher layer override a lower one.
    std::map<std::tuple<std::string, std::string, std::string>, uint32_t> known;
    // Maps a transform to its index in m_groups, not to a pointer, because that vector grows
    // during the loop.
    std::map<const Transform*, int> groupOf;
    const std::string owner = Owner();
    for (const AnimatorLayer& layer : controller->layers()) {
        std::vector<StateData>& states = m_states.emplace_back();
        for (const AnimatorState& state : layer.m_states) {
            StateData& data = states.emplace_back();
            data.shortHash = StringToHash(state.m_name);
            // A state can be found by either hash: state "Walk" in layer "Base" answers to "Walk"
            // and to "Base.Walk".
            data.fullHash = StringToHash(layer.m_name + "." + state.m_name);
            const AnimationClip* clip = state.m_clip.Get();
            // The entry stays, without curves, so that indices in m_states keep matching the
            // controller's states.
            if (!clip) continue;
            for (size_t i = 0; i < clip->curves().size(); ++i) {
                const AnimationCurveBinding& b = clip->curves()[i];
                auto key = std::make_tuple(b.path, b.type, b.property);
                auto found = known.find(key);
                if (found != known.end()) {
                    data.curves.push_back({found->second, static_cast<uint32_t>(i)});
                    continue;
                }
                Channel channel;
                Transform* target = b.path.empty() ? transform() : transform()->Find(b.path);
                if (!target) {
                    // Only a warning: the channel is still added below without a target, so the
                    // curve indices hold and later curves with the same binding reuse it without
                    // warning again.
                    Debug::LogWarning(
                        fmt::format("Animator on \"{}\": clip \"{}\" animates \"{}\", which is not below it",
                                    owner, clip->name, b.path));
                } else if (b.type.empty() && b.property == "active") {
                    channel.kind = ChannelKind::Active;
                    channel.object = target->gameObject();
                    // Rest values are read from the live object at bind time. Evaluate falls back
                    // to them wherever no playing state has a curve, so binding in the middle of
                    // an animation takes the pose of that moment as rest.
                    channel.rest = target->gameObject()->activeSelf() ? 1.0f : 0.0f;
                } else if (b.type.empty()) {
                    int field = 0;
                    while (field < 13 && TRANSFORM_FIELDS[field] != b.property) ++field;
                    if (field == 13) continue;  // refused when the clip was made
                    // Emplace leaves an existing entry alone, so the new index counts only if the
                    // transform was not seen before, and the group is then pushed at exactly that
                    // index.
                    auto [g, added] = groupOf.emplace(target, static_cast<int>(m_groups.size()));
                    if (added) {
                        TransformGroup group;
                        group.transform = target;
                        std::fill(std::begin(group.channel), std::end(group.channel), -1);
                        m_groups.push_back(group);
                    }
                    channel.kind = ChannelKind::Transform;
                    channel.field = field;
                    channel.group = g->second;
                    channel.rest = TransformField(*target, field);
                    // This is the index the channel receives when it is pushed below; nothing may
                    // be added to m_channels in between.
                    m_groups[static_cast<size_t>(g->second)].channel[field] =
                        static_cast<int>(m_channels.size());
                } else {
                    const TypeInfo* info = TypeRegistry::Find(b.type);
                    Component* component = nullptr;
                    if (info)
                        for (const auto& c : target->gameObject()->components())
                            if (info->IsInstance(*c)) {
                                component = c.get();
                                break;
                            }
                    // The lookup starts from the found component's own class, so a channel
                    // registered nearer to it wins over one from the class the binding names.
                    const AnimatedProperties::Property* property =
                        component ? AnimatedProperties::FindFor(*component, b.property) : nullptr;
                    if (!property) {
                        Debug::LogWarning(fmt::format(
                            "Animator on \"{}\": clip \"{}\" animates {}.{} on \"{}\", which has none", owner,
                            clip->name, b.type, b.property, target->gameObject()->name));
                    } else {
                        channel.kind = ChannelKind::Component;
                        channel.component = component;
                        channel.property = property;
                        channel.rest = property->get(*component);
                    }
                }
                const uint32_t index = static_cast<uint32_t>(m_channels.size());
                m_channels.push_back(std::move(channel));
                known.emplace(std::move(key), index);
                data.curves.push_back({index, static_cast<uint32_t>(i)});
            }
        }
    }
    // All three buffers get their full size here, which lets Evaluate copy between them each frame
    // without allocating.
    m_values.assign(m_channels.size(), 0.0f);
    m_src = m_values;
    m_dst = m_values;
    m_layers.resize(controller->layers().size());
    ResetLayers();
}

void Animator::ResetLayers() {
    const AnimatorController* controller = m_boundController.Get();
    if (!controller) return;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const AnimatorLayer& layer = controller->layers()[l];
        LayerRun run;
        // When the default state is not found, the negative answer is raised to 0 and the layer
        // starts in its first state.
        if (!layer.m_states.empty()) run.current.state = std::max(0, layer.FindState(layer.m_defaultState));
        m_layers[l] = run;
    }
}

// ---- states

const AnimatorState* Animator::StateOf(int layer, int state) const {
    // Uses the controller the tables were built from, not m_controller, so the indices held in
    // m_layers refer to the right states.
    const AnimatorController* c = m_boundController.Get();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return nullptr;
    const auto& states = c->layers()[static_cast<size_t>(layer)].m_states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<size_t>(state)];
}

double Animator::ClipLength(int layer, int state) const {
    const AnimatorState* s = StateOf(layer, state);
    const AnimationClip* clip = s ? s->m_clip.Get() : nullptr;
    return clip ? clip->length() : 0.0;
}

// Turns a state hash into layer and state indices. Layer -1 searches the layers from 0 upwards and
// takes the first match. Both outputs are written only on success, and callers rely on layer being
// unchanged after a failure. A missing controller or a bad layer is logged here; an unknown state
// is left to the caller, which knows how it was named.
bool Animator::ResolveLayer(int& layer, int stateHash, int& state, const char* what) const {
    if (!m_boundController) {
        Debug::LogWarning(fmt::format("Animator on \"{}\": {} without a controller", Owner(), what));
        return false;
    }
    const int count = static_cast<int>(m_states.size());
    if (layer < -1 || layer >= count) {
        Debug::LogError(
            fmt::format("Animator on \"{}\": {}: no layer {} (it has {})", Owner(), what, layer, count));
        return false;
    }
    // For layer 2 this visits only 2; for -1 it visits 0 to count - 1.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : layer + 1); ++l) {
        const auto& states = m_states[static_cast<size_t>(l)];
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].shortHash == stateHash || states[s].fullHash == stateHash) {
                layer = l;
                state = static_cast<int>(s);
                return true;
            }
    }
    return false;
}

void Animator::StartState(int layer, int state, float normalizedTime) {
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    // Starting a state outright cancels a fade in progress.
    run.fading = false;
    run.next = {};
    const double t = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    // Normalized time counts clip lengths: 0.5 in a 2 second clip starts at 1 second. A state with
    // no clip or a zero-length one starts at 0.
    run.current = {state, t * ClipLength(layer, state)};
}

void Animator::Fade(int layer, int state, float seconds, float normalizedTimeOffset) {
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    // With no usable duration or nothing to fade from, the switch is immediate. This also
    // guarantees that a running fade has a positive, finite duration, which Evaluate divides by.
    if (!(seconds > 0) || !std::isfinite(seconds) || run.current.state < 0) {
        StartState(layer, state, normalizedTimeOffset);
        return;
    }
    // A fade interrupted past its middle carries on from the state it was going to.
    if (run.fading && run.fadeElapsed * 2 >= run.fadeDuration) run.current = run.next;
    const double t = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0;
    run.next = {state, t * ClipLength(layer, state)};
    run.fading = true;
    run.fadeDuration = seconds;
    run.fadeElapsed = 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    EnsureBound();
    if (!ResolveLayer(layer, StringToHash(stateName), state, "Play")) {
        // Warns only about an unknown state. The conditions repeat those ResolveLayer has already
        // logged, so that one mistake is not reported twice.
        if (m_boundController && layer >= -1 && layer < static_cast<int>(m_states.size()))
            Debug::LogWarning(fmt::format("Animator on \"{}\": Play: no state \"{}\"", Owner(), stateName));
        return;
    }
    StartState(layer, state, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int state = -1;
    EnsureBound();
    if (!ResolveLayer(layer, stateHash, state, "Play")) {
        if (m_boundController && layer >= -1 && layer < static_cast<int>(m_states.size()))
            Debug::LogWarning(
                fmt::format("Animator on \"{}\": Play: no state with hash {}", Owner(), stateHash));
        return;
    }
    StartState(layer, state, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int state = -1;
    EnsureBound();
    if (!ResolveLayer(layer, StringToHash(stateName), state, "CrossFade")) {
        if (m_boundController && layer >= -1 && layer < static_cast<int>(m_states.size()))
            Debug::LogWarning(
                fmt::format("Animator on \"{}\": CrossFade: no state \"{}\"", Owner(), stateName));
        return;
    }
    Fade(layer, state, seconds, normalizedTimeOffset);
}

void Animator::CrossFade(int stateHash, float seconds, int layer, float normalizedTimeOffset) {
    int state = -1;
    EnsureBound();
    if (!ResolveLayer(layer, stateHash, state, "CrossFade")) {
        if (m_boundController && layer >= -1 && layer < static_cast<int>(m_states.size()))
            Debug::LogWarning(
                fmt::format("Animator on \"{}\": CrossFade: no state with hash {}", Owner(), stateHash));
        return;
    }
    Fade(layer, state, seconds, normalizedTimeOffset);
}

AnimatorStateInfo Animator::Info(int layer, const Playback& playback) const {
    AnimatorStateInfo info;
    const AnimatorState* state = StateOf(layer, playback.state);
    if (!state) return info;
    const StateData& data = m_states[static_cast<size_t>(layer)][static_cast<size_t>(playback.state)];
    const double length = ClipLength(layer, playback.state);
    info.valid = true;
    info.shortNameHash = data.shortHash;
    info.fullPathHash = data.fullHash;
    info.length = static_cast<float>(length);
    // Held at the float limit: a long-running fast state's double time can pass it.
    constexpr double largest = std::numeric_limits<float>::max();
    // Not wrapped for loops: 5 seconds into a 2 second clip reads 2.5, the whole part being the
    // loops completed. A state without length reports 1, as if finished.
    info.normalizedTime =
        length > 0 ? static_cast<float>(std::clamp(playback.time / length, -largest, largest)) : 1.0f;
    info.speed = state->m_speed;
    info.loop = state->m_loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
        // Asking for layer 0 without a controller is not logged and just gives an invalid info.
        if (layer != 0 || m_controller) Debug::LogError(fmt::format("Animator: no layer {}", layer));
        return {};
    }
    return Info(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRun& run = m_layers[static_cast<size_t>(layer)];
    return run.fading ? Info(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    EnsureBound();
    return layer >= 0 && layer < static_cast<int>(m_layers.size()) &&
           m_layers[static_cast<size_t>(layer)].fading;
}

bool Animator::HasState(int layer, int stateHash) const {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(m_states.size())) return false;
    // Accepts the short or the full hash like ResolveLayer, but logs nothing, so it can be used to
    // probe before Play or CrossFade.
    for (const StateData& s : m_states[static_cast<size_t>(layer)])
        if (s.shortHash == stateHash || s.fullHash == stateHash) return true;
    return false;
}

// ---- advancing and writing

double Animator::SampleTime(int layer, const Playback& playback) const {
    const AnimatorState* state = StateOf(layer, playback.state);
    const double length = ClipLength(layer, playback.state);
    if (!state || length <= 0) return 0;
    if (state->m_loop) {
        // fmod is exact, so times far into a loop still land inside the clip.
        const double wrapped = std::fmod(playback.time, length);
        // fmod keeps the sign of the time, so backward play needs the shift: in a 2 second clip, 5
        // samples at 1, and -0.5 samples at 1.5.
        return wrapped < 0 ? wrapped + length : wrapped;
    }
    // A state that does not loop holds its first or last pose, while its stored time runs on past
    // the end.
    return std::clamp(playback.time, 0.0, length);
}

namespace {
// A state's time only moves by a finite amount to a finite place: a speed that is not a number, or
// one that overflows it, leaves it where it was.
void AdvanceTime(double& time, double by) {
    const double next = time + by;
    if (std::isfinite(next)) time = next;
}
}  // namespace

void Animator::Advance(double dt) {
    if (!std::isfinite(dt)) return;
    // dt already includes the animator's speed; each state's own speed is applied on top.
    for (size_t l = 0; l < m_layers.size(); ++l) {
        LayerRun& run = m_layers[l];
        const int layer = static_cast<int>(l);
        if (const AnimatorState* s = StateOf(layer, run.current.state))
            AdvanceTime(run.current.time, dt * s->m_speed);
        if (!run.fading) continue;
        if (const AnimatorState* s = StateOf(layer, run.next.state))
            AdvanceTime(run.next.time, dt * s->m_speed);
        // The absolute value lets a fade finish during backward play too. State speeds do not
        // affect it, so its length depends only on the animator's speed.
        AdvanceTime(run.fadeElapsed, std::fabs(dt));
        if (run.fadeElapsed >= run.fadeDuration) {
            // The target keeps the time it reached during the fade, so it carries on without a
            // jump.
            run.current = run.next;
            run.next = {};
            run.fading = false;
        }
    }
}

void Animator::Write(std::vector<float>& into, int layer, const Playback& playback) {
    const AnimatorState* state = StateOf(layer, playback.state);
    const AnimationClip* clip = state ? state->m_clip.Get() : nullptr;
    if (!clip) return;
    const float t = static_cast<float>(SampleTime(layer, playback));
    // Writes only the channels this clip has curves for; the others keep what the caller put
    // there, a rest value or a lower layer's result. The bounds test covers a clip that now has
    // fewer curves than when it was bound.
    for (const Curve& c : m_states[static_cast<size_t>(layer)][static_cast<size_t>(playback.state)].curves)
        if (c.index < clip->curves().size()) into[c.channel] = clip->curves()[c.index].curve.Evaluate(t);
}

void Animator::Evaluate() {
    // Starting from rest each frame returns a channel to its bind-time value once no state drives
    // it any more.
    for (size_t c = 0; c < m_channels.size(); ++c) m_values[c] = m_channels[c].rest;
    // Layers run in order, each writing over the results of those below it, so on a shared channel
    // the last layer wins.
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const LayerRun& run = m_layers[l];
        const int layer = static_cast<int>(l);
        if (run.current.state < 0) continue;
        if (!run.fading) {
            Write(m_values, layer, run.current);
            continue;
        }
        // Both sides of the fade start from the values below this layer, so a channel driven by
        // only one of the states blends with them. If it is 1 underneath and the old state holds
        // it at 5, a quarter of the way through gives 4.
        std::copy(m_values.begin(), m_values.end(), m_src.begin());
        std::copy(m_values.begin(), m_values.end(), m_dst.begin());
        Write(m_src, layer, run.current);
        Write(m_dst, layer, run.next);
        const float w = static_cast<float>(std::clamp(run.fadeElapsed / run.fadeDuration, 0.0, 1.0));
        // In double: the difference of two values near the float limit overflows a float.
        for (size_t c = 0; c < m_values.size(); ++c)
            m_values[c] = static_cast<float>(m_src[c] + (static_cast<double>(m_dst[c]) - m_src[c]) * w);
    }
}

bool Animator::Apply() {
    for (const TransformGroup& g : m_groups) {
        Transform* t = g.transform.Get();
        if (!t) continue;
        auto value = [&](int field, float current) {
            // A field without a channel keeps the transform's present value: animating only
            // localPosition.y leaves x and z to whoever else moves the object.
            return g.channel[field] < 0 ? current : m_values[static_cast<size_t>(g.channel[field])];
        };
        if (g.channel[0] >= 0 || g.channel[1] >= 0 || g.channel[2] >= 0) {
            const Vector3 p = t->localPosition();
            t->SetLocalPosition({value(0, p.x), value(1, p.y), value(2, p.z)});
        }
        if (g.channel[3] >= 0 || g.channel[4] >= 0 || g.channel[5] >= 0 || g.channel[6] >= 0) {
            const Quaternion q = t->localRotation();
            // In double: components near the float limit would overflow their squares.
            const double x = value(3, q.x), y = value(4, q.y), z = value(5, q.z), w = value(6, q.w);
            // Curves and fades work on the four components separately, so the result is rarely
            // unit length. Halfway from (0, 0, 0, 1) to (0, 0, 1, 0) is (0, 0, 0.5, 0.5), scaled
            // here to about 0.707 each. A length near zero has no direction and becomes identity.
            const double len = std::sqrt(x * x + y * y + z * z + w * w);
            t->SetLocalRotation(len > 1e-6 && std::isfinite(len)
                                    ? Quaternion(static_cast<float>(x / len), static_cast<float>(y / len),
                                                 static_cast<float>(z / len), static_cast<float>(w / len))
                                    : Quaternion::identity());
        }
        // Comes after the quaternion, so on a transform with both kinds of rotation curve the
        // Euler write is the last one.
        if (g.channel[7] >= 0 || g.channel[8] >= 0 || g.channel[9] >= 0) {
            const Vector3 e = t->localEulerAngles();
            t->SetLocalEulerAngles({value(7, e.x), value(8, e.y), value(9, e.z)});
        }
        if (g.channel[10] >= 0 || g.channel[11] >= 0 || g.channel[12] >= 0) {
            const Vector3 s = t->localScale();
            t->SetLocalScale({value(10, s.x), value(11, s.y), value(12, s.z)});
        }
    }
    // Copied to the stack so that it can still be asked about after this object is gone.
    const ObjectHandle self = Handle();
    for (size_t c = 0; c < m_channels.size(); ++c) {
        const Channel& channel = m_channels[c];
        if (channel.kind == ChannelKind::Component) {
            // A component destroyed since the bind resolves to null and is skipped.
            if (Component* component = channel.component.Get())
                channel.property->set(*component, m_values[c]);
        } else if (channel.kind == ChannelKind::Active) {
            GameObject* object = channel.object.Get();
            // A fade from on to off gives values from 1 down to 0 and switches the object off on
            // reaching 0.5, since exactly 0.5 counts as off.
            const bool on = m_values[c] > 0.5f;
            if (!object || object->activeSelf() == on) continue;
            // Switching objects runs their callbacks, which may destroy this animator.
            object->SetActive(on);
            // Returns at once, because the loop would otherwise go on reading members of a
            // destroyed animator.
            if (!Object::IsAlive(self)) return false;
        }
    }
    return true;
}

void Animator::Update(float deltaTime) {
    EnsureBound();
    // No layers means no controller, or one without any, so there is nothing to play.
    if (m_layers.empty()) return;
    // A delta that is not finite skips the advance, yet the current pose is still evaluated and
    // written.
    if (std::isfinite(deltaTime)) Advance(static_cast<double>(deltaTime) * m_speed);
    Evaluate();
    // Has to stay last: it may end with this animator destroyed, after which no member may be
    // touched.
    Apply();
}

}  // namespace engine
