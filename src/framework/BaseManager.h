#pragma once
// Holder of one global service object of type T (a plain class with a parameterless
// constructor): created on the first GetInstance() and kept until the program ends. The slot is
// never cleared or replaced, so references handed out stay valid for the whole run.
//
//   class EventCenter : public BaseManager<EventCenter> { ... };
//   EventCenter::GetInstance().EventTrigger("BtExit");
template <class T>
class BaseManager {
  public:
    static T& GetInstance() {
        if (instance == nullptr) instance = new T();  // deliberately never deleted
        return *instance;
    }

  protected:
    BaseManager() = default;
    ~BaseManager() = default;

    static inline T* instance = nullptr;
};
