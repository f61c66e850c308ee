#pragma once
// The odds engine's whole face, for programs that want all of it. Each
// header answers one question:
//   climb_odds.h   how long one climb from +0 takes (and the free forms)
//   plan_odds.h    how long a plan from where the item stands takes, and
//                  what it costs
//   race.h         which of two plans gets there first
//   cdf_samples.h  the points of the chart of the chance within K presses
//   odds_text.h    the figures in the window's words
// The model and how it is computed are described in climb_odds.h and
// plan_odds.cpp; the internals live in detail/.

#include "engine/odds/cdf_samples.h"
#include "engine/odds/climb_odds.h"
#include "engine/odds/odds_text.h"
#include "engine/odds/plan_odds.h"
#include "engine/odds/race.h"
