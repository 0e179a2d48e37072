// Animation clips and controllers: the same file is read as either; a clip that
// loads is sampled and its events listed over a few of its loops.
#include <vector>

#include "FuzzInput.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationControllerAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto file = fuzz::asResource(data, size);
    std::string error;
    if (auto clip = engine::AnimationClip::load(file, "Fuzz/Input", error)) {
        for (double t : {0.0, 0.3, 1.0, 7.5}) {
            float local = clip->localTime(t);
            for (auto& track : clip->tracks()) {
                if (track.property == engine::AnimationClip::Property::LocalRotation)
                    (void)clip->sampleRotation(track, local);
                else
                    (void)clip->sampleVector(track, local);
            }
        }
        std::vector<const engine::AnimationClip::Event*> events;
        clip->eventsBetween(0, 10, events);
    }
    (void)engine::AnimationControllerAsset::load(file, "Fuzz/Input", error);
    return 0;
}
