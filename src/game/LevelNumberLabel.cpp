/*
 * Fills a text with the player's level each time the component is enabled, so a label shown again
 * picks up a new level. It does not follow changes while it stays enabled.
 */
#include "game/LevelNumberLabel.h"

#include <string>

#include "engine/content/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "gameplay/progress/GameProgressManager.h"

void LevelNumberLabel::Describe(engine::TypeBuilder<LevelNumberLabel>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_text", &LevelNumberLabel::m_text);
    type.Field("m_format", &LevelNumberLabel::m_format);
}

void LevelNumberLabel::OnEnable() {
    engine::Text* text = m_text.Get();
    if (!text) return;
    std::string shown = m_format;
    // The progress counts from 0, so level 0 with "Level {0}" shows "Level 1". Only the first {0}
    // is replaced, and a format without one is shown as it is.
    const std::string number = std::to_string(TSGameplay::GameProgressManager::CurrentLevel() + 1);
    // Plain substitution: the format is authored text, never a format string.
    if (const size_t at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, number);
    text->SetText(std::move(shown));
}
