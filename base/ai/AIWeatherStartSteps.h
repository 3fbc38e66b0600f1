#pragma once
// The weather simulation's step of the application start ("Init AiWeatherSystem"); it has no
// shutdown step (the shutdown registry frees it). The program installs it (game/main).
class Application;

bool StartAIWeatherSystem(Application& application);
