#pragma once
// Kept at this path for programs that include it from here.
#include "engine/session/climb_csv.h"
