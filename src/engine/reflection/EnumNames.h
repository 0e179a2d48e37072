#pragma once
// Optional names of an enumeration's values for data files and the driver.
// Specialise for an enum to let level data write `state: Patrol` instead of 0:
//   template <> struct engine::EnumNames<E_AI_Type> { static constexpr std::array names{"Patrol",
//   ...}; };
namespace engine {

template <typename E>
struct EnumNames;

template <typename E, typename = void>
struct HasEnumNames {
    static constexpr bool value = false;
};
template <typename E>
struct HasEnumNames<E, decltype((void)EnumNames<E>::names, void())> {
    static constexpr bool value = true;
};

}  // namespace engine
