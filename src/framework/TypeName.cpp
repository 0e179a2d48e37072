#include "framework/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || readable == nullptr) return type.name();
    std::string name = readable.get();
    // The standard string's full name is long and says nothing more to a reader of the log.
    const std::string longString =
        "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (auto pos = name.find(longString); pos != std::string::npos;
         pos = name.find(longString, pos)) {
        name.replace(pos, longString.size(), "std::string");
    }
    return name;
}
