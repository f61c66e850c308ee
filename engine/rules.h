#pragma once
// Rulebooks: a game's rules level by level, and the exact figures of a climb
// under any of them.

#include "engine/rules/rulebook.h"
#include "engine/rules/rules_odds.h"
#include "engine/rules/rules_plan_odds.h"
