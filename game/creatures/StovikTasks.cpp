// The villager's tasks: what each task code the buildings, the level and the
// villager itself give it plans.
//
// Placeholder until the task logic lands: no task changes the plan yet.
#include "game/creatures/Stovik.h"

void Stovik::SetTask(int32_t task, LevelEntity* target)
{
    Creature::SetTask(task, target);
}
