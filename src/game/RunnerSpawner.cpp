/*
 * Copies the character template under this object in Awake, gives the copy its track and only then
 * switches it on. A missing template, or one without a CharacterPlayer, logs an error and leaves
 * player() null.
 */
#include "game/RunnerSpawner.h"

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "game/CharacterPlayer.h"

void RunnerSpawner::Describe(engine::TypeBuilder<RunnerSpawner>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_template", &RunnerSpawner::m_template);
    type.Field("m_spline", &RunnerSpawner::m_spline);
}

void RunnerSpawner::Awake() {
    const engine::GameObject* model = m_template.Get();
    if (!model || !model->GetComponent<CharacterPlayer>()) {
        engine::Debug::LogError("RunnerSpawner: no character template with a CharacterPlayer is set.");
        return;
    }
    // The template is authored switched off, so the copy wakes only once it knows its track.
    engine::GameObject* runner = engine::Instantiate(model, transform(), false);
    if (!runner) return;
    auto* player = runner->GetComponent<CharacterPlayer>();
    player->m_spline = m_spline;
    // Stored before activation, so code that runs as the runner wakes already gets it from
    // player().
    m_player = player;
    runner->SetActive(true);
}
