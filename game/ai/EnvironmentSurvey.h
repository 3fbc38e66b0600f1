#pragma once
// What the AI learns of a place from AppTerrain::SurveyEnvironment: the caller sets the requests,
// the survey sets every figure to 0 and adds to the requested ones.

struct EnvironmentSurvey
{
    float plants = 0.0f;      // planting around the object
    float animals = 0.0f;     // attractiveness of the animals around it
    float decorations = 0.0f; // decoration around it
    float unevenness = 0.0f;  // sum of the height differences of the ground (normalised heights)
    float dirt = 0.0f;        // dung and garbage around it
    float freeRatio = 0.0f;   // share of cells without an occupying object, 0..1
    bool wantPlants = false;
    bool wantAnimals = false;
    bool wantDecorations = false;
    bool wantUnevenness = false;
    bool wantDirt = false;
    bool wantFreeRatio = false;
};
