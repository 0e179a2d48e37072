/*
 * Runs the requested load synchronously inside the first poll of a later frame, and counts a
 * failed load as done, so it isn't retried.
 */
#include "engine/data/ResourceRequest.h"

#include "engine/data/Resources.h"
#include "engine/core/Time.h"

namespace engine {

ResourceRequest::ResourceRequest(std::type_index type, std::string path)
    : type_(type), path_(std::move(path)), startFrame_(Time::frameCount) {}

bool ResourceRequest::poll() {
    if (done_) return true;
    if (Time::frameCount <= startFrame_) return false;
    asset_ = Resources::loadAny(type_, path_, error_);
    done_ = true;
    return true;
}

}  // namespace engine
