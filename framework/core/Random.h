#pragma once
// The one process-wide pseudo-random generator, with results 0..32767: the
// classic linear congruential sequence state = state * 214013 + 2531011, the
// result being bits 16 to 30 of the state. It is seeded once at start-up with
// the millisecond clock & 0xffff; every draw of the program comes from this
// one sequence (the main thread and the loading thread alike).
// Two draws never sit in the arguments of one call: the order in which a
// call's arguments are evaluated is the compiler's choice, so the same seed
// would play a different game in each compiler's build. Where one call takes
// two draws, they are made in statements of their own, the last argument's
// first: the order in which the game has always drawn them.
#include <cstdint>

void SeedRandom(uint32_t seed);
// The next result, 0..32767.
int RandomNext();

// The next result / 32768: a float in [0, 1).
float Random01();
// 0 when n <= 0 (without drawing); otherwise floor(Random01() * n), in [0, n).
int RandomInt(int n);
// a + Random01() * (b - a).
float RandomFloat(float a, float b);
