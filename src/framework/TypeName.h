#pragma once
// Readable C++ type names for log lines ("float", "std::string" rather than mangled names).
#include <string>
#include <typeinfo>

std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}
