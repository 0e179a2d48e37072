// The preference store's text: whatever parses must come back the same after
// being written out and read again, and any key must survive the round trip.
#include <cstdlib>
#include <map>

#include "FuzzInput.h"
#include "engine/services/PrefsStore.h"

using engine::PrefsStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    std::map<std::string, int> values, again;
    int badLine = 0;
    std::string reason;
    if (PrefsStore::parse(text, values, badLine, reason)) {
        if (!PrefsStore::parse(PrefsStore::serialize(values), again, badLine, reason) ||
            again != values)
            std::abort();
    }
    // The input itself as one key.
    std::map<std::string, int> one{{text, 7}};
    if (!PrefsStore::parse(PrefsStore::serialize(one), again, badLine, reason) || again != one)
        std::abort();
    return 0;
}
