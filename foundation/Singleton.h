// Plain process-wide singleton base: the one T, made on first use by its parameterless constructor.
#pragma once

namespace tolvane {

template <class T>
class Singleton {
public:
    /// The single T, created on first use and never replaced.
    static T& Instance() { return SingletonCreator::instance(); }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    struct SingletonCreator {
        // A function-local static: made on first use, thread-safe, lives for the process.
        static T& instance() {
            static T* inst = new T();
            return *inst;
        }
    };
};

}  // namespace tolvane
