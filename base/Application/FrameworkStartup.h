#pragma once
// The framework's steps of the application's initialisation, in the order the application
// calls them: the resource-file registry from the version file, the object folders, the
// options, the display configuration with the start switches, and, once the systems exist,
// the application of every option.
class Application;

namespace FrameworkStartup
{
// After the version file: hands its scrambling settings to the resource-file registry.
void ConfigureResourceFiles(const Application& application);
// "Init DATA", before the data store is read: the object folder registry.
void InitObjectFolders(const Application& application);
// "Init OPTIONS"; false (logged) only without init folders.
bool InitOptions(const Application& application);
// The configuration reading's share, once the adapter's modes are in the configuration record
// and the data store is loaded: the accepted screen sizes and the start switches.
bool ReadDisplayConfig(Application& application);
// Once the systems the options feed exist.
void ApplyOptions();
} // namespace FrameworkStartup
