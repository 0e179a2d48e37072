#pragma once
// Bullet's collision world with one collision object per registered volume (collision
// detection only). It decides which trigger pairs overlap in a physics step, and offers
// Bullet's own ray test as the reference that the query grid is checked against.
// Only pairs that can give a trigger report reach Bullet's narrow phase: at least one
// trigger, at least one volume on a body, and not two volumes of the same body. A pair
// whose two volumes were not set since the last overlap pass keeps its last answer.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/VolumeGeometry.h"

namespace engine {

class BulletScene {
  public:
    struct Role {
        uint32_t layerBit = 1;
        bool trigger = false;
        int body = 0;  // 0: on no body; otherwise an id shared by the volumes of one body
        bool operator==(const Role&) const = default;
    };

    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    // Adds volume `id` or updates its shape, pose and role.
    void set(int id, const VolumeGeometry& geometry, const Role& role);
    void erase(int id);
    size_t size() const { return count_; }

    // Runs collision detection and lists the id pairs whose volumes touch or overlap
    // (surfaces within `tolerance`, the same in every pass).
    void findOverlaps(float tolerance, std::vector<std::pair<int, int>>& out);

    // Bullet's closest-hit ray test over the same volumes, with the same filters. `gjk`
    // picks Bullet's GJK convex cast, which places hits more closely than its default.
    bool rayTest(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, bool triggers,
                 bool gjk, int& id, float& distance, Vec3& normal) const;

  private:
    struct Entry;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Entry>> entries_;
    size_t count_ = 0;
    // Overlap passes run since the count last started; a pair keeps its pass in 31 bits.
    static constexpr uint32_t kLastPass = 0x7fffffff;
    uint32_t pass_ = 0;
    float tolerance_ = 0;
};

}  // namespace engine
