#pragma once
// The one place that enters every engine library beside the main one into the library registry,
// in their init order: renderer, collision, binary shaders, effects, animation, particles. Call
// it once before LibraryLifecycleRegistry::RunInits; a library joins with one line here.
void RegisterEngineLibraries();
