#pragma once
// Actor graphics over a small cast: the text actor file "animal\cat\cat" with the sequences stand
// (110), walk (114, foot-down keys, a chain to hop through nod), wave (300, one-shot), nod (301),
// hop (302) and the never-loaded 404, over a figure with two bone levels (root "cat" > "base" >
// "spine" > "neck" > "head", and "tail" beside "neck"), cast nodes "hd" (geometry "body", textured
// cat_coat) and "LOD1", an ignored "Lodge", the variant nodes "cat_collar" (levels 0 and 1), its
// copy "cat_collar_lod1" (level 1), "cat_bell", "cat_hat_lod2", "cat_hat_lodx", and the part
// "wing:4"; its normal map "cat_n" lies beside it. The actor "animal\cub\cub" has no cast geometry;
// "animal\broken\broken" names a missing model. The animation-code hooks give class 2 to 114 and
// fall back 500 > 501 > 502 > 114, 600 <> 601 (a cycle) and 700 > 701 > 702 > 703 > 114 (one step
// too many).
#include "GraphicDataFixture.h"
#include "base/graphic/objects/GraphicObjectKFM.h"

#include <string>
#include <vector>

class GraphicObjectKFMFixture : public GraphicDataFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded cat (the graphic data preloading every sequence as chosen).
    NiPointer<GraphicObjectKFM> LoadedCat(bool preloadAll = true, std::uint32_t objectFlags = 0);
    // A camera on the x axis at that distance from the origin, looking back at it.
    static NiPointer<NiCamera> CameraAt(float distance);
    // The error-log lines written since SetUp.
    static const std::vector<std::wstring>& ErrorLines();
    static std::string CatSceneBytes();
    static std::string CatSequenceBytes();

    GraphicData* graphicData = nullptr;
};
