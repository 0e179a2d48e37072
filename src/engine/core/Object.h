#pragma once
// Base of entities and components: carries a shared life token so that
// references can tell, without owning anything, whether their target still lives.
#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
  public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
