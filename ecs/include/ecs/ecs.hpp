#pragma once
// Everything of the entity-component-system layer.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/entity.hpp"
#include "ecs/events.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/label.hpp"
#include "ecs/local.hpp"
#include "ecs/math.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "ecs/system.hpp"
#include "ecs/transform.hpp"
#include "ecs/world.hpp"
