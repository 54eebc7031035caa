#pragma once

struct oGenericFadeoutEffect;

// A banner's screen draw: the countdown, shake and fade it shares with the
// world effects, then what a banner of its kind shows. Returns false when the
// banner removed itself.
bool DrawBanner(oGenericFadeoutEffect& e);
