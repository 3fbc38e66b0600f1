#pragma once
// The screen passes' settings (data object "postprocess"). So far the values and their reading;
// the passes themselves come with post-processing.
struct PostProcessSettings
{
    float contrast = 1.0f;
    float brightness = 0.0f;
    float luminance = 1.0f;
    float threshold = 1.0f;
    float colorOffset = 0.0f;
    float depthOfField = 0.0f;
    float lightRays = 0.0f;
    float ambientOcclusion = 0.0f;
    float antiAliasing = 0.0f;
    float detail = 1.0f;
    // Ambient occlusion stops while the camera is higher than the water level plus the offset,
    // when the limit is on.
    bool ambientOcclusionHeightLimit = false;
    float ambientOcclusionHeightOffset = 0.0f;
};

// Reads every value the object "postprocess" holds as a float ("contrast", "brightness",
// "luminance", "threshold", "coloroffset", "depthoffield", "lightrays", "ambientocclusion",
// "antialiasing", "detail"); the others keep theirs. False without the object.
bool LoadPostProcessSettings(PostProcessSettings& settings);
