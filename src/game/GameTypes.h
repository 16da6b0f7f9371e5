#pragma once

// Makes every component and data-asset class of the game and the framework known to content.
// Safe to call more than once.
void RegisterGameTypes();
