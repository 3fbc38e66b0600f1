#pragma once
// The weather simulation's step of the application start ("Init AiWeatherSystem"); it has no
// shutdown step (the shutdown registry frees it). The program installs it (game/main).
class Application;
struct SystemSteps;

bool StartAIWeatherSystem(Application& application);
void AddAIWeatherSteps(SystemSteps& steps);
