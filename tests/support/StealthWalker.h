#pragma once
// A careful player for levels with guards, through the automation driver. Before
// each stretch of the way it looks at every guard: where it stands and faces, the
// patrol point it walks to and when it picked it (a new one comes every 2 s). It
// sets off only when its own path, walked at its own pace, stays outside every
// guard's cone for the whole stretch, with margins and walls taken into account;
// until then it waits with the thumb lifted, crouched, in the grass where the
// previous stretch ended. Should a cone come at it on the way all the same, it
// lifts the thumb where it stands. Levels without guards are walked straight.
// Poison spots, swamps and alarm zones (the ObstacleArea and Alarm volumes) are
// walked round: where the way would cross one, it goes by the corners of the
// area, a margin out, on the side the mesh allows and that is shorter. Friendly wanderers may be chased by
// the guards; only a guard that registers the character itself counts as seen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/JoystickWalker.h"

class StealthWalker {
  public:
    using Point = std::vector<float>;

    StealthWalker(DriverSession& game, JoystickWalker& walker, std::string character)
        : game_(game), walker_(walker), character_(std::move(character)) {
        walker_.setWatch([this](const Point& at) { return keepGoing(at); });
    }

    // Reads the guards, the sight-blocking walls and the grass of the level.
    void survey() {
        guards_.clear();
        for (const auto& e : game_.send("with EnemyAI")) {
            if (!e.value("active", false)) continue;
            Guard g;
            g.path = e["path"];
            g.radius = get(g.path, "FieldOfView", "viewRadius").get<float>();
            g.angle = get(g.path, "FieldOfView", "viewAngle").get<float>();
            g.turnRate = get(g.path, "NavAgent", "angularSpeed").get<float>();
            g.lo = get(g.path, "EnemyAI", "minPos").get<Point>();
            g.hi = get(g.path, "EnemyAI", "maxPos").get<Point>();
            guards_.push_back(g);
        }
        walls_.clear();
        const int wallLayer = 11;
        for (const auto& e : game_.send("with BoxCollider")) {
            if (!e.value("active", false) || e.value("layer", -1) != wallLayer) continue;
            const std::string path = e["path"];
            Point size = get(path, "BoxCollider", "size").get<Point>();
            Point centre = get(path, "BoxCollider", "center").get<Point>();
            Point pos = e["pos"].get<Point>(), scale = e["scale"].get<Point>();
            const float yaw = e["euler"][1].get<float>() * kRad;
            Wall w;
            w.cx = pos[0] + std::cos(yaw) * centre[0] * scale[0] +
                   std::sin(yaw) * centre[2] * scale[2];
            w.cz = pos[2] - std::sin(yaw) * centre[0] * scale[0] +
                   std::cos(yaw) * centre[2] * scale[2];
            w.hx = size[0] * scale[0] / 2;
            w.hz = size[2] * scale[2] / 2;
            w.yaw = yaw;
            walls_.push_back(w);
        }
        hazards_.clear();
        nlohmann::json floors = game_.send("with ObstacleArea");
        for (const auto& e : game_.send("with Alarm")) floors.push_back(e);
        for (const auto& e : floors) {
            if (!e.value("active", false)) continue;
            const std::string path = e["path"];
            Point size = get(path, "BoxCollider", "size").get<Point>();
            Point pos = e["pos"].get<Point>(), scale = e["scale"].get<Point>();
            hazards_.push_back({pos[0], pos[2], size[0] * scale[0] / 2 + kHazardMargin,
                                size[2] * scale[2] / 2 + kHazardMargin});
        }
        grass_.clear();
        for (const auto& e : game_.send("tagged Grass"))
            if (e.value("active", false)) grass_.push_back(e["pos"].get<Point>());
    }

    // The grass tile to wait in after `goal` on the way on to `next`, when `goal`
    // lies where a guard could see it; nothing when no guard comes near.
    std::optional<Point> restFor(const Point& goal, const Point& next) const {
        auto watched = [&](const Point& p) {
            for (const Guard& g : guards_)
                if (distanceToPatrol(g, p) < g.radius + 1.5f) return true;
            return false;
        };
        if (!watched(goal)) return std::nullopt;
        std::optional<Point> best;
        float bestCost = 1e9f;
        for (const Point& tile : grass_) {
            if (!watched(tile)) continue;
            // Half a metre in from the tile's edge on the fruit's side is deep enough.
            const float d = flatDistance(goal, tile);
            const float in = d > 0.5f ? std::min(0.5f, d - 0.5f) / d : 0;
            const Point spot = {tile[0] + (goal[0] - tile[0]) * in, tile[1],
                                tile[2] + (goal[2] - tile[2]) * in};
            const float cost = flatDistance(goal, spot) + flatDistance(spot, next);
            if (cost < bestCost) {
                bestCost = cost;
                best = spot;
            }
        }
        return best;
    }

    // Walks to within `within` of `goal`, then on into `rest` (when given) and
    // lifts the thumb there; each stretch starts only when it is safe.
    bool visit(const Point& goal, float within, const std::optional<Point>& rest) {
        if (!stretch(goal, within, rest)) return false;
        if (rest) {
            walker_.release();
            crouched_ = true;
        }
        return true;
    }

    // A vault or a crawl: walks up to `approach` (as any stretch) and, once the
    // landing place stays out of every cone until the character has landed and
    // crouched there, steers on towards `landing` until the player's traversal
    // flag `flag` ("IsJump" or "IsCrawling") has come and gone, then lifts the
    // thumb where it landed (in grass, it hides there).
    bool traverse(const Point& approach, const Point& landing, const std::string& flag) {
        if (!visit(approach, 0.15f, std::nullopt)) return false;
        const float traversal = flag == "IsCrawling" ? 2.0f : 0.7f;
        if (!waitUntilSafe({walker_.position(), landing}, traversal + kSettle, true)) return false;
        crouched_ = false;
        auto running = [&] { return get(character_, "PlayerControllor", flag).get<bool>(); };
        bool started = false;
        for (int i = 0; i < 90 && !started; ++i) {
            walker_.steerToward(landing);
            started = running();
        }
        if (!started) return false;
        for (int i = 0; i < 300 && running(); ++i) game_.send("step 2");
        walker_.release();
        crouched_ = true;
        return !running();
    }

    // Whether any guard registered anyone, seen at any look during the walk.
    bool everRegistered() const { return registered_; }
    int emergencies() const { return emergencies_; }
    double waited() const { return waited_; }

  private:
    static constexpr float kRad = 0.017453292f;
    static constexpr float kPace = 2.4f;          // metres per second on the stick
    static constexpr float kPaceSlack = 0.45f;    // seconds early or late on the way
    static constexpr float kSettle = 0.4f;        // from lifting the thumb to the crouch
    static constexpr float kRangeMargin = 0.9f;   // metres beyond the cone's radius
    static constexpr float kAngleMargin = 15.0f;  // degrees beyond its half opening
    static constexpr float kPatrolSpeed = 0.7f;
    static constexpr float kHazardMargin = 0.55f;  // metres kept from a hazard's volume

    struct Guard {
        std::string path;
        float radius = 0, angle = 0, turnRate = 0;
        Point lo, hi;
        // What a look found.
        float x = 0, z = 0, heading = 0;
        Point dis;
        std::string state;
        Point lastDis;
        double pickedAt = -1;  // game time of the last patrol point seen picked
    };
    struct Wall {
        float cx, cz, hx, hz, yaw;
    };
    // A hazard's volume grown by the margin, upright and unturned.
    struct Hazard {
        float cx, cz, hx, hz;
        bool inside(const Point& p) const {
            return std::fabs(p[0] - cx) < hx && std::fabs(p[2] - cz) < hz;
        }
    };

    nlohmann::json get(const std::string& path, const std::string& component,
                       const std::string& field) {
        return game_.send("get " + path + " " + component + " " + field)["value"];
    }
    double now() { return game_.send("step 0")["time"].get<double>(); }
    static constexpr float kReact = 0.45f;  // seconds from a lifted thumb to a held crouch

    static float distanceToPatrol(const Guard& g, const Point& p) {
        const float dx = std::max({g.lo[0] - p[0], 0.0f, p[0] - g.hi[0]});
        const float dz = std::max({g.lo[2] - p[2], 0.0f, p[2] - g.hi[2]});
        return std::hypot(dx, dz);
    }

    void look() {
        const double t = now();
        lookedAt_ = t;
        for (Guard& g : guards_) {
            nlohmann::json e = game_.send("find " + g.path);
            g.x = e["pos"][0];
            g.z = e["pos"][2];
            g.heading =
                std::atan2(e["forward"][0].get<float>(), e["forward"][2].get<float>()) / kRad;
            g.dis = get(g.path, "EnemyAI", "Dis").get<Point>();
            g.state = get(g.path, "EnemyAI", "theAiType").get<std::string>();
            if (!g.lastDis.empty() && g.dis != g.lastDis) g.pickedAt = t;
            g.lastDis = g.dis;
            for (const auto& name : get(g.path, "FieldOfView", "targetName"))
                if (name == character_) registered_ = true;
        }
    }

    // Sight from (gx, gz) to (px, pz) is cut by a wall.
    bool blocked(float gx, float gz, float px, float pz) const {
        for (const Wall& w : walls_) {
            auto local = [&](float x, float z) {
                const float dx = x - w.cx, dz = z - w.cz;
                return std::pair{std::cos(w.yaw) * dx - std::sin(w.yaw) * dz,
                                 std::sin(w.yaw) * dx + std::cos(w.yaw) * dz};
            };
            auto [ax, az] = local(gx, gz);
            auto [bx, bz] = local(px, pz);
            float t0 = 0, t1 = 1;
            const float d[2] = {bx - ax, bz - az}, o[2] = {ax, az}, h[2] = {w.hx, w.hz};
            bool inside = true;
            for (int k = 0; k < 2 && inside; ++k) {
                if (std::fabs(d[k]) < 1e-6f) {
                    inside = std::fabs(o[k]) <= h[k];
                    continue;
                }
                float ta = (-h[k] - o[k]) / d[k], tb = (h[k] - o[k]) / d[k];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                inside = t0 <= t1;
            }
            if (inside) return true;
        }
        return false;
    }

    bool inCone(float gx, float gz, float heading, const Guard& g, float px, float pz,
                float rangeMargin, float angleMargin) const {
        const float dx = px - gx, dz = pz - gz;
        const float d = std::hypot(dx, dz);
        if (d > g.radius + rangeMargin) return false;
        if (d > 0.3f) {
            float off = std::fabs(std::remainder(std::atan2(dx, dz) / kRad - heading, 360.0f));
            if (off >= g.angle / 2 + angleMargin) return false;
        }
        return !blocked(gx, gz, px, pz);
    }

    // Points along the corners every 0.2 m, with their distance from the start.
    static std::vector<std::pair<float, Point>> sample(const std::vector<Point>& corners) {
        std::vector<std::pair<float, Point>> out;
        float along = 0;
        out.push_back({0, corners.front()});
        for (size_t i = 1; i < corners.size(); ++i) {
            const Point& a = corners[i - 1];
            const Point& b = corners[i];
            const float len = flatDistance(a, b);
            for (float s = 0.2f; s < len; s += 0.2f)
                out.push_back(
                    {along + s,
                     {a[0] + (b[0] - a[0]) * s / len, 0, a[2] + (b[2] - a[2]) * s / len}});
            along += len;
            out.push_back({along, b});
        }
        return out;
    }

    std::vector<Point> navCorners(const Point& from, const Point& to) {
        auto c = [](const Point& p) {
            return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
        };
        nlohmann::json path = game_.send("navpath " + c(from) + " " + c(to));
        std::vector<Point> out = {from};
        if (path.contains("corners"))
            for (const auto& p : path["corners"]) out.push_back(p.get<Point>());
        out.push_back(to);
        return out;
    }

    // The way from `from` to `to` along the mesh, round every hazard on it.
    std::vector<Point> corners(const Point& from, const Point& to) {
        std::vector<Point> way = navCorners(from, to);
        for (int pass = 0; pass < 6; ++pass) {
            bool changed = false;
            for (size_t i = 1; i < way.size() && !changed; ++i) {
                for (const Hazard& h : hazards_) {
                    if (h.inside(way[i - 1]) || h.inside(way[i])) continue;  // standing in it
                    if (!crosses(h, way[i - 1], way[i])) continue;
                    std::vector<Point> round = roundHazard(h, way[i - 1], way[i]);
                    if (round.empty()) continue;
                    way.insert(way.begin() + static_cast<long>(i), round.begin(), round.end());
                    changed = true;
                    break;
                }
            }
            if (!changed) break;
        }
        return way;
    }

    static bool crosses(const Hazard& h, const Point& a, const Point& b) {
        float t0 = 0, t1 = 1;
        const float d[2] = {b[0] - a[0], b[2] - a[2]}, o[2] = {a[0] - h.cx, a[2] - h.cz};
        const float half[2] = {h.hx, h.hz};
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(d[k]) < 1e-6f) {
                if (std::fabs(o[k]) >= half[k]) return false;
                continue;
            }
            float ta = (-half[k] - o[k]) / d[k], tb = (half[k] - o[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }

    // The corners of `h` on one side of the line a-b, in the order met from a: the
    // side whose corners the mesh reaches and that adds less way.
    std::vector<Point> roundHazard(const Hazard& h, const Point& a, const Point& b) {
        const float dx = b[0] - a[0], dz = b[2] - a[2];
        const float len = std::hypot(dx, dz);
        if (len < 1e-3f) return {};
        const float out = 0.05f;
        const Point all[4] = {{h.cx - h.hx - out, 0, h.cz - h.hz - out},
                              {h.cx + h.hx + out, 0, h.cz - h.hz - out},
                              {h.cx + h.hx + out, 0, h.cz + h.hz + out},
                              {h.cx - h.hx - out, 0, h.cz + h.hz + out}};
        std::vector<Point> best;
        float bestLength = 1e9f;
        for (int side : {1, -1}) {
            std::vector<Point> pick;
            for (const Point& c : all)
                if (side * (dx * (c[2] - a[2]) - dz * (c[0] - a[0])) >= 0) pick.push_back(c);
            std::sort(pick.begin(), pick.end(), [&](const Point& p, const Point& q) {
                return (p[0] - a[0]) * dx + (p[2] - a[2]) * dz <
                       (q[0] - a[0]) * dx + (q[2] - a[2]) * dz;
            });
            bool open = !pick.empty();
            float length = 0;
            Point at = a;
            for (const Point& c : pick) {
                const std::vector<Point> leg = navCorners(at, c);
                // The mesh's way there ends at the corner and takes no long way round.
                if (leg.size() == 2 || flatDistance(leg[leg.size() - 2], c) > 0.15f) open = false;
                float legLength = 0;
                for (size_t k = 1; k < leg.size(); ++k) legLength += flatDistance(leg[k - 1], leg[k]);
                if (legLength > flatDistance(at, c) * 1.5f + 0.5f) open = false;
                length += legLength;
                at = c;
            }
            length += flatDistance(at, b);
            if (open && length < bestLength) {
                bestLength = length;
                best = pick;
            }
        }
        return best;
    }

    // Where guard `g` will stand and face `tau` seconds from the last look, while
    // that is known: until its next pick it walks at its patrol pace towards its
    // patrol point, turning to it at its turning rate. False beyond that.
    static bool foresee(const Guard& g, double lookedAt, float tau, float& x, float& z,
                        float& heading) {
        const double nextPick = g.pickedAt < 0 ? lookedAt : g.pickedAt + 2;
        x = g.x;
        z = g.z;
        heading = g.heading;
        for (float s = 0; s < tau; s += 0.05f) {
            const float toX = g.dis[0] - x, toZ = g.dis[2] - z;
            const float left = std::hypot(toX, toZ);
            if (left <= 0.1f) break;
            const float turn = std::remainder(std::atan2(toX, toZ) / kRad - heading, 360.0f);
            const float most = g.turnRate * 0.05f;
            heading += std::clamp(turn, -most, most);
            const float step = std::min(left, kPatrolSpeed * 0.05f);
            x += toX / left * step;
            z += toZ / left * step;
        }
        return lookedAt + tau < nextPick - 0.1;
    }

    // Whether walking `way` from now on stays out of every cone for as long as the
    // guards' moves are known (until their next patrol points); what comes after is
    // watched on the way.
    // `extra` seconds are spent at the way's end beyond the walk (a traversal
    // slower than walking, the crouch after it); with `whole`, a guard that may
    // come within sight of the way's end is followed for the whole time, beyond
    // its next patrol pick as turning any way and walking off from there.
    bool safe(const std::vector<Point>& way, float extra = 0, bool whole = false) {
        if (guards_.empty()) return true;
        look();
        const double t = lookedAt_;
        const auto points = sample(way);
        const float length = points.back().first;
        const float total = length / kPace + kSettle + kPaceSlack + extra;
        for (const Guard& g : guards_) {
            if (g.state != "Normal" && g.state != "NULL") return false;
            const bool near = distanceToPatrol(g, way.back()) < g.radius + kRangeMargin;
            const double nextPick = g.pickedAt < 0 ? t : g.pickedAt + 2;
            for (float tau = 0; tau <= total; tau += 0.05f) {
                float gx, gz, heading;
                float spread = 0, drift = 0;
                if (!foresee(g, t, tau, gx, gz, heading)) {
                    if (!whole || !near) break;
                    // Past its next pick it may turn any way at its rate and walk
                    // off at its pace from where it was heading.
                    const float past = static_cast<float>(t + tau - (nextPick - 0.1));
                    spread = g.turnRate * past;
                    drift = kPatrolSpeed * past;
                }
                const float lo = kPace * (tau - kPaceSlack), hi = kPace * (tau + kPaceSlack);
                for (const auto& [s, p] : points) {
                    const bool standing = s == length && tau * kPace > length;
                    if ((s < lo || s > hi) && !standing) continue;
                    if (inCone(gx, gz, heading, g, p[0], p[2], kRangeMargin + drift,
                               kAngleMargin + spread))
                        return false;
                }
            }
        }
        return true;
    }

    // On the way: lift the thumb where it stands when a cone could reach it before
    // the crouch holds, going on as it goes or turning at its rate after a pick.
    bool keepGoing(const Point& at) {
        if (guards_.empty()) return true;
        look();
        float dx = 0, dz = 0;
        if (!last_.empty()) {
            const float moved = flatDistance(at, last_);
            if (moved > 1e-3f) {
                dx = (at[0] - last_[0]) / moved;
                dz = (at[2] - last_[2]) / moved;
            }
        }
        last_ = at;
        for (const Guard& g : guards_) {
            for (float tau = 0; tau <= kReact; tau += 0.05f) {
                float gx, gz, heading;
                const bool known = foresee(g, lookedAt_, tau, gx, gz, heading);
                const float spread = known ? 0 : g.turnRate * tau;
                const float px = at[0] + dx * kPace * tau, pz = at[2] + dz * kPace * tau;
                if (inCone(gx, gz, heading, g, px, pz, 0.6f, 10 + spread)) return false;
            }
        }
        return true;
    }

    // The watch on the way would let it set off now along `way`.
    bool clearToGo(const std::vector<Point>& way) {
        last_.clear();
        if (way.size() >= 2 && flatDistance(way[0], way[1]) > 1e-3f) {
            const float d = flatDistance(way[0], way[1]);
            last_ = {way[0][0] - (way[1][0] - way[0][0]) / d * 0.05f, 0,
                     way[0][2] - (way[1][2] - way[0][2]) / d * 0.05f};
        }
        const bool go = keepGoing(way[0]);
        last_.clear();
        return go;
    }

    bool over() {
        return game_.send("get GameManager GameManager GameType")["value"] == "Lose";
    }

    // False when the game ended while waiting.
    bool waitUntilSafe(const std::vector<Point>& way, float extra = 0, bool whole = false) {
        if (std::getenv("TIPTOE_STEALTH_ECHO"))
            std::fprintf(stderr, "stretch from %.2f %.2f to %.2f %.2f at %.2f\n", way.front()[0],
                         way.front()[2], way.back()[0], way.back()[2], now());
        while (!safe(way, extra, whole) || !clearToGo(way)) {
            if (over()) return false;  // lost: the guards dance and never walk again
            if (walker_.pressed()) walker_.release();
            crouched_ = true;
            game_.send("step 6");
            waited_ += 0.1;
        }
        return true;
    }

    // Walks to `goal` by the hazards' corners where the way would cross one.
    bool walkRound(const Point& goal, float within) {
        const std::vector<Point> way = corners(walker_.position(), goal);
        for (size_t i = 1; i + 1 < way.size(); ++i) {
            if (!isDetour(way[i])) continue;
            if (!walker_.walkTo(way[i], 0.3f)) return false;
        }
        return walker_.walkTo(goal, within);
    }
    bool isDetour(const Point& p) const {
        for (const Hazard& h : hazards_)
            if (std::fabs(std::fabs(p[0] - h.cx) - h.hx - 0.05f) < 1e-3f &&
                std::fabs(std::fabs(p[2] - h.cz) - h.hz - 0.05f) < 1e-3f)
                return true;
        return false;
    }

    bool stretch(const Point& goal, float within, const std::optional<Point>& rest) {
        std::vector<std::pair<Point, float>> stops = {{goal, within}};
        if (rest) stops.push_back({*rest, 0.3f});
        size_t next = 0;
        for (int attempt = 0; attempt < 60 && next < stops.size(); ++attempt) {
            std::vector<Point> way = {walker_.position()};
            for (size_t i = next; i < stops.size(); ++i) {
                std::vector<Point> leg = corners(way.back(), stops[i].first);
                way.insert(way.end(), leg.begin() + 1, leg.end());
            }
            if (!waitUntilSafe(way)) return false;
            crouched_ = false;
            while (next < stops.size()) {
                const auto& [point, near] = stops[next];
                if (flatDistance(walker_.position(), point) > near && !walkRound(point, near))
                    break;
                ++next;
            }
            if (next < stops.size() && !walker_.interrupted()) {
                if (std::getenv("TIPTOE_STEALTH_ECHO")) {  // to follow a failing walk by eye
                    const Point at = walker_.position();
                    std::fprintf(stderr, "stuck at %.2f %.2f on the way to %.2f %.2f\n", at[0],
                                 at[2], stops[next].first[0], stops[next].first[2]);
                }
                return false;
            }
            if (next < stops.size()) ++emergencies_;  // lifted the thumb where it stood
        }
        return next == stops.size();
    }

    DriverSession& game_;
    JoystickWalker& walker_;
    std::string character_;
    std::vector<Guard> guards_;
    std::vector<Wall> walls_;
    std::vector<Hazard> hazards_;
    std::vector<Point> grass_;
    bool registered_ = false;
    double lookedAt_ = 0;
    Point last_;
    bool crouched_ = false;
    int emergencies_ = 0;
    double waited_ = 0;
};
