#include "platform/pathfinding/MeshData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace pathfinding
{
namespace
{
struct EdgeKey
{
    Vec a;
    Vec b;
    bool operator<(const EdgeKey& o) const
    {
        return std::tie(a.x, a.y, b.x, b.y) < std::tie(o.a.x, o.a.y, o.b.x, o.b.y);
    }
};

EdgeKey MakeKey(Vec p, Vec q)
{
    if (std::tie(q.x, q.y) < std::tie(p.x, p.y))
    {
        std::swap(p, q);
    }
    return {p, q};
}
} // namespace

std::unique_ptr<MeshData> MeshData::Build(const std::vector<Vec>& vertices, const std::vector<float>& vertexZ,
                                          const std::vector<RawFace>& faces, std::string& error)
{
    if (faces.empty())
    {
        error = "the mesh has no faces";
        return nullptr;
    }
    for (const Vec& v : vertices)
    {
        if (!InCoordinateRange(v))
        {
            error = "a mesh vertex lies outside the supported coordinate range";
            return nullptr;
        }
    }
    auto mesh = std::make_unique<MeshData>();
    mesh->m_faces.resize(faces.size());
    std::map<EdgeKey, std::vector<std::pair<int, int>>> edges;
    for (std::size_t f = 0; f < faces.size(); ++f)
    {
        Face& face = mesh->m_faces[f];
        const RawFace& raw = faces[f];
        for (int c = 0; c < 3; ++c)
        {
            const int v = raw.vertex[c];
            if (v < 0 || std::size_t(v) >= vertices.size())
            {
                error = "a face names a vertex that does not exist";
                return nullptr;
            }
            face.corner[c] = vertices[std::size_t(v)];
            face.z[c] = raw.hasCornerZ[c] ? raw.cornerZ[c] : vertexZ[std::size_t(v)];
        }
        const std::int64_t area = Cross(face.corner[1] - face.corner[0], face.corner[2] - face.corner[0]);
        if (area == 0)
        {
            error = "a face has no area";
            return nullptr;
        }
        face.orientation = area < 0 ? -1 : 1;
        face.surfaceType = raw.surfaceType;
        face.box = BoxOf({face.corner[0], face.corner[1], face.corner[2]});
        // The upward normal of the face's plane.
        const double ux = double(face.corner[1].x - face.corner[0].x);
        const double uy = double(face.corner[1].y - face.corner[0].y);
        const double uz = double(face.z[1]) - double(face.z[0]);
        const double wx = double(face.corner[2].x - face.corner[0].x);
        const double wy = double(face.corner[2].y - face.corner[0].y);
        const double wz = double(face.z[2]) - double(face.z[0]);
        double n[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
        if (n[2] < 0)
        {
            n[0] = -n[0];
            n[1] = -n[1];
            n[2] = -n[2];
        }
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int i = 0; i < 3; ++i)
        {
            face.normal[i] = n[i] / length;
        }
        for (int e = 0; e < 3; ++e)
        {
            edges[MakeKey(face.corner[e], face.corner[(e + 1) % 3])].emplace_back(int(f), e);
        }
    }
    for (const auto& [key, users] : edges)
    {
        if (users.size() > 2)
        {
            error = "more than two faces share an edge";
            return nullptr;
        }
        if (users.size() == 2)
        {
            mesh->m_faces[std::size_t(users[0].first)].connection[users[0].second] = users[1].first;
            mesh->m_faces[std::size_t(users[1].first)].connection[users[1].second] = users[0].first;
        }
    }
    for (std::size_t f = 0; f < faces.size(); ++f)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int given = faces[f].connection[e];
            if (given != -2 && given != mesh->m_faces[f].connection[e])
            {
                error = "a face connection does not match the shared edges";
                return nullptr;
            }
        }
    }
    mesh->BuildBuckets();
    mesh->BuildBoundary();
    return mesh;
}

void MeshData::BuildBuckets()
{
    m_bounds = m_faces[0].box;
    for (const Face& face : m_faces)
    {
        m_bounds = m_bounds.United(face.box);
    }
    const double width = double(m_bounds.maxX - m_bounds.minX + 1);
    const double height = double(m_bounds.maxY - m_bounds.minY + 1);
    const double perFace = std::sqrt(width * height / double(m_faces.size()));
    m_bucketSize = std::max<std::int64_t>(1, std::int64_t(perFace * 1.5));
    m_bucketsX = (m_bounds.maxX - m_bounds.minX) / m_bucketSize + 1;
    m_bucketsY = (m_bounds.maxY - m_bounds.minY) / m_bucketSize + 1;
    // A mesh of a few huge faces and many tiny ones could ask for too many buckets.
    while (m_bucketsX * m_bucketsY > std::int64_t(m_faces.size()) * 8 + 64)
    {
        m_bucketSize *= 2;
        m_bucketsX = (m_bounds.maxX - m_bounds.minX) / m_bucketSize + 1;
        m_bucketsY = (m_bounds.maxY - m_bounds.minY) / m_bucketSize + 1;
    }
    m_buckets.assign(std::size_t(m_bucketsX * m_bucketsY), {});
    for (std::size_t f = 0; f < m_faces.size(); ++f)
    {
        const Box& b = m_faces[f].box;
        const std::int64_t x0 = (b.minX - m_bounds.minX) / m_bucketSize;
        const std::int64_t x1 = (b.maxX - m_bounds.minX) / m_bucketSize;
        const std::int64_t y0 = (b.minY - m_bounds.minY) / m_bucketSize;
        const std::int64_t y1 = (b.maxY - m_bounds.minY) / m_bucketSize;
        for (std::int64_t y = y0; y <= y1; ++y)
        {
            for (std::int64_t x = x0; x <= x1; ++x)
            {
                m_buckets[std::size_t(x + y * m_bucketsX)].push_back(int(f));
            }
        }
    }
}

void MeshData::BuildBoundary()
{
    // Collinear boundary edges merge into one segment per run.
    struct Piece
    {
        std::int64_t s0;
        std::int64_t s1;
        Vec p0;
        Vec p1;
    };
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::vector<Piece>> lines;
    for (const Face& face : m_faces)
    {
        for (int e = 0; e < 3; ++e)
        {
            if (face.connection[e] != -1)
            {
                continue;
            }
            Vec a = face.corner[e];
            Vec b = face.corner[(e + 1) % 3];
            Vec d = b - a;
            const std::int64_t g = std::gcd(std::abs(d.x), std::abs(d.y));
            d = {d.x / g, d.y / g};
            if (d.x < 0 || (d.x == 0 && d.y < 0))
            {
                d = {-d.x, -d.y};
            }
            std::int64_t sa = Dot(d, a);
            std::int64_t sb = Dot(d, b);
            if (sb < sa)
            {
                std::swap(sa, sb);
                std::swap(a, b);
            }
            lines[{d.x, d.y, Cross(d, a)}].push_back({sa, sb, a, b});
        }
    }
    for (auto& [key, pieces] : lines)
    {
        std::sort(pieces.begin(), pieces.end(), [](const Piece& l, const Piece& r) { return l.s0 < r.s0; });
        Piece current = pieces[0];
        for (std::size_t i = 1; i < pieces.size(); ++i)
        {
            if (pieces[i].s0 <= current.s1)
            {
                if (pieces[i].s1 > current.s1)
                {
                    current.s1 = pieces[i].s1;
                    current.p1 = pieces[i].p1;
                }
                continue;
            }
            m_boundary.push_back({current.p0, current.p1});
            current = pieces[i];
        }
        m_boundary.push_back({current.p0, current.p1});
    }
}

const std::vector<int>* MeshData::BucketOf(Vec p) const
{
    if (!m_bounds.Contains(p))
    {
        return nullptr;
    }
    const std::int64_t x = (p.x - m_bounds.minX) / m_bucketSize;
    const std::int64_t y = (p.y - m_bounds.minY) / m_bucketSize;
    return &m_buckets[std::size_t(x + y * m_bucketsX)];
}

bool MeshData::Contains(int index, Vec p) const
{
    if (index < 0 || index >= int(m_faces.size()))
    {
        return false;
    }
    const Face& face = m_faces[std::size_t(index)];
    if (!face.box.Contains(p))
    {
        return false;
    }
    for (int e = 0; e < 3; ++e)
    {
        const Vec a = face.corner[e];
        const Vec b = face.corner[(e + 1) % 3];
        const std::int64_t side = Cross(b - a, p - a);
        if ((face.orientation < 0 && side > 0) || (face.orientation > 0 && side < 0))
        {
            return false;
        }
    }
    return true;
}

int MeshData::FaceOf(Vec p) const
{
    const std::vector<int>* bucket = BucketOf(p);
    if (!bucket)
    {
        return -1;
    }
    // Bucket lists are in face order, so the first hit is the lowest-numbered face.
    for (int f : *bucket)
    {
        if (Contains(f, p))
        {
            return f;
        }
    }
    return -1;
}

int MeshData::FaceBelow(Vec p, double z) const
{
    const std::vector<int>* bucket = BucketOf(p);
    if (!bucket)
    {
        return -1;
    }
    for (int f : *bucket)
    {
        if (Contains(f, p) && HeightAt(f, double(p.x), double(p.y)) <= z + 1e-6)
        {
            return f;
        }
    }
    return -1;
}

double MeshData::HeightAt(int index, double x, double y) const
{
    const Face& face = m_faces[std::size_t(index)];
    const double* n = face.normal;
    if (n[2] == 0.0)
    {
        return face.z[0];
    }
    return double(face.z[0]) - (n[0] * (x - double(face.corner[0].x)) + n[1] * (y - double(face.corner[0].y))) / n[2];
}
} // namespace pathfinding
