#pragma once
// Every action kind in one include.

#include "pf/actions/Action.h"
#include "pf/actions/ActionEase.h"
#include "pf/actions/ActionInstant.h"
#include "pf/actions/ActionInterval.h"
#include "pf/actions/BezierTo.h"
#include "pf/actions/Blink.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/FadeTo.h"
#include "pf/actions/FiniteTimeAction.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/actions/RotateBy.h"
#include "pf/actions/ScaleTo.h"
#include "pf/actions/Sequence.h"
#include "pf/actions/Spawn.h"
