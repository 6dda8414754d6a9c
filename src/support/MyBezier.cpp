/*
 * GetTrackPoint pads the track with a control point at each end, then samples the padded path with
 * Interp. Each curve section needs four neighbouring points, so the padding lets the curve reach
 * the first and last track points.
 */
#include "src/support/MyBezier.h"

#include <algorithm>
#include <cmath>

std::vector<ink::Vec3> MyBezier::GetTrackPoint(const std::vector<ink::Vec3>& track) {
    const int n = static_cast<int>(track.size()) * baseCount;
    if (track.empty() || n <= 0) return {};
    if (track.size() < 2) return std::vector<ink::Vec3>(static_cast<size_t>(n), track.front());
    const std::vector<ink::Vec3> path = PathControlPointGenerator(track);
    std::vector<ink::Vec3> points(static_cast<size_t>(n));
    points.front() = track.front();
    // Three track points with baseCount 10 give n = 30 and two sections: i = 15 gives t = 0.5,
    // which is exactly the middle track point. Since t stays below 1 here, the end point is
    // written separately.
    for (int i = 1; i <= n - 2; ++i)
        points[static_cast<size_t>(i)] = Interp(path, static_cast<float>(i) / static_cast<float>(n));
    points.back() = track.back();
    return points;
}

std::vector<ink::Vec3> MyBezier::PathControlPointGenerator(const std::vector<ink::Vec3>& track) {
    const size_t k = track.size();
    if (k < 2) return track;
    std::vector<ink::Vec3> path;
    path.reserve(k + 2);
    path.push_back(track[0] - (track[1] - track[0]));
    path.insert(path.end(), track.begin(), track.end());
    path.push_back(track[k - 1] + (track[k - 1] - track[k - 2]));
    // The first and last points coincide, so the neighbour across the join is one step further in:
    // k - 2 before the start, 1 after the end.
    if (track.front() == track.back()) {
        // A closed loop: continue across the join.
        path.front() = track[k - 2];
        path.back() = track[1];
    }
    return path;
}

ink::Vec3 MyBezier::Interp(const std::vector<ink::Vec3>& pts, float t) {
    const int sections = static_cast<int>(pts.size()) - 3;
    if (sections < 1) return pts.empty() ? ink::Vec3(0) : pts.front();
    // At t = 1 the floor equals the section count; clamping picks the last section with u = 1
    // instead of reading past the end.
    const int i = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(sections))), 0, sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(i);
    const ink::Vec3& a = pts[static_cast<size_t>(i)];
    const ink::Vec3& b = pts[static_cast<size_t>(i) + 1];
    const ink::Vec3& c = pts[static_cast<size_t>(i) + 2];
    const ink::Vec3& d = pts[static_cast<size_t>(i) + 3];
    // Gives b at u = 0 and c at u = 1; a and d only shape the tangents.
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                   (-a + c) * u + 2.0f * b);
}
