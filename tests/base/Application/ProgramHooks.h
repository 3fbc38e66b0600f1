#pragma once
// The hooks the program installs before its entry (log texts translated through the language
// tables, game objects filled from the data store), installed for every test here as well;
// a test that replaces them puts them back with this.
void InstallProgramHooks();
