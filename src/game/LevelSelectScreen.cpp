/*
 * Describes the screen to content as a plain Screen, with no fields or methods added.
 */
#include "game/LevelSelectScreen.h"

#include "engine/content/TypeBuilder.h"

void LevelSelectScreen::Describe(engine::TypeBuilder<LevelSelectScreen>& type) {
    type.Base<TSCore::UI::Screen>();
}
