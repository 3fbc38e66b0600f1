#pragma once
// Registers the objectives that count and rate the park with the quest factory: amounts,
// satisfactions, need satisfactions, happiness and births, staff and skills.
void RegisterParkObjectives();
