#pragma once
// The shared easing step of the game's pop-up effects: with a = 1.1 the value
// rises quickly to a, then more slowly to 2a - 1 (1.2), where it stays, and
// falls back to 0 the same way when `rising` is false.
void ApproachValue(float& value, float a, bool rising, float dt);
