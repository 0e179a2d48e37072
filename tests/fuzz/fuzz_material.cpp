// Material files, through the resource loader (pictures they name are loaded too).
#include "FuzzInput.h"
#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::asResource(data, size);
    std::string error;
    (void)engine::Resources::load<engine::Material>("Fuzz/Input", &error);
    return 0;
}
