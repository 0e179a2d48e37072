#pragma once
// The social-network service as the game sees it: initialise with a completion
// handler, then record app activations. A real SDK can sit behind this interface;
// LocalSocialNetwork records locally.
#include <functional>
#include <string>

namespace engine {

class ISocialNetwork {
  public:
    virtual ~ISocialNetwork() = default;
    // Starts initialising. `onInitialised` (may be empty) runs once initialisation has
    // completed, on a later frame, never inside Init.
    virtual void init(std::function<void()> onInitialised) = 0;
    virtual bool isInitialized() const = 0;
    virtual void activateApp() = 0;
    // The application identifier the service knows the game by.
    virtual std::string appId() const = 0;
};

}  // namespace engine
