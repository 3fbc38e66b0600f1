#pragma once
// The renderer's share of the memory report: whether the renderer and its device exist, and the
// device's resource-manager query.
struct MemoryReportSources;

void AddRendererReportSources(MemoryReportSources& sources);
