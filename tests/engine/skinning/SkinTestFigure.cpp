#include "SkinTestFigure.h"

#include "engine/main/geometry/NiTriShapeData.h"

SkinTestFigure MakeSkinTestFigure()
{
    SkinTestFigure figure;
    figure.m_spRoot = new NiNode;
    figure.m_spRoot->SetName("root");
    figure.m_spRoot->SetTranslate(NiPoint3(1.0f, 0.0f, 0.0f));
    figure.m_pkBone0 = new NiNode;
    figure.m_pkBone0->SetName("bone0");
    figure.m_pkBone1 = new NiNode;
    figure.m_pkBone1->SetName("bone1");
    figure.m_pkBone1->SetTranslate(NiPoint3(0.0f, 2.0f, 0.0f));
    figure.m_spRoot->AttachChild(figure.m_pkBone0);
    figure.m_spRoot->AttachChild(figure.m_pkBone1);

    auto* positions = new NiPoint3[4]{{0.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {5.0f, 5.0f, 5.0f}};
    auto* normals = new NiPoint3[4]{{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 1, 3, 2};
    auto* data = new NiTriShapeData(4, positions, normals, nullptr, nullptr, 0, 0, 2, triangles);
    BoundSphere bound;
    bound.ComputeFromPoints(4, positions);
    data->SetBound(bound);
    figure.m_pkShape = new NiTriShape(data);
    figure.m_pkShape->SetName("skin");
    figure.m_spRoot->AttachChild(figure.m_pkShape);

    auto* skin = new NiSkinData(2, Transform().SetIdentity());
    const SkinVertexWeight bone0[] = {{0, 0.25f}, {1, 1.0f}, {2, 0.5f}};
    const SkinVertexWeight bone1[] = {{0, 0.75f}, {2, 0.5f}};
    Transform toBone1;
    toBone1.m_Translate = NiPoint3(0.0f, -2.0f, 0.0f);
    skin->SetBone(0, Transform().SetIdentity(), BoundSphere(), bone0, 3);
    skin->SetBone(1, toBone1, BoundSphere(), bone1, 2);
    skin->ComputeBoneBounds(positions, 4);
    NiAVObject* bones[] = {figure.m_pkBone0, figure.m_pkBone1};
    figure.m_pkSkin = new NiSkinInstance(skin, figure.m_spRoot, bones);
    figure.m_pkShape->SetSkinInstance(figure.m_pkSkin);
    figure.m_spRoot->UpdateTree(0.0f);
    return figure;
}
