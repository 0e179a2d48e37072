// settings.yaml, read into fresh settings each time.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto file = fuzz::asResource(data, size);
    // Kept apart from instance(), which setUp() fills only once per run.
    engine::ProjectSettings settings;
    std::string error = settings.load(file.string());
    // An empty error means the file loaded; only then are the queries below tried.
    if (!error.empty()) return 0;
    (void)settings.layerMask({"Default", "UI"});
    (void)settings.startScenePlace();
    return 0;
}
